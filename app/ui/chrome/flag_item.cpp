/*
 * Paints a flag as a Qt Quick item. Setting a new code or radius stores it, notifies and calls
 * update(), which schedules a later paint(). That passes the item's whole area to the static
 * paintFlag(), which clips to the rounded corners and chooses the drawing for the code; needing no
 * item, it can serve any QPainter.
 */
#include "flag_item.h"

#include <QPainter>
#include <QPainterPath>

namespace {

void paintFrance(QPainter &p, const QRectF &r)
{
    const QColor bands[] = {QColor(0x00, 0x55, 0xA4), QColor(0xFF, 0xFF, 0xFF), QColor(0xEF, 0x41, 0x35)};
    const qreal band = r.width() / 3.0;
    for (int i = 0; i < 3; ++i) {
        // Half a pixel wider to the right so that no seam shows between the bands.
        const qreal extra = i < 2 ? 0.5 : 0.0;
        // At a width of 30 the bands start at 0, 10 and 20. The first two are 10.5 wide and the
        // next band covers the excess; the last stays at 10, so it ends at the right edge.
        p.fillRect(QRectF(r.left() + i * band, r.top(), band + extra, r.height()), bands[i]);
    }
}

void paintUnitedKingdom(QPainter &p, const QRectF &r)
{
    const QColor blue(0x01, 0x21, 0x69);
    const QColor red(0xC8, 0x10, 0x2E);
    const QColor white(0xFF, 0xFF, 0xFF);
    const qreal w = r.width(), h = r.height(), x = r.left(), y = r.top();

    // Painted from back to front, so the order matters: each later shape covers the earlier ones.
    p.fillRect(r, blue);
    // The strokes reach past the corners by part of their width; the clip set in paintFlag() cuts
    // that off.
    const auto diagonals = [&](const QColor &color, qreal width) {
        p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(x, y), QPointF(x + w, y + h));
        p.drawLine(QPointF(x + w, y), QPointF(x, y + h));
    };
    diagonals(white, 0.2 * h);
    diagonals(red, 0.08 * h);
    // Both bars of the cross scale with the height. At h = 100 the white is 34 thick and the red
    // 20, which leaves a white border of 7 on each side.
    p.fillRect(QRectF(x, y + 0.33 * h, w, 0.34 * h), white);
    p.fillRect(QRectF(x + w / 2 - 0.17 * h, y, 0.34 * h, h), white);
    p.fillRect(QRectF(x, y + 0.4 * h, w, 0.2 * h), red);
    p.fillRect(QRectF(x + w / 2 - 0.1 * h, y, 0.2 * h, h), red);
}

} // namespace

FlagItem::FlagItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void FlagItem::setCode(const QString &code)
{
    if (code == m_code)
        return;
    m_code = code;
    emit codeChanged();
    update();
}

void FlagItem::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void FlagItem::paint(QPainter *painter)
{
    paintFlag(*painter, QRectF(0, 0, width(), height()), m_code, m_radius);
}

void FlagItem::paintFlag(QPainter &painter, const QRectF &rect, const QString &code, qreal radius)
{
    if (rect.isEmpty())
        return;
    // The clip, hint and pen set from here on are undone by restore(), so the caller's painter
    // keeps its own state.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect, radius, radius);
    painter.setClipPath(clip);
    if (code == u"fr")
        paintFrance(painter, rect);
    else if (code == u"en")
        paintUnitedKingdom(painter, rect);
    painter.restore();
}

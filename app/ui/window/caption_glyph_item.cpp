/*
 * Draws the caption-button shapes as one-pixel lines. The setters store a changed value, notify
 * and request a repaint; paint() then hands the item's size and the stored values to the static
 * paintGlyph(), which needs no item and can draw on any painter.
 */
#include "caption_glyph_item.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

CaptionGlyphItem::CaptionGlyphItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CaptionGlyphItem::setGlyph(int glyph)
{
    if (glyph == m_glyph)
        return;
    m_glyph = glyph;
    emit glyphChanged();
    update();
}

void CaptionGlyphItem::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void CaptionGlyphItem::paint(QPainter *painter)
{
    paintGlyph(*painter, QRectF(0, 0, width(), height()), m_glyph, m_color);
}

// Saves and restores the painter, so the pen, brush and antialiasing changes made for a glyph do
// not leak to the caller. A code that matches no case draws nothing.
void CaptionGlyphItem::paintGlyph(QPainter &p, const QRectF &rect, int glyph, const QColor &color, qreal box)
{
    p.save();
    // Strokes sit on pixel centres so a 1 px line stays crisp.
    const qreal left = std::floor(rect.center().x() - box / 2) + 0.5;
    // For a 32 px high rect at y = 0 and a box of 10, this is floor(16 - 5) + 0.5 = 11.5.
    const qreal top = std::floor(rect.center().y() - box / 2) + 0.5;
    // One less than the box, since the stroke adds half a pixel at each end: 11.5 to 20.5 covers
    // the ten pixels 11 to 20.
    const qreal size = box - 1;
    QPen pen(color, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Minimize:
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawLine(QPointF(left, top + std::floor(size / 2)),
                   QPointF(left + size, top + std::floor(size / 2)));
        break;
    case Maximize:
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawRect(QRectF(left, top, size, size));
        break;
    case Restore: {
        p.setRenderHint(QPainter::Antialiasing, false);
        // With size 9 the front square is 7 wide and starts 2 lower; the back one is shifted 2 to
        // the right, so both fit the same box.
        const qreal front = size - 2;
        p.drawRect(QRectF(left, top + 2, front, front));
        // The window behind shows only its top and right edges.
        QPainterPath back;
        back.moveTo(left + 2, top + 2);
        back.lineTo(left + 2, top);
        back.lineTo(left + size, top);
        back.lineTo(left + size, top + front);
        back.lineTo(left + front, top + front);
        p.drawPath(back);
        break;
    }
    case Close:
        p.setRenderHint(QPainter::Antialiasing, true);
        pen.setCapStyle(Qt::FlatCap);
        // The painter holds its own copy of the pen, so the changed cap has to be set again.
        p.setPen(pen);
        p.drawLine(QPointF(left, top), QPointF(left + size, top + size));
        p.drawLine(QPointF(left + size, top), QPointF(left, top + size));
        break;
    default:
        break;
    }
    p.restore();
}

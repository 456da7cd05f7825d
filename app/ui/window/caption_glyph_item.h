#pragma once

#include "kavro_export.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QPainter;

// A caption-button glyph drawn with lines (QML type CaptionGlyph), for systems without the Segoe
// icon fonts. glyph takes the Segoe code points: 0xE921 minimise, 0xE922 maximise, 0xE923 restore,
// 0xE8BB close. The shape is a 10 x 10 box centred in the item, 1 px strokes on whole pixels.
class KAVRO_APP_EXPORT CaptionGlyphItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CaptionGlyph)
    Q_PROPERTY(int glyph READ glyph WRITE setGlyph NOTIFY glyphChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    static constexpr int Minimize = 0xE921;
    static constexpr int Maximize = 0xE922;
    static constexpr int Restore = 0xE923;
    static constexpr int Close = 0xE8BB;

    explicit CaptionGlyphItem(QQuickItem *parent = nullptr);

    int glyph() const { return m_glyph; }
    void setGlyph(int glyph);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

    // Draws the glyph centred in rect, its box size logical pixels wide, strokes scaled by dpr.
    static void paintGlyph(QPainter &painter, const QRectF &rect, int glyph, const QColor &color,
                           qreal box = 10.0);

signals:
    void glyphChanged();
    void colorChanged();

private:
    int m_glyph = Close;
    QColor m_color = Qt::white;
};

// Draws the application's images into assets/: the logo, the home background, the two side column
// posters (French and English), and in assets/apps/ the suite button (French and English) and one
// picture per application of the suite. Run through scripts/make-assets; the output is committed,
// so a build never needs this program.
// With "--icons FOLDER" it draws the logo instead at each size of the desktop's icon theme, as
// FOLDER/<n>x<n>/apps/kavro-player.png, and writes it as FOLDER/scalable/apps/kavro-player.svg (the
// Linux build does this for the package's icons: drawn at each size, the small ones stay sharp and
// the large ones need no enlargement).
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QString>
#include <QtMath>

#include <cmath>
#include <cstdio>

namespace {

// The play mark, in a box 100 units wide: a vertical bar and a triangle, which together read as a K
// and a play button. The triangle is also stroked with round joins in its colour: rounded tips.
const QRectF kMarkBar(22, 22, 14, 56);
constexpr qreal kMarkBarRadius = 4;
// Top left, tip, bottom left, in the bar's 100-unit space. drawMark() and logoSvg() both read
// exactly these three by index and close the path themselves, so a point added here would show in
// neither.
const QPointF kMarkTriangle[] = {{43, 22}, {80, 50}, {43, 78}};
// Half of the stroke lies outside the path: the triangle grows by 3 units on each side, so its
// left edge comes to 40 and leaves 4 units free beside the bar, which ends at 36.
constexpr qreal kMarkStroke = 6;

// Maps the 100-unit mark onto the box and paints bar, triangle and triangle outline in one colour.
// The scale comes from the width alone, so the box should be square. The painter is left with the
// outline's pen and no brush: callers set their own before drawing on.
void drawMark(QPainter &p, const QRectF &box, const QColor &color)
{
    // Pixels per unit. In the 256-pixel logo the box is 240.64 wide, so u is 2.4064 and the
    // 14-unit bar comes out about 33.7 pixels wide.
    const qreal u = box.width() / 100.0;
    const auto at = [&](QPointF point) { return box.topLeft() + point * u; };
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(at(kMarkBar.topLeft()), at(kMarkBar.bottomRight())), kMarkBarRadius * u,
                      kMarkBarRadius * u);
    QPainterPath tri;
    tri.moveTo(at(kMarkTriangle[0]));
    tri.lineTo(at(kMarkTriangle[1]));
    tri.lineTo(at(kMarkTriangle[2]));
    tri.closeSubpath();
    p.drawPath(tri);
    p.setPen(QPen(color, kMarkStroke * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tri);
}

// The logo's parts for a logo `size` pixels wide: logo() paints them for the pictures, logoSvg()
// writes them for the scalable icon, so both show one drawing.
struct LogoGeometry
{
    // One radial light, held as plain numbers so that it can become a QRadialGradient in logo()
    // and a radialGradient element in logoSvg(). The centre is in the logo's coordinates, not
    // relative to the box.
    struct Glow
    {
        QPointF centre;
        qreal radius;
        QColor color; // fading to transparent at the radius
    };

    // Members are initialised in the order they are declared, whatever the order of this list. The
    // rim and both glows are computed from box, so box must stay declared before them.
    explicit LogoGeometry(qreal size)
        : box(size * 0.03, size * 0.03, size * 0.94, size * 0.94), radius(size * 0.22),
          rimWidth(size * 0.012), rim(box.adjusted(size * 0.006, size * 0.006, -size * 0.006, -size * 0.006)),
          // A warm-to-cool sweep behind the mark.
          cool{{box.left() + box.width() * 0.72, box.top() + box.height() * 0.28},
               box.width() * 0.75,
               QColor(0x2F, 0x6B, 0xFF, 150)},
          warm{{box.left() + box.width() * 0.2, box.bottom() - box.height() * 0.15},
               box.width() * 0.7,
               QColor(0xE5, 0x39, 0x8F, 130)}
    {
    }

    // The rounded square, with a margin of 3 % of the size on every side: from 7.68 to 248.32 at
    // size 256.
    QRectF box;
    qreal radius;
    qreal rimWidth;
    // The path the rim's stroke is centred on. It is inset by 0.006 of the size, half the rim's
    // width of 0.012, so the straight sides of the stroke end on the box's edge instead of
    // spilling over it.
    QRectF rim;
    Glow cool;
    Glow warm;
    // The background's diagonal gradient, top left to bottom right, and the thin light rim.
    QColor top{0x2B, 0x27, 0x38};
    QColor bottom{0x0E, 0x0C, 0x14};
    // The alpha counts in both outputs: the painter blends with it directly, while the SVG gets
    // the colour without it and a separate stroke-opacity of 40 / 255, about 0.157.
    QColor rimColor{255, 255, 255, 40};
    QColor mark{0xFF, 0xFF, 0xFF};
};

// Paints from back to front: background, glows, rim, mark. All measures come from LogoGeometry in
// proportion to the size, so a change of shape or colour belongs there, where logoSvg() picks it
// up too.
QImage logo(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. The margin and the corners outside the rounded square
    // are not painted below, so they are transparent only because of this fill.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const LogoGeometry g(size);

    QLinearGradient bg(g.box.topLeft(), g.box.bottomRight());
    bg.setColorAt(0.0, g.top);
    bg.setColorAt(1.0, g.bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(g.box, g.radius, g.radius);

    // Each glow is drawn as the whole box rectangle. Without this clip its colour would show in
    // the corners that the rounding leaves transparent.
    QPainterPath clip;
    clip.addRoundedRect(g.box, g.radius, g.radius);
    p.setClipPath(clip);
    for (const LogoGeometry::Glow &glow : {g.cool, g.warm}) {
        QRadialGradient gradient(glow.centre, glow.radius);
        gradient.setColorAt(0.0, glow.color);
        QColor clear = glow.color;
        // The outer stop is the same colour at alpha 0. A gradient repeats its last stop beyond
        // the radius, so the part of the box further out is left as it was.
        clear.setAlpha(0);
        gradient.setColorAt(1.0, clear);
        p.setBrush(gradient);
        p.drawRect(g.box);
    }
    p.setClipping(false);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(g.rimColor, g.rimWidth));
    p.drawRoundedRect(g.rim, g.radius, g.radius);

    drawMark(p, g.box, g.mark);
    return img;
}

// The logo as SVG, 256 units wide.
QString logoSvg()
{
    // This only fixes the units of the drawing. The viewBox has the same extent, so a viewer can
    // scale the result to any size.
    const qreal size = 256;
    const LogoGeometry g(size);
    // QString::number ignores the user's locale and writes a decimal point, as SVG requires. Six
    // significant digits keep values such as 240.64 and 2.4064 whole.
    const auto n = [](qreal v) { return QString::number(v, 'g', 6); };
    // HexRgb drops the alpha, so a translucent colour needs opacity() beside it: the cool glow's
    // alpha of 150 becomes 0.588235.
    const auto rgb = [](const QColor &c) { return c.name(QColor::HexRgb); };
    const auto opacity = [&](const QColor &c) { return n(c.alphaF()); };
    const auto rect = [&](const QRectF &r, qreal radius) {
        // Gives attributes only, without the element, so the background, the glows, the rim and
        // the mark's bar can all use it with their own fill or stroke. With rx alone, SVG takes
        // the same value for ry.
        return QStringLiteral("x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\"")
            .arg(n(r.x()), n(r.y()), n(r.width()), n(r.height()), n(radius));
    };
    QString svg;
    svg += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    svg +=
        QStringLiteral(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n")
            .arg(n(size));
    svg += QStringLiteral("  <defs>\n");
    // With userSpaceOnUse the coordinates are in the drawing's own units, so the geometry's
    // numbers go in unchanged. SVG's default would read them as fractions of the filled shape.
    svg += QStringLiteral(
               "    <linearGradient id=\"bg\" gradientUnits=\"userSpaceOnUse\" x1=\"%1\" y1=\"%2\" x2=\"%3\" "
               "y2=\"%4\">\n")
               .arg(n(g.box.left()), n(g.box.top()), n(g.box.right()), n(g.box.bottom()));
    svg += QStringLiteral(
               "      <stop offset=\"0\" stop-color=\"%1\"/>\n      <stop offset=\"1\" stop-color=\"%2\"/>\n")
               .arg(rgb(g.top), rgb(g.bottom));
    svg += QStringLiteral("    </linearGradient>\n");
    int index = 0;
    // The index makes the ids glow0 and glow1, which the rectangles below name literally. The
    // order here must match logo()'s, as the later glow lies on top, and a further glow would need
    // a rectangle of its own.
    for (const LogoGeometry::Glow &glow : {g.cool, g.warm}) {
        svg += QStringLiteral(
                   "    <radialGradient id=\"glow%1\" gradientUnits=\"userSpaceOnUse\" cx=\"%2\" cy=\"%3\" "
                   "r=\"%4\">\n")
                   .arg(QString::number(index++), n(glow.centre.x()), n(glow.centre.y()), n(glow.radius));
        svg += QStringLiteral("      <stop offset=\"0\" stop-color=\"%1\" stop-opacity=\"%2\"/>\n"
                              "      <stop offset=\"1\" stop-color=\"%1\" stop-opacity=\"0\"/>\n")
                   .arg(rgb(glow.color), opacity(glow.color));
        svg += QStringLiteral("    </radialGradient>\n");
    }
    svg += QStringLiteral("  </defs>\n");
    // The glows fill the rounded square only: each is that square filled with its gradient.
    svg += QStringLiteral("  <rect %1 fill=\"url(#bg)\"/>\n").arg(rect(g.box, g.radius));
    svg += QStringLiteral("  <rect %1 fill=\"url(#glow0)\"/>\n").arg(rect(g.box, g.radius));
    svg += QStringLiteral("  <rect %1 fill=\"url(#glow1)\"/>\n").arg(rect(g.box, g.radius));
    svg +=
        QStringLiteral("  <rect %1 fill=\"none\" stroke=\"%2\" stroke-opacity=\"%3\" stroke-width=\"%4\"/>\n")
            .arg(rect(g.rim, g.radius), rgb(g.rimColor), opacity(g.rimColor), n(g.rimWidth));
    // The group does what u does in drawMark(), so the mark's constants are written unscaled. At
    // 256 units the translation is 7.68 and the scale 2.4064: the triangle's x of 43 lands at
    // 111.16, and its stroke of 6 becomes about 14.4 wide.
    svg += QStringLiteral("  <g transform=\"translate(%1 %2) scale(%3)\" fill=\"%4\">\n")
               .arg(n(g.box.left()), n(g.box.top()), n(g.box.width() / 100.0), rgb(g.mark));
    svg += QStringLiteral("    <rect %1/>\n").arg(rect(kMarkBar, kMarkBarRadius));
    svg += QStringLiteral("    <path d=\"M%1 %2 L%3 %4 L%5 %6 Z\" stroke=\"%7\" stroke-width=\"%8\" "
                          "stroke-linejoin=\"round\"/>\n")
               .arg(n(kMarkTriangle[0].x()), n(kMarkTriangle[0].y()), n(kMarkTriangle[1].x()),
                    n(kMarkTriangle[1].y()), n(kMarkTriangle[2].x()), n(kMarkTriangle[2].y()), rgb(g.mark),
                    n(kMarkStroke));
    svg += QStringLiteral("  </g>\n</svg>\n");
    return svg;
}

// Soft light spots over a dark diagonal gradient; the home page lays its accent tint on top.
QImage homeBackground(int w, int h)
{
    // The format has no alpha, and the first fill covers the whole picture, so no clearing is
    // needed beforehand.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, w, h);
    bg.setColorAt(0.0, QColor(0x1C, 0x1A, 0x24));
    bg.setColorAt(0.55, QColor(0x12, 0x11, 0x18));
    bg.setColorAt(1.0, QColor(0x0A, 0x0A, 0x0E));
    p.fillRect(img.rect(), bg);

    // The fixed seed gives the same spots on every run, so drawing again does not change the
    // picture. Each spot takes four numbers in turn (x, y, radius, alpha): adding, removing or
    // reordering a draw changes the spots after it.
    QRandomGenerator rng(20261215);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 26; ++i) {
        const qreal x = rng.bounded(w), y = rng.bounded(h);
        // bounded() leaves out its upper limit: radii run from 40 to 259 and alphas from 10 to 37.
        const qreal r = 40 + rng.bounded(220);
        const int alpha = 10 + rng.bounded(28);
        // The tints take turns by index: of the 26 spots, 9 are violet, 9 blue and 8 white.
        const QColor tint = i % 3 == 0   ? QColor(0x8A, 0x3F, 0xFC)
                            : i % 3 == 1 ? QColor(0x2F, 0x6B, 0xFF)
                                         : QColor(0xFF, 0xFF, 0xFF);
        QRadialGradient g(x, y, r);
        QColor c = tint;
        c.setAlpha(alpha);
        g.setColorAt(0.0, c);
        c.setAlpha(0);
        g.setColorAt(1.0, c);
        p.setBrush(g);
        p.drawEllipse(QPointF(x, y), r, r);
    }
    // Two broad light beams from the upper left.
    for (int i = 0; i < 2; ++i) {
        QPainterPath beam;
        // The second beam is the first moved right by 0.2 of the width. At 1600 pixels they start
        // at 288 and 608, each 128 wide, and spread to 320 at the foot, covering 848 to 1168 and
        // 1168 to 1488: they meet there without overlapping.
        const qreal x0 = w * (0.18 + 0.2 * i);
        beam.moveTo(x0, 0);
        beam.lineTo(x0 + w * 0.08, 0);
        beam.lineTo(x0 + w * 0.55, h);
        beam.lineTo(x0 + w * 0.35, h);
        beam.closeSubpath();
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0.0, QColor(255, 255, 255, 9));
        g.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setBrush(g);
        p.drawPath(beam);
    }
    // Vignette.
    QRadialGradient v(w / 2.0, h / 2.0, std::hypot(w, h) / 2.0);
    // The radius is half the diagonal, so full strength falls exactly on the corners. Inside 0.6
    // of it nothing darkens: at 1600 × 900 that is about 551 pixels, which leaves the middle of
    // the top and bottom edges, 450 from the centre, untouched.
    v.setColorAt(0.6, QColor(0, 0, 0, 0));
    v.setColorAt(1.0, QColor(0, 0, 0, 120));
    p.setBrush(v);
    p.drawRect(img.rect());
    return img;
}

// The words of one poster in one language. The layout is shared, so a new language needs only
// another of these.
struct Poster
{
    QString headline;
    QString tagline;
    QStringList features;
};

// Lays the poster out from the top down in units of s, a hundredth of the width. From the headline
// on, y moves by the measured height of each text, so a translation that wraps onto more lines
// pushes the rest down. Rows that run past the height are cut off by the picture's edge.
QImage sidePoster(int w, int h, const Poster &text)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient bg(0, 0, w * 0.4, h);
    bg.setColorAt(0.0, QColor(0x24, 0x1F, 0x33));
    bg.setColorAt(1.0, QColor(0x0C, 0x0B, 0x11));
    p.fillRect(img.rect(), bg);

    // A screen with the play mark, glowing.
    const qreal s = w / 100.0;
    QRadialGradient halo(w * 0.5, h * 0.3, w * 0.62);
    halo.setColorAt(0.0, QColor(0x2F, 0x6B, 0xFF, 120));
    halo.setColorAt(0.5, QColor(0x8A, 0x3F, 0xFC, 50));
    halo.setColorAt(1.0, QColor(0x8A, 0x3F, 0xFC, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawRect(img.rect());

    const QRectF screen(14 * s, h * 0.12, 72 * s, 46 * s);
    QLinearGradient sg(screen.topLeft(), screen.bottomRight());
    sg.setColorAt(0.0, QColor(0x3A, 0x34, 0x52));
    sg.setColorAt(1.0, QColor(0x17, 0x14, 0x22));
    p.setBrush(sg);
    p.setPen(QPen(QColor(255, 255, 255, 70), 0.8 * s));
    p.drawRoundedRect(screen, 4 * s, 4 * s);
    // Progress bar along the screen's foot.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(
        QRectF(screen.left() + 5 * s, screen.bottom() - 6 * s, screen.width() - 10 * s, 1.4 * s), s, s);
    // The played part, laid over the translucent track: 0.62 of its length. The knob below uses
    // the same factor, so the two must change together.
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    p.drawRoundedRect(
        QRectF(screen.left() + 5 * s, screen.bottom() - 6 * s, (screen.width() - 10 * s) * 0.62, 1.4 * s), s,
        s);
    // The knob's centre is on the bar's middle line: the bar starts 6 units above the screen's
    // foot and is 1.4 high, and 6 − 0.7 is 5.3.
    p.drawEllipse(
        QPointF(screen.left() + 5 * s + (screen.width() - 10 * s) * 0.62, screen.bottom() - 5.3 * s), 1.8 * s,
        1.8 * s);
    // The mark sits 3 units above the screen's centre, which keeps it clear of the progress bar.
    const qreal markSize = 24 * s;
    drawMark(p,
             QRectF(screen.center().x() - markSize / 2, screen.center().y() - markSize / 2 - 3 * s, markSize,
                    markSize),
             QColor(0xFF, 0xFF, 0xFF));

    // Texts.
    p.setPen(QColor(0xFF, 0xFF, 0xFF));
    QFont head(QStringLiteral("DejaVu Sans"));
    // Sizes in pixels keep the text independent of the screen's resolution. They must be whole
    // numbers: at a width of 432, 8.6 units are 37.152 and become 37.
    head.setPixelSize(qRound(8.6 * s));
    head.setBold(true);
    head.setLetterSpacing(QFont::AbsoluteSpacing, 0.4 * s);
    p.setFont(head);
    qreal y = screen.bottom() + 10 * s;
    const QRectF headBox(10 * s, y, 80 * s, 24 * s);
    p.drawText(headBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text.headline);
    // The height is measured with the painter's current font, so this has to come before the font
    // changes, and with the same box and wrapping as the drawing above.
    y += p.boundingRect(headBox, Qt::AlignHCenter | Qt::TextWordWrap, text.headline).height() + 3 * s;

    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPixelSize(qRound(4.6 * s));
    p.setFont(body);
    p.setPen(QColor(255, 255, 255, 200));
    const QRectF tagBox(10 * s, y, 80 * s, 30 * s);
    p.drawText(tagBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text.tagline);
    y += p.boundingRect(tagBox, Qt::AlignHCenter | Qt::TextWordWrap, text.tagline).height() + 8 * s;

    // Features, each behind a small accent dot.
    const QColor dots[] = {QColor(0x08, 0x7A, 0x55), QColor(0xF5, 0x7C, 0x00), QColor(0xE5, 0x39, 0x8F),
                           QColor(0x2F, 0x6B, 0xFF)};
    body.setPixelSize(qRound(3.9 * s));
    body.setBold(true);
    // The painter keeps its own copy of a font: the new size and weight in body take effect only
    // once it is set again.
    p.setFont(body);
    for (int i = 0; i < text.features.size(); ++i) {
        const QRectF row(10 * s, y, 80 * s, 9 * s);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 22));
        p.drawRoundedRect(row, 3 * s, 3 * s);
        p.setBrush(dots[i % 4]);
        p.drawEllipse(QPointF(row.left() + 5 * s, row.center().y()), 1.8 * s, 1.8 * s);
        p.setPen(QColor(0xFF, 0xFF, 0xFF));
        p.drawText(row.adjusted(10 * s, 0, -2 * s, 0), Qt::AlignVCenter | Qt::AlignLeft, text.features[i]);
        // Each row is 9 units high, which leaves a gap of 1.5.
        y += 10.5 * s;
    }
    return img;
}

// --- The KAVRO suite -------------------------------------------------------------------------------

const QColor kRed(0xE1, 0x06, 0x00);

// One application of the suite, as appPicture() draws it: a diagonal gradient between two colours
// with a white glyph on top.
struct SuiteApp
{
    // Also the name of the picture's file: main() writes "player" as apps/player.png.
    const char *id;
    QColor from;
    QColor to;
    // Draws into a square box, in hundredths of its width. It sets the pen and brush it needs and
    // does not put the old ones back.
    void (*glyph)(QPainter &, const QRectF &);
};

void glyphPlayer(QPainter &p, const QRectF &box)
{
    drawMark(p, box, Qt::white);
}

// A timeline: three clips on their tracks and the playhead across them.
void glyphStudio(QPainter &p, const QRectF &box)
{
    const qreal u = box.width() / 100.0;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(box.left() + 20 * u, box.top() + 30 * u, 38 * u, 11 * u), 3 * u, 3 * u);
    p.setBrush(QColor(255, 255, 255, 190));
    p.drawRoundedRect(QRectF(box.left() + 34 * u, box.top() + 45 * u, 46 * u, 11 * u), 3 * u, 3 * u);
    p.setBrush(QColor(255, 255, 255, 140));
    p.drawRoundedRect(QRectF(box.left() + 20 * u, box.top() + 60 * u, 30 * u, 11 * u), 3 * u, 3 * u);
    p.setBrush(Qt::white);
    // The playhead is drawn after the clips so that it lies over them. It covers 61 to 64 and so
    // crosses the middle clip only, as the others end at 58 and 50. The triangle's tip at 62.5 is
    // the line's centre.
    p.drawRect(QRectF(box.left() + 61 * u, box.top() + 22 * u, 3 * u, 56 * u));
    QPainterPath head;
    head.moveTo(box.left() + 55.5 * u, box.top() + 18 * u);
    head.lineTo(box.left() + 69.5 * u, box.top() + 18 * u);
    head.lineTo(box.left() + 62.5 * u, box.top() + 26 * u);
    head.closeSubpath();
    p.drawPath(head);
}

// A picture frame: sun and mountains.
void glyphPhoto(QPainter &p, const QRectF &box)
{
    const qreal u = box.width() / 100.0;
    const QRectF frame(box.left() + 20 * u, box.top() + 26 * u, 60 * u, 48 * u);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 5 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRoundedRect(frame, 6 * u, 6 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(frame.left() + 16 * u, frame.top() + 14 * u), 5.5 * u, 5.5 * u);
    // The foot of the hills stays 6 units inside the frame's path. The frame's stroke takes 2.5 of
    // these, so a gap of 3.5 remains. The right peak is 6 units higher than the left.
    QPainterPath hills;
    hills.moveTo(frame.left() + 6 * u, frame.bottom() - 6 * u);
    hills.lineTo(frame.left() + 22 * u, frame.top() + 24 * u);
    hills.lineTo(frame.left() + 32 * u, frame.top() + 34 * u);
    hills.lineTo(frame.left() + 42 * u, frame.top() + 18 * u);
    hills.lineTo(frame.right() - 6 * u, frame.bottom() - 6 * u);
    hills.closeSubpath();
    p.drawPath(hills);
}

// Two arrows chasing each other round a circle.
void glyphConvert(QPainter &p, const QRectF &box)
{
    const qreal u = box.width() / 100.0;
    const QRectF ring(box.left() + 26 * u, box.top() + 26 * u, 48 * u, 48 * u);
    p.setBrush(Qt::NoBrush);
    // Flat caps end the arcs exactly at their angles, so the stroke does not reach out from under
    // the arrow heads.
    p.setPen(QPen(Qt::white, 7 * u, Qt::SolidLine, Qt::FlatCap));
    // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock. The arcs
    // cover 30° to 160° and 210° to 340°, leaving two gaps of 50° for the heads to point into.
    p.drawArc(ring, 30 * 16, 130 * 16);
    p.drawArc(ring, 210 * 16, 130 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const QPointF c = ring.center();
    const qreal r = ring.width() / 2;
    for (const qreal end : {30.0, 210.0}) {
        // Arrow head at the arc's start angle, pointing along the clockwise direction.
        const qreal a = qDegreesToRadians(end);
        // The point where the arc starts, not the head's own point, which lies 9 units further on.
        // The sine is subtracted because y grows downwards: at 30° with a radius of 24 units this
        // is 20.8 to the right of the centre and 12 above it.
        const QPointF tip(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
        const QPointF along(std::sin(a), std::cos(a)); // clockwise tangent (y grows downwards)
        const QPointF out(std::cos(a), -std::sin(a));
        QPainterPath head;
        head.moveTo(tip + along * 9 * u);
        // The base reaches 9 units to each side, wider than the 7-unit stroke, and lies 3 units
        // back over the arc, so no seam shows between them.
        head.lineTo(tip + out * 9 * u - along * 3 * u);
        head.lineTo(tip - out * 9 * u - along * 3 * u);
        head.closeSubpath();
        p.drawPath(head);
    }
}

// The order sets the places in suiteButton()'s grid: player and studio above, photo and convert
// below. The grid reads indexes 0 to 3, so there must be at least four entries. A fifth would get
// its own picture from main() but no place on the button.
const SuiteApp kSuite[] = {
    {"player", QColor(0x3A, 0x2F, 0x6E), QColor(0x10, 0x0E, 0x1C), glyphPlayer},
    {"studio", QColor(0xFF, 0x8A, 0x1F), QColor(0xC2, 0x18, 0x2B), glyphStudio},
    {"photo", QColor(0x1F, 0xC8, 0xB4), QColor(0x1B, 0x5F, 0xD6), glyphPhoto},
    {"convert", QColor(0xA3, 0x4B, 0xF0), QColor(0xE0, 0x35, 0x8C), glyphConvert},
};

// A square picture filled to its edges (the page rounds its corners).
QImage appPicture(const SuiteApp &app, int size)
{
    QImage img(size, size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, size, size);
    bg.setColorAt(0.0, app.from);
    bg.setColorAt(1.0, app.to);
    p.fillRect(img.rect(), bg);
    QRadialGradient shine(size * 0.3, size * 0.2, size * 0.8);
    shine.setColorAt(0.0, QColor(255, 255, 255, 55));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), shine);
    // The glyph comes after the shine and so stays pure white. It gets the whole picture as its
    // box: the space around it comes from the glyph's own coordinates.
    app.glyph(p, QRectF(0, 0, size, size));
    return img;
}

// The side column's button: the suite's pictures as a small grid beside the invitation, on a dark
// tile lit in KAVRO red.
QImage suiteButton(int w, int h, const QString &title, const QString &subtitle)
{
    // Nearly all measures are shares of the height. The width mainly decides how much room the
    // text gets.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient bg(0, 0, w, h);
    bg.setColorAt(0.0, QColor(0x22, 0x12, 0x16));
    bg.setColorAt(1.0, QColor(0x0D, 0x0B, 0x10));
    p.fillRect(img.rect(), bg);
    QRadialGradient glow(h * 0.55, h * 0.5, h * 1.1);
    glow.setColorAt(0.0, QColor(kRed.red(), kRed.green(), kRed.blue(), 120));
    glow.setColorAt(1.0, QColor(kRed.red(), kRed.green(), kRed.blue(), 0));
    p.fillRect(img.rect(), glow);
    // A red edge along the bottom.
    QLinearGradient edge(0, 0, w, 0);
    edge.setColorAt(0.0, kRed);
    edge.setColorAt(1.0, QColor(0x7A, 0x0A, 0x12));
    p.fillRect(QRectF(0, h - h * 0.04, w, h * 0.04), edge);

    // 2 x 2 grid of the suite's pictures.
    const qreal cell = h * 0.3, gap = h * 0.06;
    // The grid is centred vertically. At a height of 144 the cells are 43.2 and the gap 8.64, so
    // the grid starts at x 23.04 and y 24.48.
    const qreal gx = h * 0.16, gy = (h - 2 * cell - gap) / 2;
    for (int i = 0; i < 4; ++i) {
        const QRectF r(gx + (i % 2) * (cell + gap), gy + (i / 2) * (cell + gap), cell, cell);
        // The picture is drawn at twice the cell's size, 86 pixels for a cell of 43.2, then
        // smoothly reduced to 43, which softens the glyph's fine edges.
        const QImage pic = appPicture(kSuite[i], int(cell * 2))
                               .scaled(int(cell), int(cell), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainterPath clip;
        clip.addRoundedRect(r, cell * 0.22, cell * 0.22);
        // The clip must end with its cell: without the restore, the last cell's clip would still
        // hold below and cut away the title and subtitle.
        p.save();
        p.setClipPath(clip);
        p.drawImage(r, pic);
        p.restore();
    }

    // The text starts right of the grid: at 432 × 144 that is x 138.24, with 279.36 pixels of
    // width left after the right margin.
    const qreal tx = gx + 2 * cell + gap + h * 0.14;
    const QRectF textBox(tx, 0, w - tx - h * 0.1, h);
    QFont head(QStringLiteral("DejaVu Sans"));
    head.setPixelSize(qRound(h * 0.17));
    head.setBold(true);
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPixelSize(qRound(h * 0.105));
    // Counts one line, or two when the title has a line break. More breaks would not be counted,
    // and the subtitle would land on the third line. Nothing wraps here, so each line has to fit
    // the width by itself.
    const qreal headHeight = QFontMetricsF(head).height() * (title.contains(u'\n') ? 2 : 1);
    const qreal bodyHeight = QFontMetricsF(body).height();
    // Centres title, gap and subtitle as one block.
    const qreal top = (h - headHeight - bodyHeight - h * 0.05) / 2;
    p.setPen(Qt::white);
    p.setFont(head);
    p.drawText(QRectF(textBox.left(), top, textBox.width(), headHeight), Qt::AlignLeft | Qt::AlignTop, title);
    p.setFont(body);
    p.setPen(QColor(255, 255, 255, 185));
    p.drawText(QRectF(textBox.left(), top + headHeight + h * 0.05, textBox.width(), bodyHeight),
               Qt::AlignLeft | Qt::AlignTop, subtitle);
    return img;
}

// Reports the outcome of one picture and returns it, so that callers can carry on and still end
// with a failing exit code. A quality of -1 is Qt's default for the format.
bool save(const QImage &img, const QString &path, const char *format, int quality)
{
    if (!img.save(path, format, quality)) {
        std::fprintf(stderr, "make_assets: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Writes the SVG, then a PNG for each size. A failure does not stop the rest: the result is true
// only if everything was written.
bool saveIcons(const QString &folder)
{
    const QString scalable = folder + QStringLiteral("/scalable/apps");
    QFile svg(scalable + QStringLiteral("/kavro-player.svg"));
    // The order matters: the folder must exist before the file is opened. The flush brings out a
    // write error still waiting in the buffer while it can count in the result.
    bool ok = QDir().mkpath(scalable) && svg.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              svg.write(logoSvg().toUtf8()) > 0 && svg.flush();
    std::printf("%s\n", qPrintable(svg.fileName()));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        // ok comes last so that it cannot short-circuit the work: after one failed size the others
        // are still drawn and saved.
        ok = QDir().mkpath(dir) && save(logo(size), dir + QStringLiteral("/kavro-player.png"), "PNG", -1) &&
             ok;
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts and text drawing need the application object, so it is created before any picture.
    QGuiApplication app(argc, argv);
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--icons"))
        return saveIcons(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets");
    QDir().mkpath(out);

    const Poster fr{QStringLiteral("KAVRO PLAYER"),
                    QStringLiteral("Vos vidéos et votre musique, dans un seul lecteur."),
                    {QStringLiteral("Reprise là où vous étiez"), QStringLiteral("Listes de lecture"),
                     QStringLiteral("Sous-titres, pistes audio"),
                     QStringLiteral("Clair ou sombre, 8 couleurs")}};
    const Poster en{QStringLiteral("KAVRO PLAYER"),
                    QStringLiteral("Your videos and your music, in one player."),
                    {QStringLiteral("Resume where you left off"), QStringLiteral("Playlists"),
                     QStringLiteral("Subtitles, audio tracks"), QStringLiteral("Light or dark, 8 colors")}};

    // From here on each save stands before "&& ok": every picture is attempted, and one failure is
    // enough for exit code 1.
    bool ok = save(logo(256), out + "/logo.png", "PNG", -1);
    ok = save(homeBackground(1600, 900), out + "/home_bg.jpg", "JPG", 82) && ok;
    ok = save(sidePoster(432, 664, fr), out + "/side.jpg", "JPG", 85) && ok;
    ok = save(sidePoster(432, 664, en), out + "/side_en.jpg", "JPG", 85) && ok;

    QDir().mkpath(out + "/apps");
    // The line break makes this title two lines, which suiteButton() allows for. The English one
    // fits on a single line.
    const QImage buttonFr = suiteButton(432, 144, QStringLiteral("Tous les logiciels\nKAVRO"),
                                        QStringLiteral("Gratuits sur le Microsoft Store"));
    const QImage buttonEn = suiteButton(432, 144, QStringLiteral("All KAVRO apps"),
                                        QStringLiteral("Free on the Microsoft Store"));
    ok = save(buttonFr, out + "/apps/button.png", "PNG", -1) && ok;
    ok = save(buttonEn, out + "/apps/button_en.png", "PNG", -1) && ok;
    for (const SuiteApp &app : kSuite)
        ok = save(appPicture(app, 128), out + "/apps/" + app.id + ".png", "PNG", -1) && ok;
    return ok ? 0 : 1;
}

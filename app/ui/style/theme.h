/*
 * Gives every screen one source of colours and measures. The colours that depend on the accent are
 * read from m_now, and their properties share the single signal colorsChanged, so one emission
 * refreshes all bindings on them. The dark flag is kept apart, with its own signal. Fixed colours,
 * timings and sizes are static functions behind CONSTANT properties: C++ can call them without a
 * Theme, and QML does not watch them for changes, so a value that is to vary at run time would
 * need a notifying property instead.
 */
#pragma once

#include "accent.h"
#include "kavro_export.h"
#include "theme_colors.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Only pointers to these types appear below, so their names are enough and including this header
// does not pull in theirs.
class QJSEngine;
class QQmlEngine;
class QVariantAnimation;
class Settings;

// The visual theme of every screen: colours derived from the accent colour and the dark/light
// choice (they follow the settings and glide to a new theme over 200 ms), and the sizes, type
// scale, spacings and timings the screens share.
class KAVRO_APP_EXPORT Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY colorsChanged)

    // Generated colour roles (primary and surface follow our own formulas).
    Q_PROPERTY(QColor primary READ primary NOTIFY colorsChanged)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY colorsChanged)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY colorsChanged)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY colorsChanged)
    Q_PROPERTY(QColor onTertiary READ onTertiary NOTIFY colorsChanged)
    Q_PROPERTY(QColor error READ error NOTIFY colorsChanged)
    Q_PROPERTY(QColor onError READ onError NOTIFY colorsChanged)
    Q_PROPERTY(QColor errorContainer READ errorContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY colorsChanged)
    Q_PROPERTY(QColor outline READ outline NOTIFY colorsChanged)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY colorsChanged)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor onInverseSurface READ onInverseSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY colorsChanged)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY colorsChanged)

    // Derived accent colours.
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY colorsChanged)
    Q_PROPERTY(QColor panel READ panel NOTIFY colorsChanged)
    Q_PROPERTY(QColor text READ text NOTIFY colorsChanged)
    Q_PROPERTY(QColor muted READ muted NOTIFY colorsChanged)
    Q_PROPERTY(QColor faint READ faint NOTIFY colorsChanged)
    Q_PROPERTY(QColor line READ line NOTIFY colorsChanged)
    Q_PROPERTY(QColor tile READ tile NOTIFY colorsChanged)
    Q_PROPERTY(QColor workspace READ workspace NOTIFY colorsChanged)
    Q_PROPERTY(QColor titleGradientStart READ titleGradientStart NOTIFY colorsChanged)
    Q_PROPERTY(QColor titleGradientMiddle READ titleGradientMiddle NOTIFY colorsChanged)
    Q_PROPERTY(QColor titleGradientEnd READ titleGradientEnd NOTIFY colorsChanged)
    Q_PROPERTY(QColor sideTop READ sideTop NOTIFY colorsChanged)
    Q_PROPERTY(QColor sideBottom READ sideBottom NOTIFY colorsChanged)
    Q_PROPERTY(QColor sideStrip READ sideStrip NOTIFY colorsChanged)
    Q_PROPERTY(QColor accentMarkOnDark READ accentMarkOnDark NOTIFY colorsChanged)
    Q_PROPERTY(QColor accentTextOnDark READ accentTextOnDark NOTIFY colorsChanged)

    // Fixed colours of the chrome.
    Q_PROPERTY(QColor onAccent READ onAccent CONSTANT)
    Q_PROPERTY(QColor sun READ sun CONSTANT)
    Q_PROPERTY(QColor closeHover READ closeHover CONSTANT)
    Q_PROPERTY(QColor menuBackground READ menuBackground CONSTANT)

    // Timings (ms).
    Q_PROPERTY(int themeAnimation READ themeAnimation CONSTANT)
    Q_PROPERTY(int tooltipDelay READ tooltipDelay CONSTANT)
    Q_PROPERTY(int captionTooltipDelay READ captionTooltipDelay CONSTANT)
    Q_PROPERTY(int chipAnimation READ chipAnimation CONSTANT)
    Q_PROPERTY(int sideAnimation READ sideAnimation CONSTANT)

    // Sizes (logical pixels).
    Q_PROPERTY(int titleBarHeight READ titleBarHeight CONSTANT)
    Q_PROPERTY(int titleMinimumWidth READ titleMinimumWidth CONSTANT)
    Q_PROPERTY(int resizeBorder READ resizeBorder CONSTANT)
    Q_PROPERTY(QColor modalVeil READ modalVeil CONSTANT)
    Q_PROPERTY(int resizeCorner READ resizeCorner CONSTANT)
    Q_PROPERTY(int titleBarOverlayHeight READ titleBarOverlayHeight CONSTANT)
    Q_PROPERTY(int logoSize READ logoSize CONSTANT)
    Q_PROPERTY(int chipGroupHeight READ chipGroupHeight CONSTANT)
    Q_PROPERTY(int chipHeight READ chipHeight CONSTANT)
    Q_PROPERTY(int chipRadius READ chipRadius CONSTANT)
    Q_PROPERTY(int flagWidth READ flagWidth CONSTANT)
    Q_PROPERTY(int flagHeight READ flagHeight CONSTANT)
    Q_PROPERTY(int captionWidth READ captionWidth CONSTANT)
    Q_PROPERTY(int captionHeight READ captionHeight CONSTANT)
    Q_PROPERTY(int captionGlyphSize READ captionGlyphSize CONSTANT)
    Q_PROPERTY(int sliderTrackHeight READ sliderTrackHeight CONSTANT)
    Q_PROPERTY(int sliderHaloRadius READ sliderHaloRadius CONSTANT)
    Q_PROPERTY(int sideBarWidth READ sideBarWidth CONSTANT)
    Q_PROPERTY(int sideStripWidth READ sideStripWidth CONSTANT)
    Q_PROPERTY(int settingsDialogWidth READ settingsDialogWidth CONSTANT)
    Q_PROPERTY(int toastPadding READ toastPadding CONSTANT)
    Q_PROPERTY(int toastMargin READ toastMargin CONSTANT)
    Q_PROPERTY(int dropPaddingH READ dropPaddingH CONSTANT)
    Q_PROPERTY(int dropPaddingV READ dropPaddingV CONSTANT)
    Q_PROPERTY(int fieldCaptionIndent READ fieldCaptionIndent CONSTANT)
    Q_PROPERTY(int pillPaddingVertical READ pillPaddingVertical CONSTANT)
    Q_PROPERTY(int menuRowHeight READ menuRowHeight CONSTANT)
    Q_PROPERTY(int menuSlotWidth READ menuSlotWidth CONSTANT)
    Q_PROPERTY(int menuMinWidth READ menuMinWidth CONSTANT)
    Q_PROPERTY(int menuRadius READ menuRadius CONSTANT)
    Q_PROPERTY(int menuShift READ menuShift CONSTANT)

    // Type scale: text sizes (pixels) from captions to headlines.
    Q_PROPERTY(qreal fontCaption READ fontCaption CONSTANT)
    Q_PROPERTY(qreal fontLabel READ fontLabel CONSTANT)
    Q_PROPERTY(qreal fontSmall READ fontSmall CONSTANT)
    Q_PROPERTY(qreal fontBody READ fontBody CONSTANT)
    Q_PROPERTY(qreal fontButton READ fontButton CONSTANT)
    Q_PROPERTY(qreal fontLarge READ fontLarge CONSTANT)
    Q_PROPERTY(qreal fontSubtitle READ fontSubtitle CONSTANT)
    Q_PROPERTY(qreal fontTitle READ fontTitle CONSTANT)
    Q_PROPERTY(qreal fontTitleLarge READ fontTitleLarge CONSTANT)
    Q_PROPERTY(qreal fontHeadline READ fontHeadline CONSTANT)
    Q_PROPERTY(qreal fontDisplay READ fontDisplay CONSTANT)

    // Icon sizes (pixels), from the side column's chevron to the drop overlay's symbol.
    Q_PROPERTY(int iconXSmall READ iconXSmall CONSTANT)
    Q_PROPERTY(int iconSmall READ iconSmall CONSTANT)
    Q_PROPERTY(int iconMedium READ iconMedium CONSTANT)
    Q_PROPERTY(int iconLarge READ iconLarge CONSTANT)
    Q_PROPERTY(int iconXLarge READ iconXLarge CONSTANT)
    Q_PROPERTY(int iconDisplay READ iconDisplay CONSTANT)
    Q_PROPERTY(int iconBanner READ iconBanner CONSTANT)
    Q_PROPERTY(int iconStatus READ iconStatus CONSTANT)
    Q_PROPERTY(int iconSymbol READ iconSymbol CONSTANT)
    Q_PROPERTY(int iconHero READ iconHero CONSTANT)

    // Spacing scale: gaps, margins and paddings.
    Q_PROPERTY(int spacingTiny READ spacingTiny CONSTANT)
    Q_PROPERTY(int spacingXSmall READ spacingXSmall CONSTANT)
    Q_PROPERTY(int spacingSmall READ spacingSmall CONSTANT)
    Q_PROPERTY(int spacing READ spacing CONSTANT)
    Q_PROPERTY(int spacingMedium READ spacingMedium CONSTANT)
    Q_PROPERTY(int spacingLarge READ spacingLarge CONSTANT)
    Q_PROPERTY(int spacingXLarge READ spacingXLarge CONSTANT)
    Q_PROPERTY(int spacingXXLarge READ spacingXXLarge CONSTANT)
    Q_PROPERTY(int spacingHuge READ spacingHuge CONSTANT)
    Q_PROPERTY(int spacingPage READ spacingPage CONSTANT)

    // The caption-button font when the system has one (empty otherwise: the caption glyphs are then
    // drawn as shapes). The icon fonts are Icons'.
    Q_PROPERTY(QString captionFont READ captionFont CONSTANT)

public:
    // Follows the accent colour and dark setting of settings when given (at once the first time,
    // animated afterwards); emerald and dark otherwise, until setSource. Not default-constructible on
    // purpose: QML would then build the singleton with the default constructor instead of create().
    explicit Theme(Settings *settings, QObject *parent = nullptr);
    ~Theme() override;

    // The QML singleton follows Settings::instance().
    static Theme *create(QQmlEngine *, QJSEngine *);

    // Follows a new accent colour and mode; animated unless the theme has never been shown.
    void setSource(const QColor &accentColor, bool dark, bool animate = true);

    // A reference into the theme, not a snapshot: what the caller sees through it changes whenever
    // m_now does. Copy it to compare colours before and after a change.
    const ThemeColors &colors() const { return m_now; }
    // Reads m_to where the colour getters read m_now, so during a glide the two can differ. Use it
    // for the colours the theme is heading for, and colors() for those on screen.
    const ThemeColors &target() const { return m_to; }
    // A plain flag with no value in between, unlike the colours that glide. A binding that
    // combines it with a colour depends on two signals, darkChanged and colorsChanged, and may run
    // once for each.
    bool dark() const { return m_dark; }
    // Its property has no signal of its own and notifies through colorsChanged. The start and the
    // end of a glide therefore both have to be followed by that signal, or a binding on animating
    // keeps the old answer.
    bool animating() const;

    // The getters from here to scrim() each return one role of m_now.scheme by value. To show
    // another role to QML, add a getter here and a Q_PROPERTY above that names colorsChanged;
    // without the signal a binding would keep the colour it read first.
    QColor primary() const { return m_now.scheme.primary; }
    QColor onPrimary() const { return m_now.scheme.onPrimary; }
    QColor primaryContainer() const { return m_now.scheme.primaryContainer; }
    QColor onPrimaryContainer() const { return m_now.scheme.onPrimaryContainer; }
    QColor secondary() const { return m_now.scheme.secondary; }
    QColor onSecondary() const { return m_now.scheme.onSecondary; }
    QColor secondaryContainer() const { return m_now.scheme.secondaryContainer; }
    QColor onSecondaryContainer() const { return m_now.scheme.onSecondaryContainer; }
    QColor tertiary() const { return m_now.scheme.tertiary; }
    QColor onTertiary() const { return m_now.scheme.onTertiary; }
    QColor error() const { return m_now.scheme.error; }
    QColor onError() const { return m_now.scheme.onError; }
    QColor errorContainer() const { return m_now.scheme.errorContainer; }
    QColor onErrorContainer() const { return m_now.scheme.onErrorContainer; }
    QColor surface() const { return m_now.scheme.surface; }
    QColor onSurface() const { return m_now.scheme.onSurface; }
    QColor surfaceVariant() const { return m_now.scheme.surfaceVariant; }
    QColor onSurfaceVariant() const { return m_now.scheme.onSurfaceVariant; }
    QColor outline() const { return m_now.scheme.outline; }
    QColor outlineVariant() const { return m_now.scheme.outlineVariant; }
    QColor inverseSurface() const { return m_now.scheme.inverseSurface; }
    QColor onInverseSurface() const { return m_now.scheme.onInverseSurface; }
    QColor scrim() const { return m_now.scheme.scrim; }
    // Taken from m_now directly and not from its scheme, although the property is listed with the
    // scheme's roles.
    QColor pageBackground() const { return m_now.pageBackground; }

    // This is the seed, while accent() below returns a field of its own. The two names are easily
    // swapped in QML, where both give a valid colour and no error.
    QColor accentColor() const { return m_now.seed; }
    QColor accent() const { return m_now.accent; }
    QColor panel() const { return m_now.panel; }
    QColor text() const { return m_now.text; }
    QColor muted() const { return m_now.muted; }
    QColor faint() const { return m_now.faint; }
    QColor line() const { return m_now.line; }
    QColor tile() const { return m_now.tile; }
    QColor workspace() const { return m_now.workspace; }
    QColor titleGradientStart() const { return m_now.titleGradientStart; }
    QColor titleGradientMiddle() const { return m_now.titleGradientMiddle; }
    QColor titleGradientEnd() const { return m_now.titleGradientEnd; }
    QColor sideTop() const { return m_now.sideTop; }
    QColor sideBottom() const { return m_now.sideBottom; }
    QColor sideStrip() const { return m_now.sideStrip; }
    QColor accentMarkOnDark() const { return m_now.accentMarkOnDark; }
    QColor accentTextOnDark() const { return m_now.accentTextOnDark; }

    // These four do not read m_now, so they stay the same for every accent and in both modes. That
    // is what lets their properties be CONSTANT.
    static QColor onAccent() { return QColor(0xFF, 0xFF, 0xFF); }
    static QColor sun() { return QColor(0xFF, 0xD5, 0x4F); }
    static QColor closeHover() { return QColor(0xE8, 0x11, 0x23); }
    // QColor takes the alpha last, whereas a QML colour string has it first: this one is
    // "#F01C1A21" there. An alpha of 0xF0 is 240 of 255, about 94 % opaque, so a little of what
    // lies behind the menu shows through.
    static QColor menuBackground() { return QColor(0x1C, 0x1A, 0x21, 0xF0); }

    static int themeAnimation() { return 200; }
    static int tooltipDelay() { return 400; }
    // Twice the ordinary tooltipDelay of 400 ms.
    static int captionTooltipDelay() { return 800; }
    static int chipAnimation() { return 120; }
    static int sideAnimation() { return 180; }

    // captionHeight() below has the same 42 as a literal of its own. A new title bar height does
    // not carry over to it, so change both if the caption buttons are to fill the bar.
    static int titleBarHeight() { return 42; }
    // The room a narrow title bar keeps for the media title before it drops its name and labels.
    static int titleMinimumWidth() { return 120; }
    // The frameless window's resize zones: along each edge, and the longer reach of the corners.
    static int resizeBorder() { return 6; }
    static int resizeCorner() { return 14; }
    // What modal dialogs dim the window with: black at 54 %, in both modes.
    static QColor modalVeil() { return QColor(0, 0, 0, 138); }
    static int titleBarOverlayHeight() { return 60; }
    static int logoSize() { return 26; }
    static int chipGroupHeight() { return 32; }
    // Four less than chipGroupHeight: a chip centred in its group has (32 - 28) / 2 = 2 pixels
    // free above and below. Changing either height alters that rim.
    static int chipHeight() { return 28; }
    static int chipRadius() { return 6; }
    static int flagWidth() { return 22; }
    static int flagHeight() { return 15; }
    static int captionWidth() { return 46; }
    static int captionHeight() { return 42; }
    // Centred in a caption button of 46 by 42, a glyph of 10 has 18 pixels free on the left and
    // right and 16 above and below.
    static int captionGlyphSize() { return 10; }
    static int sliderTrackHeight() { return 3; }
    // A radius, while sliderTrackHeight is a full height: the halo is 24 pixels across, eight
    // times the track's 3. An item that is to show the whole halo has to be at least 24 high.
    static int sliderHaloRadius() { return 12; }
    static int sideBarWidth() { return 240; }
    static int sideStripWidth() { return 16; }
    static int settingsDialogWidth() { return 380; }
    static int toastPadding() { return 14; }
    static int toastMargin() { return 28; }
    static int dropPaddingH() { return 48; }
    static int dropPaddingV() { return 36; }
    static int fieldCaptionIndent() { return 14; }
    static int pillPaddingVertical() { return 3; }
    static int menuRowHeight() { return 38; }
    // An icon of iconSmall, 18 pixels, centred in a slot of this width has 4 free on each side;
    // one of iconXLarge, 24, has only 1.
    static int menuSlotWidth() { return 26; }
    static int menuMinWidth() { return 160; }
    static int menuRadius() { return 12; }
    // A menu that opens above its trigger leaves this much room below it.
    static int menuShift() { return 12; }

    // The scale is qreal because two of its steps, 12.5 and 14.5, fall between whole pixels. The
    // sizes rise strictly in the order listed, from 12 to 26, so a step that is changed should
    // stay between its neighbours for the names to keep their meaning.
    static qreal fontCaption() { return 12; }
    static qreal fontLabel() { return 12.5; }
    static qreal fontSmall() { return 13; }
    static qreal fontBody() { return 14; }
    static qreal fontButton() { return 14.5; }
    static qreal fontLarge() { return 15; }
    static qreal fontSubtitle() { return 16; }
    static qreal fontTitle() { return 18; }
    static qreal fontTitleLarge() { return 22; }
    static qreal fontHeadline() { return 24; }
    static qreal fontDisplay() { return 26; }

    // Also strictly rising. The first five go up by 2, from 16 to 24, and the larger ones follow
    // in wider and uneven steps up to 72, so a size cannot be worked out from its place in the
    // list.
    static int iconXSmall() { return 16; }
    static int iconSmall() { return 18; }
    static int iconMedium() { return 20; }
    static int iconLarge() { return 22; }
    static int iconXLarge() { return 24; }
    static int iconDisplay() { return 32; }
    static int iconBanner() { return 34; }
    static int iconStatus() { return 40; }
    static int iconSymbol() { return 56; }
    static int iconHero() { return 72; }

    // The steps are 2 apart up to spacingLarge, then 4 apart up to spacingHuge, and the last one
    // jumps by 8 to 32. All are even, so half a step, such as a gap split between two neighbours,
    // is still a whole number of pixels.
    static int spacingTiny() { return 2; }
    static int spacingXSmall() { return 4; }
    static int spacingSmall() { return 6; }
    // The name without a suffix is the middle of the scale, with three smaller steps before it and
    // six larger ones after.
    static int spacing() { return 8; }
    static int spacingMedium() { return 10; }
    static int spacingLarge() { return 12; }
    static int spacingXLarge() { return 16; }
    static int spacingXXLarge() { return 20; }
    static int spacingHuge() { return 24; }
    static int spacingPage() { return 32; }

    // Its property is CONSTANT, so QML takes the answer as valid for the whole run and will not
    // notice a font installed later.
    static QString captionFont();

    // Colour helpers for the few per-item colours (swatches, overlays).
    Q_INVOKABLE QColor mix(const QColor &a, const QColor &b, double t) const { return Accent::lerp(a, b, t); }
    // A function does not notify by itself, but a binding such as Theme.alpha(Theme.accent, 0.5)
    // still follows the theme, because reading Theme.accent inside it registers colorsChanged. The
    // same holds for mix(). A colour saved in a variable first and passed in later would not be
    // followed.
    Q_INVOKABLE QColor alpha(const QColor &c, double opacity) const
    {
        return Accent::withOpacity(c, opacity);
    }

signals:
    // Carries no value: receivers read the getters again, so m_now has to be updated before this
    // is emitted. It also notifies for animating.
    void colorsChanged();
    // Separate from colorsChanged so that a binding that reads only dark does not run again with
    // each change of colour.
    void darkChanged();

private:
    // Private, so code outside the class cannot move the colours by itself and goes through
    // setSource.
    void step(double t);

    // Unlike the two sets below, this one has no accessor.
    ThemeColors m_from;
    ThemeColors m_to;
    // The only set the colour getters read. A change to m_from or m_to stays invisible to them
    // until m_now follows, and QML learns of it only once colorsChanged is emitted.
    ThemeColors m_now;
    // Starts true to agree with the dark default that a theme without settings has until
    // setSource.
    bool m_dark = true;
    // Starts false, so that the first colours can appear at once: there is nothing on screen yet
    // to glide from.
    bool m_shown = false;
    // Null until an animation is assigned, so test it before use. As a raw pointer it frees
    // nothing when the theme goes; the animation's lifetime has to be settled by a QObject parent
    // or by the destructor.
    QVariantAnimation *m_animation = nullptr;
};

/*
 * Offers the suite's colours and sizes to QML as read-only properties of a singleton. The theme
 * colours are worked out from one cached flag at each read and share one notify signal, so a
 * single emission refreshes them together. The remaining values are constants that do not depend
 * on the object.
 */
#pragma once

#include "kavro_export.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Pointers are all this header needs of these types, so their headers stay out of it.
class QJSEngine;
class QQmlEngine;
class Settings;

// The suite's own look, shared by the apps button, the suite page and the update dialog: the KAVRO
// red whatever the accent, and the page's dark or light colours following the dark setting.
class KAVRO_APP_EXPORT SuiteStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY darkChanged)
    Q_PROPERTY(QColor rowTile READ rowTile NOTIFY darkChanged)
    Q_PROPERTY(QColor name READ name NOTIFY darkChanged)
    Q_PROPERTY(QColor description READ description NOTIFY darkChanged)

    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor redDeep READ redDeep CONSTANT)
    Q_PROPERTY(QColor veil READ veil CONSTANT)
    Q_PROPERTY(QColor glow READ glow CONSTANT)
    Q_PROPERTY(QColor glowHovered READ glowHovered CONSTANT)
    Q_PROPERTY(QColor subtitle READ subtitle CONSTANT)

    Q_PROPERTY(int buttonRadius READ buttonRadius CONSTANT)
    Q_PROPERTY(int glowBlur READ glowBlur CONSTANT)
    Q_PROPERTY(int glowBlurHovered READ glowBlurHovered CONSTANT)
    Q_PROPERTY(qreal hoverScale READ hoverScale CONSTANT)
    Q_PROPERTY(int hoverAnimation READ hoverAnimation CONSTANT)
    Q_PROPERTY(int pageMaxWidth READ pageMaxWidth CONSTANT)
    Q_PROPERTY(int pageInset READ pageInset CONSTANT)
    Q_PROPERTY(int pageRadius READ pageRadius CONSTANT)
    Q_PROPERTY(int rowSpacing READ rowSpacing CONSTANT)
    Q_PROPERTY(int rowRadius READ rowRadius CONSTANT)
    Q_PROPERTY(int rowImage READ rowImage CONSTANT)
    Q_PROPERTY(int actionWidth READ actionWidth CONSTANT)
    Q_PROPERTY(int dialogIconSize READ dialogIconSize CONSTANT)

public:
    // Follows the dark setting of `settings` when given; dark otherwise.
    explicit SuiteStyle(Settings *settings, QObject *parent = nullptr);
    // QML calls this factory because the constructor needs an argument. Giving `settings` a
    // default value would make the class default-constructible, and QML would then skip the
    // factory and the shared settings with it. The engine owns the object returned.
    static SuiteStyle *create(QQmlEngine *, QJSEngine *);

    bool dark() const { return m_dark; }
    QColor pageBackground() const { return m_dark ? QColor(0x16, 0x16, 0x1A) : QColor(Qt::white); }
    QColor rowTile() const { return m_dark ? QColor(0x20, 0x20, 0x26) : QColor(0xF6, 0xF6, 0xF8); }
    QColor name() const { return m_dark ? QColor(Qt::white) : QColor(0x1A, 0x1A, 0x1E); }
    QColor description() const { return m_dark ? QColor(255, 255, 255, 179) : QColor(0, 0, 0, 138); }

    // Declared CONSTANT, as are the sizes below: QML reads them without listening for changes, so
    // a value that started to vary would leave bindings stale.
    static QColor red() { return QColor(0xE1, 0x06, 0x00); }
    static QColor redDeep() { return QColor(0x7A, 0x0A, 0x12); }
    // The fourth number is the opacity out of 255: 0.54 × 255 = 137.7, rounded to 138.
    static QColor veil() { return QColor(0, 0, 0, 138); }                 // 54 %
    static QColor glow() { return QColor(0xE1, 0x06, 0x00, 77); }         // 30 %
    static QColor glowHovered() { return QColor(0xE1, 0x06, 0x00, 140); } // 55 %
    static QColor subtitle() { return QColor(255, 255, 255, 179); }       // 70 %

    static int buttonRadius() { return 8; }
    static int glowBlur() { return 10; }
    static int glowBlurHovered() { return 18; }
    static qreal hoverScale() { return 1.03; }
    static int hoverAnimation() { return 140; }
    static int pageMaxWidth() { return 820; }
    static int pageInset() { return 32; }
    static int pageRadius() { return 14; }
    static int rowSpacing() { return 10; }
    static int rowRadius() { return 10; }
    static int rowImage() { return 54; }
    static int actionWidth() { return 150; }
    static int dialogIconSize() { return 34; }

signals:
    // To be emitted after m_dark is updated, since bindings call the getters again during the
    // emission.
    void darkChanged();

private:
    // The last value announced, kept here so that the settings handler can tell a real switch from
    // a change of another preference.
    bool m_dark = true;
};

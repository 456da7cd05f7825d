/*
 * Expands one macro table of icons into several matching forms: constant QML properties and static
 * getters of the same names in the class, and an array of records behind entries(). To draw an
 * icon, a screen needs two things from here, the one-character string of its getter and the font
 * family of a style the table lists for it. The families come from QFontDatabase on first use, so
 * a QGuiApplication has to exist by then, whereas the getters and entries() need no font at all.
 */
#pragma once

#include "kavro_export.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <span>

// Every Material Icons code point the screens draw, named once, with the styles it is drawn in.
// Some controls carry their state only through the style (push_pin filled or outlined,
// closed_caption versus closed_caption_off outlined), so all three fonts ship in the resources.
// One line per icon: QML name, code point, styles.
// clang-format off
#define KAVRO_ICONS(X)                                         \
    /* title bar and side column */                            \
    X(palette, 0xe40a, Regular)                                \
    X(lightMode, 0xe518, Regular)                              \
    X(darkMode, 0xe51c, Regular)                               \
    X(settings, 0xe8b8, Regular)                               \
    X(home, 0xe88a, Regular)                                   \
    X(folderOpen, 0xe2c8, Regular)                             \
    X(chevronLeft, 0xe5cb, Regular)                            \
    X(chevronRight, 0xe5cc, Regular)                           \
    X(check, 0xe5ca, Regular | Round)                          \
    /* home page, its cards and tiles, the suite page */       \
    X(fileDownload, 0xe2c4, Regular)                           \
    X(folder, 0xe2c7, Regular)                                 \
    X(link, 0xe157, Regular | Round)                           \
    X(playCircle, 0xe1c4, Regular)                             \
    X(playCircleFilled, 0xe038, Regular | Round)               \
    X(libraryMusic, 0xe030, Regular)                           \
    X(desktopWindows, 0xe30c, Regular)                         \
    X(history, 0xe889, Regular)                                \
    X(deleteSweep, 0xe16c, Regular)                            \
    X(moreVert, 0xe5d4, Regular)                               \
    X(apps, 0xe5c3, Regular)                                   \
    X(schedule, 0xe8b5, Regular)                               \
    X(systemUpdateAlt, 0xe8d7, Regular)                        \
    /* media kinds: home cards and queue rows */               \
    X(language, 0xe894, Regular | Round)                       \
    X(musicNote, 0xe405, Regular | Round)                      \
    X(movie, 0xe02c, Regular | Outlined)                       \
    X(queueMusic, 0xe03d, Regular | Round)                     \
    /* player: control bar, on-screen display, overlays */     \
    X(playArrow, 0xe037, Regular | Round)                      \
    X(pause, 0xe034, Round)                                    \
    X(skipPrevious, 0xe045, Round)                             \
    X(skipNext, 0xe044, Round)                                 \
    X(replay10, 0xe059, Round)                                 \
    X(forward10, 0xe056, Round)                                \
    X(fastRewind, 0xe020, Round)                               \
    X(fastForward, 0xe01f, Round)                              \
    X(volumeUp, 0xe050, Round)                                 \
    X(volumeDown, 0xe04d, Round)                               \
    X(volumeOff, 0xe04f, Round)                                \
    X(speed, 0xe9e4, Round)                                    \
    X(closedCaption, 0xe01c, Round)                            \
    X(closedCaptionOff, 0xe996, Outlined)                      \
    X(translate, 0xe8e2, Round)                                \
    X(photoCamera, 0xe412, Outlined)                           \
    X(fitScreen, 0xea10, Round)                                \
    X(cropFree, 0xe3c2, Round)                                 \
    X(aspectRatio, 0xe85b, Round)                              \
    X(pushPin, 0xf10d, Round | Outlined)                       \
    X(playlistPlay, 0xe05f, Round)                             \
    X(fullscreen, 0xe5d0, Round)                               \
    X(fullscreenExit, 0xe5d1, Round)                           \
    X(moreHoriz, 0xe5d3, Round)                                \
    X(closeFullscreen, 0xf1cf, Round)                          \
    X(errorOutline, 0xe001, Round)                             \
    X(toc, 0xe8de, Round)                                      \
    X(bookmark, 0xe866, Round)                                 \
    X(navigateNext, 0xe409, Round)                             \
    X(navigateBefore, 0xe408, Round)                           \
    X(subtitles, 0xe048, Round)                                \
    X(avTimer, 0xe01b, Round)                                  \
    X(keyboard, 0xe312, Regular | Round)                       \
    X(removeCircleOutline, 0xe15d, Round)                      \
    X(addCircleOutline, 0xe148, Round)                         \
    X(replay, 0xe042, Round)                                   \
    /* queue panel and menus */                                \
    X(close, 0xe5cd, Regular | Round)                          \
    X(add, 0xe145, Regular | Round)                            \
    X(shuffle, 0xe043, Round)                                  \
    X(repeat, 0xe040, Round)                                   \
    X(repeatOne, 0xe041, Round)                                \
    X(save, 0xe161, Outlined)                                  \
    X(playlistRemove, 0xeb80, Round)                           \
    X(edit, 0xe3c9, Round)                                     \
    X(saveAlt, 0xe171, Round)                                  \
    X(deleteOutline, 0xe92e, Round)                            \
    X(graphicEq, 0xe1b8, Round)
// clang-format on

class KAVRO_APP_EXPORT Icons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The font families, loaded from the resources on first use.
    Q_PROPERTY(QString regular READ regular CONSTANT)
    Q_PROPERTY(QString round READ round CONSTANT)
    Q_PROPERTY(QString outlined READ outlined CONSTANT)

#define KAVRO_ICON_PROPERTY(name, code, styles) Q_PROPERTY(QString name READ name CONSTANT)
    KAVRO_ICONS(KAVRO_ICON_PROPERTY)
#undef KAVRO_ICON_PROPERTY

public:
    // The values are separate bits so that a table row can combine them: Regular | Round is 3 and
    // Round | Outlined is 6. family() expects exactly one of them; a combination such as 3 matches
    // no case of its switch and yields an empty string.
    enum Style { Regular = 1, Round = 2, Outlined = 4 };

    // One table row as plain data, for code that has to walk through the icons instead of naming
    // them. entries() builds the array at compile time from the same macro, so a new row shows up
    // there without a second edit.
    struct Entry
    {
        // The row's name turned into a string literal by the macro, for example "playArrow". It
        // lives as long as the program and must not be freed.
        const char *name;
        // A single UTF-16 unit, so a code above 0xffff would lose its upper bits in the cast. The
        // table's codes run from 0xe001 to 0xf1cf, inside Unicode's private use area, which is why
        // they mean nothing in an ordinary text font.
        char16_t code;
        // Style bits joined with |, held as int because a combination is not itself an enumerator.
        // Test it with &: movie holds 1 | 4 = 5, so styles & Outlined gives 4 and styles & Round
        // gives 0.
        int styles;
    };

    // The default argument makes the class default-constructible, which is how QML builds this
    // singleton, as it has no create(). C++ needs no instance, because the getters are static.
    explicit Icons(QObject *parent = nullptr) : QObject(parent) {}

    // Each of the three family getters loads its font on the first call and keeps the resulting
    // name in a function-local static. Later calls only copy the string, and a load that failed is
    // not tried again during the run.
    static QString regular();
    static QString round();
    static QString outlined();
    // The family of one style.
    static QString family(Style style);

    // Every named icon, in the order above.
    static std::span<const Entry> entries();

// Makes the getter that the READ clause of the same-named property refers to. The code becomes a
// string of one QChar: playArrow() returns just U+E037. The styles argument is ignored here, so
// the string says nothing about which font to draw it in.
#define KAVRO_ICON_GETTER(name, code, styles)                                                                \
    static QString name()                                                                                    \
    {                                                                                                        \
        return QString(QChar(char16_t(code)));                                                               \
    }
    // A row's name has to be a valid C++ identifier and must differ from the other rows and from
    // regular, round and outlined: a second function with the same signature would not compile.
    KAVRO_ICONS(KAVRO_ICON_GETTER)
#undef KAVRO_ICON_GETTER
};

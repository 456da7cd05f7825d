#pragma once
// Chapters of the current item as the engine lists them (chapter-list), and where the chapter keys
// go from a position: the next chapter's start, or past the last one the next item; the start of
// the current chapter when more than 2 s into it, else the previous chapter, or before the first
// one the queue's own previous step.

#include <QList>
#include <QString>
#include <QVariantList>

namespace chapters {

// Within this many seconds of a chapter's start, "previous" goes to the chapter before it.
inline constexpr double restartWindow = 2.0;

struct Chapter
{
    double time = 0; // seconds from the start of the item
    QString title;   // empty when the file names none
    bool operator==(const Chapter &) const = default;
};

// The engine's list ({time, title} maps) in time order; entries without a usable time are dropped.
QList<Chapter> fromEngine(const QVariantList &list);
// And back, for QML and the player's state: {time, title} maps.
QVariantList toVariant(const QList<Chapter> &list);

// The chapter playing at position: the last one started at or before it, -1 before the first.
int indexAt(const QList<Chapter> &list, double position);

struct Jump
{
    enum Kind {
        Chapter,      // seek to the start of `chapter`
        NextItem,     // the queue's next item (also what N does without chapters)
        PreviousItem, // the queue's previous step (also what P does without chapters)
    } kind = NextItem;
    int chapter = -1;
    bool operator==(const Jump &) const = default;
};

Jump next(const QList<Chapter> &list, double position);
Jump previous(const QList<Chapter> &list, double position);

// The chapter's own title, or "Chapitre 3 / 12" / "Chapter 3 / 12" (index counted from 0).
QString label(const QList<Chapter> &list, int index);

} // namespace chapters

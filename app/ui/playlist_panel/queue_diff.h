#pragma once
// The change between two states of the play queue as list-model operations, so a list view keeps
// its rows, scroll position and any drag under way. The controller changes its queue one operation
// at a time (append, move, remove, keep one); those come out as that one operation. Anything else
// (a new queue, a merge that sorts) is a reset.

#include "kavro_export.h"

#include <QList>
#include <QStringList>

struct QueueEdit
{
    enum class Kind { Insert, Remove, Move, Reset };
    Kind kind = Kind::Reset;
    // Insert: rows first..first+count-1 of the new list. Remove: rows first..first+count-1.
    // Move: the row at first goes to position to (counted after it is taken out).
    int first = 0;
    int count = 0;
    int to = 0;

    friend bool operator==(const QueueEdit &, const QueueEdit &) = default;
};

// The edits that turn before into after, each counted on the list the previous ones left. Empty
// when they are equal.
KAVRO_APP_EXPORT QList<QueueEdit> queueEdits(const QStringList &before, const QStringList &after);

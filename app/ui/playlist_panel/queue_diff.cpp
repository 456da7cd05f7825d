#include "queue_diff.h"

#include <algorithm>

namespace {

using Kind = QueueEdit::Kind;

bool equalRange(const QStringList &a, qsizetype aFirst, const QStringList &b, qsizetype bFirst, qsizetype n)
{
    for (qsizetype k = 0; k < n; ++k) {
        if (a.at(aFirst + k) != b.at(bFirst + k))
            return false;
    }
    return true;
}

// The rows of longer[first, first+n) left out when shorter[first, first+m) is read as a subsequence
// of it (earliest match), as runs from the back so each run's rows are still where they were.
// False when shorter is not a subsequence.
bool missingRuns(const QStringList &longer, const QStringList &shorter, qsizetype first, qsizetype n,
                 qsizetype m, Kind kind, QList<QueueEdit> &edits)
{
    QList<QueueEdit> runs;
    qsizetype j = 0;
    qsizetype runStart = -1;
    for (qsizetype i = 0; i < n; ++i) {
        if (j < m && longer.at(first + i) == shorter.at(first + j)) {
            ++j;
            if (runStart >= 0) {
                runs.append({kind, int(first + runStart), int(i - runStart), 0});
                runStart = -1;
            }
        } else if (runStart < 0) {
            runStart = i;
        }
    }
    if (j < m)
        return false;
    if (runStart >= 0)
        runs.append({kind, int(first + runStart), int(n - runStart), 0});
    // Removals back to front, so earlier rows keep their numbers; insertions front to back, each
    // at its place in the new list.
    if (kind == Kind::Remove)
        std::reverse(runs.begin(), runs.end());
    edits += runs;
    return true;
}

} // namespace

QList<QueueEdit> queueEdits(const QStringList &before, const QStringList &after)
{
    const qsizetype n = before.size();
    const qsizetype m = after.size();
    qsizetype prefix = 0;
    while (prefix < n && prefix < m && before.at(prefix) == after.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix &&
           before.at(n - 1 - suffix) == after.at(m - 1 - suffix))
        ++suffix;
    const qsizetype oldMid = n - prefix - suffix;
    const qsizetype newMid = m - prefix - suffix;
    if (oldMid == 0 && newMid == 0)
        return {};
    if (oldMid == 0)
        return {{Kind::Insert, int(prefix), int(newMid), 0}};
    if (newMid == 0)
        return {{Kind::Remove, int(prefix), int(oldMid), 0}};

    // One row moved: the differing middle is the same rows turned by one place.
    if (oldMid == newMid && oldMid >= 2) {
        const qsizetype last = prefix + oldMid - 1;
        if (before.at(prefix) == after.at(last) && equalRange(before, prefix + 1, after, prefix, oldMid - 1))
            return {{Kind::Move, int(prefix), 1, int(last)}};
        if (before.at(last) == after.at(prefix) && equalRange(before, prefix, after, prefix + 1, oldMid - 1))
            return {{Kind::Move, int(last), 1, int(prefix)}};
    }

    QList<QueueEdit> edits;
    if (newMid < oldMid && missingRuns(before, after, prefix, oldMid, newMid, Kind::Remove, edits))
        return edits;
    if (oldMid < newMid && missingRuns(after, before, prefix, newMid, oldMid, Kind::Insert, edits))
        return edits;
    return {{Kind::Reset, 0, int(m), 0}};
}

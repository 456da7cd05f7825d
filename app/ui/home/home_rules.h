#pragma once

// The home page's decisions as pure functions: the second line of a recent card, the grids' column
// counts and cell widths, the file-count wording of a playlist card, and the export's file names.

#include "kavro_export.h"

#include <QList>

#include <QString>
#include <QStringList>

#include <functional>

struct HistoryEntry;

namespace homerules {

// The gap between cards and between tiles, in both directions.
constexpr double gridGap() { return 12; }
// The height of a card (recent item, playlist): the grids' rows.
constexpr double cardHeight()
{
    return 70;
}

// Card grids: floor(width / 300) columns, at least 1 and at most 4.
KAVRO_APP_EXPORT int cardColumns(double width);
// Quick-access tiles: 4 columns above 700, otherwise 2.
KAVRO_APP_EXPORT int tileColumns(double width);
// The width of one cell when `columns` cells share `width`, `gap` apart.
KAVRO_APP_EXPORT double cellWidth(double width, int columns, double gap = gridGap());

// A grid of `count` cells in rows of `columns`, each row `rowHeight` high and `gap` apart: its
// height, and the cells that lie between `top` and `bottom` (in the grid's own coordinates), with
// one more row above and below so that a scroll never shows a hole. Only those cells are made, so
// a grid of 20 000 playlists costs what the rows on screen cost.
KAVRO_APP_EXPORT double gridHeight(int count, int columns, double rowHeight, double gap = gridGap());
struct CellRange
{
    int first = 0;
    int last = -1; // below first: none
    bool operator==(const CellRange &) const = default;
};
KAVRO_APP_EXPORT CellRange shownCells(int count, int columns, double rowHeight, double top, double bottom,
                                      double gap = gridGap());

// The second line of a recent card: "File not found", "Finished", "3:20 left", "Link", the
// duration, or nothing, first match wins. `missing` is a local file that no longer exists.
KAVRO_APP_EXPORT QString recentDetail(const HistoryEntry &entry, bool missing);

// "0 file", "1 file", "2 files" (French alike).
KAVRO_APP_EXPORT QString fileCount(qsizetype count);

// The file name the export suggests: the name with every character a file name cannot hold on
// Windows (\ / : * ? " < > |) replaced by "_", then ".m3u8".
KAVRO_APP_EXPORT QString exportFileName(const QString &playlistName);
// Where the export writes: the chosen path, with ".m3u8" added unless its extension is already
// m3u8 or m3u, in any case.
KAVRO_APP_EXPORT QString exportTarget(const QString &chosenPath);

// The items that can be played now, in order: every link, and the local files that exist.
KAVRO_APP_EXPORT QStringList playable(const QStringList &items,
                                      const std::function<bool(const QString &)> &fileExists);

// A row of pieces wrapped into lines no wider than `available` (at least one piece per line), `gap`
// apart: the number of pieces on each line, in order.
KAVRO_APP_EXPORT QList<int> wrapLines(const QList<double> &widths, double available, double gap);

} // namespace homerules

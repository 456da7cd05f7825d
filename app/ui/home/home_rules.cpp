/*
 * Computes the home page's layout numbers and texts from the arguments alone, apart from the
 * interface language that i18n::tr applies. The column counts are meant to be passed on to
 * cellWidth, gridHeight and shownCells. The last two round the row count up in the same way, so
 * they agree on where a grid ends.
 */
#include "home_rules.h"

#include "history.h"
#include "library.h"
#include "settings.h"

#include <algorithm>
#include <cmath>

namespace homerules {

int cardColumns(double width)
{
    const double n = std::floor(width / 300);
    // Clamped before the cast, so a huge width cannot overflow the int. 200 gives 1, 950 gives 3
    // and 1500 gives 4.
    return int(std::clamp(n, 1.0, 4.0));
}

int tileColumns(double width)
{
    return width > 700 ? 4 : 2;
}

double cellWidth(double width, int columns, double gap)
{
    columns = std::max(columns, 1);
    // There is one gap fewer than there are columns: 636 wide with 3 columns and a gap of 12 gives
    // (636 - 24) / 3 = 204. A width smaller than the gaps gives 0, not a negative size.
    return std::max(0.0, (width - gap * (columns - 1)) / columns);
}

double gridHeight(int count, int columns, double rowHeight, double gap)
{
    if (count <= 0)
        return 0;
    // Rounds up so that a partly filled row counts: 10 cells in 4 columns make 3 rows, which at
    // height 70 and gap 12 come to 234.
    const int rows = (count + std::max(columns, 1) - 1) / std::max(columns, 1);
    return rows * rowHeight + (rows - 1) * gap;
}

CellRange shownCells(int count, int columns, double rowHeight, double top, double bottom, double gap)
{
    columns = std::max(columns, 1);
    const double pitch = rowHeight + gap;
    if (count <= 0 || pitch <= 0 || bottom <= top || !std::isfinite(top) || !std::isfinite(bottom))
        return {};
    const int rows = (count + columns - 1) / columns;
    // The rows from the one at the top to the one at the bottom, and one more on either side.
    const double firstRow = std::floor(top / pitch) - 1;
    const double lastRow = std::floor(bottom / pitch) + 1;
    // Still compared as doubles: a position far outside the grid returns here, before the casts to
    // int.
    if (lastRow < 0 || firstRow >= rows)
        return {};
    const int first = int(std::max(0.0, firstRow));
    const int last = int(std::min(double(rows - 1), lastRow));
    // With 10 cells in 4 columns, a pitch of 82, top 0 and bottom 100, the rows are 0 to 2. The
    // last row would end at cell 11, so it is cut to 9.
    return {first * columns, std::min(count - 1, (last + 1) * columns - 1)};
}

QString recentDetail(const HistoryEntry &entry, bool missing)
{
    if (missing)
        return i18n::tr(QStringLiteral("Fichier introuvable"), QStringLiteral("File not found"));
    const double progress = entry.progress();
    if (progress > 0.95)
        return i18n::tr(QStringLiteral("Terminé"), QStringLiteral("Finished"));
    if (progress > 0.01) {
        // A position past the duration shows as zero time left.
        const QString left = fmtDuration(std::max<qint64>(0, entry.duration - entry.position));
        return i18n::tr(QStringLiteral("Reste ") + left, left + QStringLiteral(" left"));
    }
    if (entry.duration <= 0)
        return library::isUrl(entry.path) ? i18n::tr(QStringLiteral("Lien"), QStringLiteral("Link")) : QString();
    return fmtDuration(entry.duration);
}

QString fileCount(qsizetype count)
{
    const QString n = QString::number(count);
    if (count <= 1)
        return i18n::tr(n + QStringLiteral(" fichier"), n + QStringLiteral(" file"));
    return i18n::tr(n + QStringLiteral(" fichiers"), n + QStringLiteral(" files"));
}

QString exportFileName(const QString &playlistName)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString name = playlistName;
    for (QChar &c : name) {
        if (forbidden.contains(c))
            c = u'_';
    }
    return name + QStringLiteral(".m3u8");
}

QString exportTarget(const QString &chosenPath)
{
    const QString ext = library::extOf(chosenPath);
    if (ext == u"m3u8" || ext == u"m3u")
        return chosenPath;
    return chosenPath + QStringLiteral(".m3u8");
}

QStringList playable(const QStringList &items, const std::function<bool(const QString &)> &fileExists)
{
    QStringList kept;
    for (const QString &item : items) {
        if (library::isUrl(item) || fileExists(item))
            kept.append(item);
    }
    return kept;
}

QList<int> wrapLines(const QList<double> &widths, double available, double gap)
{
    QList<int> lines;
    double used = 0;
    for (const double width : widths) {
        // The first piece of a line is not tested, so one wider than the line still gets a place.
        // Widths 50, 40 and 30 in 100 with a gap of 5 use 95 for two pieces, then wrap: 2, 1.
        if (!lines.isEmpty() && lines.last() > 0 && used + gap + width <= available) {
            ++lines.last();
            used += gap + width;
        } else {
            lines.append(1);
            used = width;
        }
    }
    return lines;
}

} // namespace homerules

/*
 * Turns the key map's rows into the lists the keyboard help shows. build() makes one section per
 * group, and columns() calls it again and cuts the result into side-by-side runs. No content is
 * stored, only the column count, so each read follows the current language and changed() is enough
 * to refresh the panel.
 */
#include "keyboard_help.h"

#include "player_keys.h"
#include "settings.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <optional>

KeyboardHelp::KeyboardHelp(QObject *parent) : QObject(parent)
{
    // Every text follows the language.
    connect(Settings::instance(), &Settings::changed, this, &KeyboardHelp::changed);
}

// The table is walked once per group, so a group's rows keep their table order. A group missing
// from the list below would leave its rows out of the help.
QVariantList KeyboardHelp::build()
{
    using playerkeys::Group;
    QVariantList out;
    for (const Group group :
         {Group::Playback, Group::Picture, Group::SoundAndSubtitles, Group::Queue, Group::Window}) {
        QVariantList rows;
        for (const playerkeys::Row &row : playerkeys::rows()) {
            if (row.group != group)
                continue;
            rows.append(QVariantMap{{QStringLiteral("id"), row.id},
                                    {QStringLiteral("keys"), playerkeys::keyNames(row)},
                                    {QStringLiteral("text"), playerkeys::text(row)}});
        }
        out.append(QVariantMap{{QStringLiteral("title"), playerkeys::groupName(group)},
                               {QStringLiteral("rows"), rows}});
    }
    return out;
}

void KeyboardHelp::setColumnCount(int count)
{
    if (count == m_columnCount)
        return;
    m_columnCount = count;
    emit changed();
}

int KeyboardHelp::columnCountFor(double width)
{
    // Converting NaN or infinity to int is undefined, so those give one column before the
    // division.
    if (!std::isfinite(width))
        return 1;
    // The division truncates: 299 gives 0, raised to 1; 899 gives 2; 900 gives 3.
    return std::clamp(int(width / 300), 1, 3);
}

QVariantList KeyboardHelp::columns(int count)
{
    const QVariantList all = build();
    const int n = int(all.size());
    count = std::clamp(count, 1, std::max(1, n));
    QList<double> heights;
    for (const QVariant &section : all)
        heights.append(1.5 + double(section.toMap().value(QStringLiteral("rows")).toList().size()));

    // Every way of cutting the sections into `count` runs, in order (five sections: a handful).
    QList<int> best;
    std::optional<double> bestTallest;
    const auto tryCuts = [&](auto &self, QList<int> cuts, int from) -> void {
        if (int(cuts.size()) == count - 1) {
            double tallest = 0;
            int start = 0;
            for (int k = 0; k <= int(cuts.size()); ++k) {
                const int end = k < int(cuts.size()) ? cuts[k] : n;
                double h = 0;
                for (int i = start; i < end; ++i)
                    h += heights[i];
                tallest = std::max(tallest, h);
                start = end;
            }
            // Strictly less, so the first of equal cuts stays: with heights 19.5, 3.5, 8.5, 7.5
            // and 5.5 in three columns, cuts {1, 3} and {1, 4} both reach 19.5 and {1, 3} wins.
            if (!bestTallest || tallest < *bestTallest) {
                best = cuts;
                bestTallest = tallest;
            }
            return;
        }
        // Cuts start at 1 and only rise, so no column is empty.
        for (int at = from; at < n; ++at) {
            cuts.append(at);
            self(self, cuts, at + 1);
            cuts.removeLast();
        }
    };
    tryCuts(tryCuts, {}, 1);

    QVariantList out;
    int start = 0;
    for (int k = 0; k <= int(best.size()); ++k) {
        const int end = k < int(best.size()) ? best[k] : n;
        // Wrapped in a QVariant so the run is added as one column; a bare list would be joined to
        // out.
        out.append(QVariant(all.mid(start, end - start)));
        start = end;
    }
    return out;
}

QString KeyboardHelp::title() const
{
    return i18n::tr(QStringLiteral("Raccourcis clavier"), QStringLiteral("Keyboard shortcuts"));
}

QString KeyboardHelp::closeTip() const
{
    return i18n::tr(QStringLiteral("Fermer (Échap)"), QStringLiteral("Close (Esc)"));
}

/*
 * Turns the engine's chapter maps into a time-ordered list and works out from it where the chapter
 * keys lead. next() and previous() both place the position with indexAt() and only return a Jump;
 * nothing here seeks.
 */
#include "chapters.h"

#include "settings.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace chapters {

QList<Chapter> fromEngine(const QVariantList &list)
{
    QList<Chapter> out;
    for (const QVariant &v : list) {
        const QVariantMap m = v.toMap();
        bool ok = false;
        // A missing or non-numeric time leaves ok false, so the entry is skipped.
        const double time = m.value(QStringLiteral("time")).toDouble(&ok);
        if (!ok || !std::isfinite(time))
            continue;
        QString title = m.value(QStringLiteral("title")).toString().trimmed();
        // libmpv's Matroska reader names an untitled chapter so; it is no title in any language.
        if (title == QLatin1String("(unnamed)"))
            title.clear();
        out.append(Chapter{std::max(0.0, time), title});
    }
    // Stable, so chapters with equal times keep the engine's order; indexAt() then picks the last
    // of them.
    std::stable_sort(out.begin(), out.end(),
                     [](const Chapter &a, const Chapter &b) { return a.time < b.time; });
    return out;
}

QVariantList toVariant(const QList<Chapter> &list)
{
    QVariantList out;
    for (const Chapter &c : list)
        out.append(QVariantMap{{QStringLiteral("time"), c.time}, {QStringLiteral("title"), c.title}});
    return out;
}

int indexAt(const QList<Chapter> &list, double position)
{
    int at = -1;
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].time <= position)
            at = i;
    }
    return at;
}

Jump next(const QList<Chapter> &list, double position)
{
    const int at = indexAt(list, position);
    // Before the first chapter at is -1, so this leads to chapter 0; an empty list falls through
    // to the next item.
    if (at + 1 < list.size())
        return Jump{Jump::Chapter, at + 1};
    return Jump{Jump::NextItem};
}

Jump previous(const QList<Chapter> &list, double position)
{
    const int at = indexAt(list, position);
    if (at < 0)
        return Jump{Jump::PreviousItem};
    // With chapters at 0 and 60, position 63 restarts the second, while 61 goes back to the first.
    if (position - list[at].time > restartWindow)
        return Jump{Jump::Chapter, at};
    if (at > 0)
        return Jump{Jump::Chapter, at - 1};
    return Jump{Jump::PreviousItem};
}

QString label(const QList<Chapter> &list, int index)
{
    // The -1 that indexAt() gives before the first chapter ends here as an empty label.
    if (index < 0 || index >= list.size())
        return {};
    if (!list[index].title.isEmpty())
        return list[index].title;
    const QString count = QString::number(index + 1) + QStringLiteral(" / ") + QString::number(list.size());
    return i18n::tr(QStringLiteral("Chapitre "), QStringLiteral("Chapter ")) + count;
}

} // namespace chapters

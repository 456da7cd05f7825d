#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The visible top-level windows of a process on the test display, by xdotool. A search walks the
// whole window tree; when any window of the display goes away during the walk, the search stops
// with an X error (BadWindow) and prints nothing, as if the process had no window. Such a search is
// run again; a search that ends cleanly is the answer, empty or not.
inline QStringList visibleWindowsOf(qint64 pid)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                      QString::number(pid)});
        search.waitForFinished(10000);
        if (search.readAllStandardError().contains("X Error"))
            continue;
        return QString::fromUtf8(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    return {};
}

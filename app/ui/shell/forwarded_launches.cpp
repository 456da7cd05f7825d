#include "forwarded_launches.h"

#include "library.h"
#include "settings.h"

#include <QFileInfo>

ForwardedLaunches::ForwardedLaunches(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(debounceMs);
    connect(&m_timer, &QTimer::timeout, this, &ForwardedLaunches::fire);
}

void ForwardedLaunches::deliver(const QStringList &args)
{
    for (const QString &arg : args) {
        if (arg == QLatin1String("--add")) {
            m_add = true;
            continue;
        }
        if (m_pending.contains(arg))
            continue;
        if (arg.isEmpty())
            continue;
        // A name too long to name anything goes on too: opening it says so.
        if (library::isUrl(arg) || QFileInfo::exists(arg) || !library::fitsLimits(arg))
            m_pending.append(arg);
    }
    // A lone "--add" keeps its flag for the next batch without starting the timer.
    if (m_pending.isEmpty())
        return;
    m_timer.start();
}

void ForwardedLaunches::cancel()
{
    m_timer.stop();
    m_pending.clear();
    m_add = false;
}

void ForwardedLaunches::fire()
{
    QStringList batch = m_pending;
    const bool add = m_add;
    // Cleared before the signal, so a delivery made by a handler starts a new batch.
    m_pending.clear();
    m_add = false;
    if (batch.size() > 1)
        library::sortByName(batch);
    emit batchReady(batch, add);
}

bool ForwardedLaunches::isPlainFile(const QString &path)
{
    if (library::isUrl(path))
        return false;
    // A regular file: a FIFO or a device goes the way of openAll, which leaves it out.
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    return !library::readPlaylist(path).has_value();
}

ForwardedLaunches::Route ForwardedLaunches::route(const QStringList &batch, bool add, const Context &context)
{
    // Tested before the add flag, so an early batch of plain files merges even with "--add".
    if (context.startedWithPaths && context.hasMedia && context.msSinceStart < mergeWindowMs &&
        std::all_of(batch.begin(), batch.end(), &ForwardedLaunches::isPlainFile))
        return Route::Merge;
    if (add && context.hasMedia)
        return Route::Append;
    return Route::Replace;
}

QString ForwardedLaunches::addedText(qsizetype n)
{
    if (n == 1)
        return i18n::tr(QStringLiteral("Ajouté à la liste"), QStringLiteral("Added to the list"));
    const QString count = QString::number(n);
    return i18n::tr(count + QStringLiteral(" fichiers ajoutés à la liste"),
                    count + QStringLiteral(" files added to the list"));
}

#pragma once

// The desktop integration's own worker: one thread, apart from the shared pool, so its child
// processes never hold up a folder scan or a snapshot; owned by the application object, whose end
// waits for work in progress (an import is never cut off half-way).

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace desktop {

// Called on the UI thread.
inline QThreadPool *desktopWorker()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
    }
    return pool;
}

template <typename Work> QFuture<void> runInBackground(Work work)
{
    return QtConcurrent::run(desktopWorker(), std::move(work));
}

} // namespace desktop

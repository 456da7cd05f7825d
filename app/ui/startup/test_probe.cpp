#include "test_probe.h"

#include "player_controller.h"
#include "shell_state.h"
#include "whole_file.h"
#include "window_host.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>

namespace {

// Controls whose place and visibility the file reports: what tests look for and click.
constexpr const char *kItems[] = {"failureCard", "bufferingRing", "playSymbol", "queueRepeat", "captionClose",
                                   "updateDownload", "recentCard_0"};

// Items a Loader made are visual children of their place but not always its QObject children: both
// trees are searched. Most items are in both, so each object is visited once: following both trees
// blindly doubles the work at every level of nesting.
QHash<QString, QQuickItem *> findItems(QObject *root)
{
    QHash<QString, QQuickItem *> found;
    QSet<QObject *> seen;
    QList<QObject *> next{root};
    while (!next.isEmpty()) {
        QObject *object = next.takeLast();
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        auto *item = qobject_cast<QQuickItem *>(object);
        if (item) {
            const QString name = object->objectName();
            for (const char *wanted : kItems)
                if (name == QLatin1String(wanted) && !found.contains(name))
                    found.insert(name, item);
            const QList<QQuickItem *> children = item->childItems();
            for (QQuickItem *child : children)
                next.append(child);
        }
        next.append(object->children());
    }
    return found;
}

QString repeatText(PlayerController::Repeat repeat)
{
    switch (repeat) {
    case PlayerController::Repeat::All:
        return QStringLiteral("all");
    case PlayerController::Repeat::One:
        return QStringLiteral("one");
    case PlayerController::Repeat::Off:
        break;
    }
    return QStringLiteral("off");
}

} // namespace

void TestProbe::startIfAsked(WindowHost &host)
{
    const QString path = qEnvironmentVariable(kVariable);
    if (path.isEmpty() || !host.window())
        return;
    new TestProbe(host.window(), host.root(), path); // a child of the window, gone with it
}

TestProbe::TestProbe(QQuickWindow *window, QQuickItem *root, const QString &path)
    : QObject(window), m_window(window), m_root(root), m_path(path)
{
    if (root)
        if (auto *shell = root->findChild<ShellState *>())
            m_controller = shell->controller();
    m_sinceFrame.start();
    // Timed where the frame is presented, so a stall of either thread counts.
    connect(window, &QQuickWindow::frameSwapped, this, &TestProbe::onFrameSwapped, Qt::DirectConnection);
    connect(&m_redraw, &QTimer::timeout, window, &QQuickWindow::update);
    m_redraw.start(kRedrawMs);
    connect(&m_writer, &QTimer::timeout, this, &TestProbe::write);
    m_writer.start(kWriteMs);
    write();
}

void TestProbe::onFrameSwapped()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QMutexLocker lock(&m_frameLock);
    // The first gap runs from the probe's start: a window that draws nothing at all is a stall too.
    const qint64 gap = m_sinceFrame.restart();
    qint64 &longest = m_gapBySecond[now / 1000];
    longest = std::max(longest, gap);
    while (m_gapBySecond.size() > kSecondsKept)
        m_gapBySecond.erase(m_gapBySecond.begin());
    ++m_frames;
    m_lastFrameMs = now;
}

void TestProbe::write()
{
    QJsonObject state;
    if (m_controller) {
        state.insert(QStringLiteral("queue"), QJsonArray::fromStringList(m_controller->queue()));
        state.insert(QStringLiteral("index"), m_controller->index());
        state.insert(QStringLiteral("error"), m_controller->error());
        state.insert(QStringLiteral("repeat"), repeatText(m_controller->repeat()));
        state.insert(QStringLiteral("playing"), m_controller->playing());
        state.insert(QStringLiteral("position"), m_controller->position());
        state.insert(QStringLiteral("duration"), m_controller->duration());
    }
    QJsonObject items;
    if (m_window) {
        const QHash<QString, QQuickItem *> found = findItems(m_window->contentItem());
        for (const char *name : kItems) {
            QQuickItem *item = found.value(QLatin1String(name));
            if (!item)
                continue;
            const QPointF topLeft = item->mapToScene(QPointF(0, 0));
            items.insert(QLatin1String(name), QJsonObject{{QStringLiteral("visible"), item->isVisible()},
                                                          {QStringLiteral("x"), topLeft.x()},
                                                          {QStringLiteral("y"), topLeft.y()},
                                                          {QStringLiteral("width"), item->width()},
                                                          {QStringLiteral("height"), item->height()}});
        }
    }
    state.insert(QStringLiteral("items"), items);
    {
        QMutexLocker lock(&m_frameLock);
        state.insert(QStringLiteral("frames"), m_frames);
        state.insert(QStringLiteral("lastFrame"), m_lastFrameMs);
        QJsonArray gaps;
        for (auto it = m_gapBySecond.cbegin(); it != m_gapBySecond.cend(); ++it)
            gaps.append(QJsonArray{it.key(), it.value()});
        state.insert(QStringLiteral("gaps"), gaps);
    }
    state.insert(QStringLiteral("written"), QDateTime::currentMSecsSinceEpoch());

    // Not one of the program's data files: no sync of the data to the disk, but readers see the
    // previous or the new text whole, thanks to the rename (one that replaces the file on Windows
    // too, where std::rename fails once the file exists).
    const QString temporary = m_path + QStringLiteral(".tmp");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(QJsonDocument(state).toJson(QJsonDocument::Compact));
    file.close();
    wholefile::renameOver(temporary, m_path);
}

/*
 * Keeps a maximised flag in step with a window service, forwards the caption actions to it, and
 * runs the redraw nudge. The service's signals drive both the flag and the nudge, which goes from
 * scheduleNudge() through nudge() to finishNudge(). A valid m_nudgeBack marks a nudge under way.
 * Without a service the actions do nothing.
 */
#include "window_chrome.h"

#include "window_service.h"

#include <QSize>
#include <QTimer>

#include <utility>

WindowChrome::WindowChrome(QObject *parent) : WindowChrome(WindowService::current(), parent) {}

WindowChrome::WindowChrome(WindowService *service, QObject *parent)
    : QObject(parent), m_nudgeDeadline(new QTimer(this))
{
    m_nudgeDeadline->setSingleShot(true);
    m_nudgeDeadline->setInterval(NudgeStepTimeoutMs);
    connect(m_nudgeDeadline, &QTimer::timeout, this, &WindowChrome::finishNudge);
    setService(service);
}

// Drops the old service's connections, including a pending wait for the grown size, and abandons a
// nudge under way so that its saved size is not applied to the new window.
void WindowChrome::setService(WindowService *service)
{
    if (m_service == service)
        return;
    if (m_service)
        disconnect(m_service, nullptr, this, nullptr);
    m_nudgeDeadline->stop();
    m_nudgeBack = QSize();
    m_service = service;
    if (!m_service)
        return;
    connect(m_service, &WindowService::maximized, this, [this] { setMaximized(true); });
    connect(m_service, &WindowService::unmaximized, this, &WindowChrome::onUnmaximized);
    connect(m_service, &WindowService::restored, this, &WindowChrome::onRestored);
    // The signals report changes only, so the starting state has to be read once.
    setMaximized(m_service->isMaximized());
}

void WindowChrome::minimize()
{
    if (m_service)
        m_service->minimize();
}

void WindowChrome::toggleMaximized()
{
    if (!m_service)
        return;
    if (m_maximized)
        m_service->unmaximize();
    else
        m_service->maximize();
}

void WindowChrome::toggleMaximizedByQuery()
{
    if (!m_service)
        return;
    if (m_service->isMaximized())
        m_service->unmaximize();
    else
        m_service->maximize();
}

void WindowChrome::close()
{
    if (m_service)
        m_service->close();
}

void WindowChrome::startMove()
{
    if (m_service)
        m_service->startSystemMove();
}

void WindowChrome::setMaximized(bool on)
{
    if (on == m_maximized)
        return;
    m_maximized = on;
    emit maximizedChanged();
}

void WindowChrome::onUnmaximized()
{
    setMaximized(false);
    scheduleNudge();
}

// A window that comes back maximised is not nudged. One that comes back normal after having been
// maximised can schedule twice, through here and onUnmaximized(); nudge() ignores the second while
// the first is under way.
void WindowChrome::onRestored()
{
    if (m_service && !m_service->isMaximized())
        scheduleNudge();
}

void WindowChrome::scheduleNudge()
{
    QTimer::singleShot(NudgeDelayMs, this, &WindowChrome::nudge);
}

void WindowChrome::nudge()
{
    // One nudge at a time: a second one would read the grown size as the one to go back to.
    if (!m_service || m_nudgeBack.isValid())
        return;
    m_nudgeBack = m_service->size();
    const QSize grown = m_nudgeBack + QSize(1, 1);
    // Back only once the window has taken the grown size: two requests in a row can reach the
    // display as one, and then nothing is redrawn.
    m_nudgeStep = connect(m_service, &WindowService::sizeChanged, this, [this, grown](const QSize &size) {
        if (size == grown)
            finishNudge();
    });
    // Started before the resize, because the size report may arrive inside setSize();
    // finishNudge() then finds the timer running and stops it.
    m_nudgeDeadline->start();
    m_service->setSize(grown.width(), grown.height());
}

// Reached from the size report or from the deadline. The connection is cut and m_nudgeBack cleared
// before the resize, so the size report this causes cannot start the step again, and a further
// call does nothing.
void WindowChrome::finishNudge()
{
    disconnect(m_nudgeStep);
    m_nudgeDeadline->stop();
    const QSize back = std::exchange(m_nudgeBack, QSize());
    if (m_service && back.isValid())
        m_service->setSize(back.width(), back.height());
}

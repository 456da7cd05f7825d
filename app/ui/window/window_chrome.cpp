#include "window_chrome.h"

#include "window_service.h"

#include <QSize>
#include <QTimer>

WindowChrome::WindowChrome(QObject *parent) : WindowChrome(WindowService::current(), parent) {}

WindowChrome::WindowChrome(WindowService *service, QObject *parent) : QObject(parent)
{
    setService(service);
}

void WindowChrome::setService(WindowService *service)
{
    if (m_service == service)
        return;
    if (m_service)
        disconnect(m_service, nullptr, this, nullptr);
    m_service = service;
    if (!m_service)
        return;
    connect(m_service, &WindowService::maximized, this, [this] { setMaximized(true); });
    connect(m_service, &WindowService::unmaximized, this, &WindowChrome::onUnmaximized);
    connect(m_service, &WindowService::restored, this, &WindowChrome::onRestored);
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

void WindowChrome::onRestored()
{
    if (m_service && !m_service->isMaximized())
        scheduleNudge();
}

void WindowChrome::scheduleNudge()
{
    QTimer::singleShot(NudgeDelayMs, this, [this] {
        if (!m_service)
            return;
        const QSize size = m_service->size();
        m_service->setSize(size.width() + 1, size.height() + 1);
        m_service->setSize(size.width(), size.height());
    });
}

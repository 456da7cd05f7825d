/*
 * Keeps window state in plain fields. Each request is logged to calls before anything else
 * happens, and state signals are emitted only when a value really changes, so a repeated request
 * is logged again but stays silent. preset() bypasses both the log and the signals.
 */
#include "fake_window_service.h"

void FakeWindowService::setTitleBarHidden(bool hidden)
{
    calls << QStringLiteral("setTitleBarHidden %1").arg(hidden);
    m_titleBarHidden = hidden;
}

void FakeWindowService::show()
{
    calls << "show";
    m_visible = true;
}

void FakeWindowService::focus()
{
    calls << "focus";
}

void FakeWindowService::setTitle(const QString &title)
{
    calls << "setTitle " + title;
    if (m_title != title) {
        m_title = title;
        emit titleChanged(title);
    }
}

void FakeWindowService::setSize(int width, int height)
{
    calls << QStringLiteral("setSize %1x%2").arg(width).arg(height);
    // Each dimension is raised separately: with a minimum of 800x600, a request for 640x700 gives
    // 800x700, while calls still shows 640x700.
    const QSize size = QSize(width, height).expandedTo(m_minimumSize);
    if (size == m_size)
        return;
    m_size = size;
    emit sizeChanged(m_size);
}

void FakeWindowService::setMinimumSize(int width, int height)
{
    calls << QStringLiteral("setMinimumSize %1x%2").arg(width).arg(height);
    m_minimumSize = QSize(width, height);
    m_size = m_size.expandedTo(m_minimumSize);
}

void FakeWindowService::center()
{
    calls << "center";
}

void FakeWindowService::minimize()
{
    calls << "minimize";
    if (!m_minimized) {
        m_minimized = true;
        emit minimized();
    }
}

void FakeWindowService::maximize()
{
    calls << "maximize";
    if (!m_maximized) {
        m_maximized = true;
        emit maximized();
    }
}

void FakeWindowService::unmaximize()
{
    calls << "unmaximize";
    if (m_maximized) {
        m_maximized = false;
        emit unmaximized();
    }
}

void FakeWindowService::restore()
{
    calls << "restore";
    // Undoes minimising only; a window that was also maximised stays so.
    if (m_minimized) {
        m_minimized = false;
        emit restored();
    }
}

void FakeWindowService::setFullScreen(bool on)
{
    calls << QStringLiteral("setFullScreen %1").arg(on);
    if (m_fullScreen != on) {
        m_fullScreen = on;
        emit fullScreenChanged(on);
    }
}

void FakeWindowService::setAlwaysOnTop(bool on)
{
    calls << QStringLiteral("setAlwaysOnTop %1").arg(on);
    if (m_onTop != on) {
        m_onTop = on;
        emit alwaysOnTopChanged(on);
    }
}

void FakeWindowService::setPreventClose(bool on)
{
    calls << QStringLiteral("setPreventClose %1").arg(on);
    if (m_preventClose != on) {
        m_preventClose = on;
        emit preventCloseChanged(on);
    }
}

void FakeWindowService::close()
{
    calls << "close";
    // Each refused close emits again and leaves the window visible. An allowed close only hides
    // it: isDestroyed() turns true through destroy() alone, which ignores m_preventClose.
    if (m_preventClose)
        emit closeRequested();
    else
        m_visible = false;
}

void FakeWindowService::destroy()
{
    calls << "destroy";
    m_visible = false;
    m_destroyed = true;
}

void FakeWindowService::preset(bool maximized, bool minimized, bool fullScreen)
{
    m_maximized = maximized;
    m_minimized = minimized;
    m_fullScreen = fullScreen;
}

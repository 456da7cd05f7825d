#include "window_control.h"

#include "shown_text.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

WindowControl::WindowControl(QQuickWindow *window, QObject *parent) : WindowService(parent), m_window(window)
{
    Q_ASSERT(window);
    // The baseline for the first comparison: a window that is already maximised here does not
    // cause a maximized signal later.
    m_states = window->windowStates();
    window->installEventFilter(this);
    connect(window, &QWindow::windowStateChanged, this, &WindowControl::onWindowStateChanged);
    connect(window, &QWindow::windowTitleChanged, this, &WindowService::titleChanged);
    // Reported once the display has applied a size, not when it is asked for.
    const auto reportSize = [this] {
        if (m_window)
            emit sizeChanged(QSize(m_window->width(), m_window->height()));
    };
    // Both signals lead to the same report, so a resize that changes width and height can emit
    // sizeChanged twice; receivers have to accept repeats.
    connect(window, &QWindow::widthChanged, this, reportSize);
    connect(window, &QWindow::heightChanged, this, reportSize);
}

WindowControl::~WindowControl()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void WindowControl::waitUntilReadyToShow()
{
    // The window exists once its QML is complete; its platform window is made here so that the
    // requests below apply to a real window, as they will once it is shown.
    if (m_window)
        m_window->create();
}

void WindowControl::setTitleBarHidden(bool hidden)
{
    if (m_window)
        m_window->setFlag(Qt::FramelessWindowHint, hidden);
}

bool WindowControl::isTitleBarHidden() const
{
    return m_window && m_window->flags().testFlag(Qt::FramelessWindowHint);
}

void WindowControl::show()
{
    if (m_window)
        m_window->setVisible(true);
}

void WindowControl::focus()
{
    if (m_window)
        m_window->requestActivate();
}

bool WindowControl::isVisible() const
{
    return m_window && m_window->isVisible();
}

QString WindowControl::title() const
{
    return m_window ? m_window->title() : QString();
}

void WindowControl::setTitle(const QString &title)
{
    // The system's title bar, the task bar and the X server take a bounded title: one of megabytes
    // ends the connection to the X server ("Maximum allowed requested length exceeded").
    if (m_window)
        m_window->setTitle(showntext::cut(title, showntext::kWindowTitle));
}

QSize WindowControl::size() const
{
    return m_window ? m_window->size() : QSize();
}

void WindowControl::setSize(int width, int height)
{
    if (m_window)
        m_window->resize(width, height);
}

QSize WindowControl::minimumSize() const
{
    return m_window ? m_window->minimumSize() : QSize();
}

void WindowControl::setMinimumSize(int width, int height)
{
    if (m_window)
        m_window->setMinimumSize(QSize(width, height));
}

QPoint WindowControl::position() const
{
    return m_window ? m_window->position() : QPoint();
}

void WindowControl::center()
{
    if (!m_window)
        return;
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    if (m_window->screen() != screen)
        m_window->setScreen(screen);
    // The available area leaves out space the system reserves, such as a taskbar. The frame size
    // includes the window's decorations, which is why the result is set with setFramePosition()
    // and not setPosition().
    const QRect area = screen->availableGeometry();
    const QSize frame = m_window->frameGeometry().size();
    // A window larger than the display keeps its top-left corner on it.
    const int x = area.x() + std::max(0, (area.width() - frame.width()) / 2);
    // In an available area of 1920 x 1040 at the origin, a 1280 x 780 frame lands at (320, 130). A
    // frame 2000 wide would give -40, which is raised to 0.
    const int y = area.y() + std::max(0, (area.height() - frame.height()) / 2);
    m_window->setFramePosition(QPoint(x, y));
}

// Adds the flag to the present ones, so that a maximised or full-screen window can return to that
// state in restore().
void WindowControl::minimize()
{
    if (m_window)
        setStates(m_window->windowStates() | Qt::WindowMinimized);
}

bool WindowControl::isMinimized() const
{
    return m_window && m_window->windowStates().testFlag(Qt::WindowMinimized);
}

// Clears the minimised flag too, since otherwise the window would be marked maximised but stay
// minimised.
void WindowControl::maximize()
{
    if (m_window)
        setStates((m_window->windowStates() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void WindowControl::unmaximize()
{
    if (m_window)
        setStates(m_window->windowStates() & ~Qt::WindowMaximized);
}

bool WindowControl::isMaximized() const
{
    return m_window && m_window->windowStates().testFlag(Qt::WindowMaximized);
}

// Removes only the minimised flag; a window that was maximised before comes back maximised, not at
// its normal size.
void WindowControl::restore()
{
    if (m_window)
        setStates(m_window->windowStates() & ~Qt::WindowMinimized);
}

bool WindowControl::isFullScreen() const
{
    return m_window && m_window->windowStates().testFlag(Qt::WindowFullScreen);
}

void WindowControl::setFullScreen(bool on)
{
    if (!m_window)
        return;
    const Qt::WindowStates states = m_window->windowStates();
    // Leaving full screen keeps a maximised window maximised.
    setStates(on ? (states & ~Qt::WindowMinimized) | Qt::WindowFullScreen : states & ~Qt::WindowFullScreen);
}

bool WindowControl::isAlwaysOnTop() const
{
    return m_window && m_window->flags().testFlag(Qt::WindowStaysOnTopHint);
}

void WindowControl::setAlwaysOnTop(bool on)
{
    if (!m_window || isAlwaysOnTop() == on)
        return;
    m_window->setFlag(Qt::WindowStaysOnTopHint, on);
    emit alwaysOnTopChanged(on);
}

bool WindowControl::isPreventClose() const
{
    return m_preventClose;
}

// Only stores the choice; eventFilter() reads it when a close event arrives, so a change takes
// effect from the next close on.
void WindowControl::setPreventClose(bool on)
{
    if (m_preventClose == on)
        return;
    m_preventClose = on;
    emit preventCloseChanged(on);
}

void WindowControl::close()
{
    if (m_window)
        m_window->close();
}

// The flag is set before close(), because the close event is delivered to eventFilter() during
// that call and would be refused with prevent-close on. If the close is still turned down, the
// window is at least hidden. The flag is not reset, so later closes pass the filter as well.
void WindowControl::destroy()
{
    if (!m_window)
        return;
    m_destroying = true;
    if (!m_window->close())
        m_window->hide();
}

void WindowControl::startSystemMove()
{
    if (m_window)
        m_window->startSystemMove();
}

void WindowControl::startSystemResize(int edges)
{
    if (m_window)
        m_window->startSystemResize(Qt::Edges(edges));
}

bool WindowControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close && m_preventClose && !m_destroying) {
        // Ignoring the event marks the close as refused, and returning true keeps it from reaching
        // the window. Both happen whether the request came from close() or from the system.
        event->ignore();
        emit closeRequested();
        return true;
    }
    return WindowService::eventFilter(watched, event);
}

// The closing call may follow one already made through the window's signal; the second finds no
// difference from m_states and emits nothing.
void WindowControl::setStates(Qt::WindowStates states)
{
    if (m_window && states != m_window->windowStates())
        m_window->setWindowStates(states);
    // Qt reports only changes of the effective state; flags under it (a maximised window going full
    // screen) are compared here as well.
    onWindowStateChanged();
}

// Emits the signals for the difference between the last reported state and the present one; equal
// states emit nothing, which makes repeated calls harmless.
void WindowControl::onWindowStateChanged()
{
    if (!m_window)
        return;
    const Qt::WindowStates now = m_window->windowStates();
    const Qt::WindowStates before = m_states;
    if (now == before)
        return;
    if (now.testFlag(Qt::WindowMinimized)) {
        // While minimised the system may drop the other flags; they are judged again when the window
        // comes back.
        if (!before.testFlag(Qt::WindowMinimized)) {
            // Keeps the earlier flags instead of taking the window's. A maximised window is stored
            // as maximised and minimised: if it comes back maximised, only restored is emitted; if
            // it comes back normal, restored and then unmaximized.
            m_states = before | Qt::WindowMinimized;
            emit minimized();
        }
        return;
    }
    // Stored before the signals go out, so a slot that requests another state is compared with the
    // new one and does not repeat these signals.
    m_states = now;
    if (before.testFlag(Qt::WindowMinimized))
        emit restored();
    if (now.testFlag(Qt::WindowMaximized) && !before.testFlag(Qt::WindowMaximized))
        emit maximized();
    else if (!now.testFlag(Qt::WindowMaximized) && before.testFlag(Qt::WindowMaximized))
        emit unmaximized();
    if (before.testFlag(Qt::WindowFullScreen) != now.testFlag(Qt::WindowFullScreen))
        emit fullScreenChanged(now.testFlag(Qt::WindowFullScreen));
}

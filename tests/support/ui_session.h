#pragma once

#include <QImage>
#include <QPoint>
#include <QQuickItem>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QQuickWindow;
class ShellState;
class WindowControl;
class WindowHost;

// The real application in a real window, for UI tests under Xvfb: the start-up sequence the host
// runs (stores, window, root screen with the given command-line arguments), then items found by
// objectName and driven with QTest. When a test fails while a session is up, a screenshot of the
// window is saved to $KAVRO_UI_SHOTS (default: ui-failures/ in the test's working folder) and its
// path printed.
class UiSession
{
public:
    // Starts the application with these command-line arguments (after the program path) and waits
    // until the window is exposed. ok() tells whether it came up.
    explicit UiSession(const QStringList &arguments = {});
    ~UiSession();
    UiSession(const UiSession &) = delete;
    UiSession &operator=(const UiSession &) = delete;

    bool ok() const { return m_ok; }
    QQuickWindow *window() const;
    WindowControl *windowControl() const;
    QQuickItem *root() const;
    // The root screen's shell state (objectName "shellState"), null before it exists.
    ShellState *shell() const;

    // The first object with that objectName anywhere in the window: items, popups and their
    // contents, non-visual objects. Null when there is none.
    QObject *findObject(const QString &objectName) const;
    QQuickItem *find(const QString &objectName) const;
    // The first visible item of the window for which `match` holds, depth first.
    QQuickItem *findVisible(const std::function<bool(QQuickItem *)> &match) const;
    // The same under `root` (a hidden root or branch is not searched).
    static QQuickItem *findVisibleUnder(QQuickItem *root, const std::function<bool(QQuickItem *)> &match);
    // Waits (processing events) until the item exists, is visible and has a size.
    QQuickItem *waitForItem(const QString &objectName, int timeoutMs = 10000) const;
    // Polls the condition while processing events, up to the deadline.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000);

    // Pointer and keyboard input on the window, at the item's centre unless a point inside the
    // item is given.
    void click(QQuickItem *item, Qt::KeyboardModifiers modifiers = {},
               Qt::MouseButton button = Qt::LeftButton, QPointF at = {-1, -1}) const;
    void doubleClick(QQuickItem *item, QPointF at = {-1, -1}) const;
    void hover(QQuickItem *item, QPointF at = {-1, -1}) const;
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const;
    void type(const QString &text) const;

    // What the window shows now.
    QImage grab() const;
    // Saves grab() under the screenshot folder; returns the file's path (empty on failure).
    QString saveScreenshot(const QString &name) const;

    // The session that is up, if any (the failure listener uses it).
    static UiSession *active();

private:
    QPoint windowPoint(QQuickItem *item, QPointF at) const;

    std::unique_ptr<WindowHost> m_host;
    bool m_ok = false;
};

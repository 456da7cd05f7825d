#include "ui_session.h"

#include "shell_state.h"
#include "startup.h"
#include "wait_for.h"
#include "window_control.h"
#include "window_host.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

UiSession *g_active = nullptr;
QString g_testName; // the running test, for the screenshot's file name

// A variable that is set but empty counts as unset.
QString screenshotFolder()
{
    const QByteArray env = qgetenv("KAVRO_UI_SHOTS");
    return env.isEmpty() ? QDir::current().filePath(QStringLiteral("ui-failures"))
                         : QString::fromLocal8Bit(env);
}

// Saves the window of the running session whenever an assertion fails.
class ScreenshotOnFailure : public ::testing::EmptyTestEventListener
{
    void OnTestPartResult(const ::testing::TestPartResult &result) override
    {
        if (!result.failed() || !g_active || m_saved)
            return;
        m_saved = true; // one picture per test: the first failure shows the state that matters
        // The test's name is kept from OnTestStart: asking gtest here would take the lock it holds.
        const QString path =
            g_active->saveScreenshot(g_testName.isEmpty() ? QStringLiteral("failure") : g_testName);
        if (!path.isEmpty())
            std::fprintf(stderr, "[ UI SHOT  ] %s\n", qPrintable(path));
    }
    void OnTestStart(const ::testing::TestInfo &info) override
    {
        // The listener stays for the whole run, so the flag has to be cleared for each test or
        // only the first failing one would get a picture.
        m_saved = false;
        g_testName = QStringLiteral("%1.%2").arg(info.test_suite_name(), info.name());
    }

    bool m_saved = false;
};

void installListenerOnce()
{
    // A second listener would have its own m_saved and save each picture again. Append() hands the
    // object to GoogleTest, which deletes it.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    ::testing::UnitTest::GetInstance()->listeners().Append(new ScreenshotOnFailure);
}

// An item can be visible before layout has given it a size; with no area there is nothing to
// click, so it counts as not there yet.
QQuickItem *asVisibleItem(QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    return item && item->isVisible() && item->width() > 0 && item->height() > 0 ? item : nullptr;
}

// Depth first, an object before its children, so the outermost of several objects with the same
// name wins within a branch. An item that is both a visual child and an object child may be
// visited twice, which costs time but does not change the result.
QObject *search(QObject *object, const QString &name)
{
    if (!object)
        return nullptr;
    if (object->objectName() == name)
        return object;
    // Visual children first (what the user sees), then the object tree (popups, timers, models).
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children) {
            if (QObject *found = search(child, name))
                return found;
        }
    }
    const QObjectList children = object->children();
    for (QObject *child : children) {
        if (QObject *found = search(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

UiSession::UiSession(const QStringList &arguments) : m_host(std::make_unique<WindowHost>())
{
    installListenerOnce();
    if (const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info())
        g_testName = QStringLiteral("%1.%2").arg(info->test_suite_name(), info->name());
    Startup::prepareToolkit();
    g_active = this;
    if (!Startup::run(*m_host, arguments))
        return;
    m_ok = QTest::qWaitForWindowExposed(m_host->window(), 15000);
    // The display's real pointer stays where an earlier test left it, over whatever this window now
    // shows there (a button that opens its tooltip, a picture that shows the controls): it starts in
    // the screen's far corner, off the window, and tests move it where they need it.
    if (QScreen *screen = m_host->window()->screen())
        QCursor::setPos(screen, screen->geometry().bottomRight());
}

UiSession::~UiSession()
{
    // Done before the host is destroyed, because the listener reaches the window through it. A
    // newer session may have taken the slot, and then it is left alone.
    if (g_active == this)
        g_active = nullptr;
    m_host.reset();
    // Deferred deletions of the screens run before the next test builds its window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QQuickWindow *UiSession::window() const
{
    return m_host->window();
}

WindowControl *UiSession::windowControl() const
{
    return m_host->windowControl();
}

QQuickItem *UiSession::root() const
{
    return m_host->root();
}

QObject *UiSession::findObject(const QString &objectName) const
{
    QQuickWindow *w = window();
    if (!w)
        return nullptr;
    if (QObject *found = search(w->contentItem(), objectName))
        return found;
    // Starts again from the window object itself, to reach what it owns outside the content item's
    // tree.
    return search(w, objectName);
}

QQuickItem *UiSession::find(const QString &objectName) const
{
    // Also null when the first object of that name is not an item.
    return qobject_cast<QQuickItem *>(findObject(objectName));
}

QQuickItem *UiSession::waitForItem(const QString &objectName, int timeoutMs) const
{
    QQuickItem *item = nullptr;
    // The name is looked up again on every poll, so an item created or replaced meanwhile is
    // found. After a timeout the last lookup has left null in item.
    waitFor([&] { return (item = asVisibleItem(findObject(objectName))) != nullptr; }, timeoutMs);
    return item;
}

bool UiSession::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    // The leading colons pick the free function; without them the member would call itself without
    // end.
    return ::waitFor(condition, timeoutMs);
}

ShellState *UiSession::shell() const
{
    return qobject_cast<ShellState *>(findObject(QStringLiteral("shellState")));
}

QQuickItem *UiSession::findVisibleUnder(QQuickItem *root, const std::function<bool(QQuickItem *)> &match)
{
    if (!root || !root->isVisible())
        return nullptr;
    // A parent is tested before its children, so a condition that a container also meets returns
    // the container.
    if (match(root))
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findVisibleUnder(child, match))
            return found;
    }
    return nullptr;
}

QQuickItem *UiSession::findVisible(const std::function<bool(QQuickItem *)> &match) const
{
    return window() ? findVisibleUnder(window()->contentItem(), match) : nullptr;
}

QPoint UiSession::windowPoint(QQuickItem *item, QPointF at) const
{
    // Only x is tested: (-1, 20) means the centre as well. For an item of 100 by 40 the centre is
    // (50, 20) in the item's own coordinates.
    const QPointF local = at.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : at;
    return item->mapToScene(local).toPoint();
}

void UiSession::click(QQuickItem *item, Qt::KeyboardModifiers modifiers, Qt::MouseButton button,
                      QPointF at) const
{
    // A null item is skipped silently, so the test has to check its lookup itself.
    if (item)
        QTest::mouseClick(window(), button, modifiers, windowPoint(item, at));
}

void UiSession::doubleClick(QQuickItem *item, QPointF at) const
{
    if (!item)
        return;
    // Two press/release pairs close enough in time for Qt to report a double click.
    QTest::mouseDClick(window(), Qt::LeftButton, {}, windowPoint(item, at));
}

void UiSession::hover(QQuickItem *item, QPointF at) const
{
    if (item)
        QTest::mouseMove(window(), windowPoint(item, at));
}

void UiSession::key(Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    QTest::keyClick(window(), key, modifiers);
}

void UiSession::type(const QString &text) const
{
    for (const QChar c : text) {
        const QChar upper = c.toUpper();
        // Qt's key codes for ASCII letters are those of the capitals, so a is sent as Key_A with
        // the text "a". For é the capital lies above 0x7F, so the key is unknown and only the text
        // carries the character.
        const Qt::Key key = upper.unicode() < 0x80 ? Qt::Key(upper.unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, window(), key, QString(c), Qt::NoModifier);
    }
}

QImage UiSession::grab() const
{
    return window() ? window()->grabWindow() : QImage();
}

QString UiSession::saveScreenshot(const QString &name) const
{
    const QImage image = grab();
    if (image.isNull())
        return {};
    QDir dir(screenshotFolder());
    if (!dir.mkpath(QStringLiteral(".")))
        return {};
    QString safe = name;
    // A parameterised test has a slash in its name, which would point into a subfolder:
    // Suite/0.Case becomes Suite_0.Case.
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    const QString path = dir.filePath(safe + QStringLiteral(".png"));
    return image.save(path) ? path : QString();
}

UiSession *UiSession::active()
{
    return g_active;
}

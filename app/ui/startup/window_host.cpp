#include "window_host.h"
#include <QEventLoop>
#include <QTimer>

#include "picture_provider.h"
#include "toolkit_translations.h"
#include "window_control.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <memory>

namespace {
const QUrl kWindowUrl(QStringLiteral("qrc:/qt/qml/Kavro/MainWindow.qml"));
const QUrl kRootUrl(QStringLiteral("qrc:/qt/qml/Kavro/PlayerApp.qml"));
} // namespace

WindowHost::WindowHost(QObject *parent) : QObject(parent) {}

WindowHost::~WindowHost()
{
    if (WindowService::current() == m_control.get())
        WindowService::setCurrent(nullptr);
    // The screens go before the window and the window before its control service.
    delete m_root.data();
    m_engine.reset();
    m_control.reset();
}

bool WindowHost::createWindow()
{
    if (m_window)
        return true;
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_engine->addImageProvider(QString::fromLatin1(PictureProvider::kName), new PictureProvider);
    // Qt's own texts (the fallback file dialogs) in the interface's language.
    m_translations = std::make_unique<ToolkitTranslations>(m_engine.get());
    m_engine->load(kWindowUrl);
    const QList<QObject *> roots = m_engine->rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!m_window) {
        qWarning("The main window could not be loaded");
        return false;
    }
    reportNextFrame("kavro: first frame\n");
    m_control = std::make_unique<WindowControl>(m_window);
    WindowService::setCurrent(m_control.get());
    return true;
}

void WindowHost::afterNextFrame(std::function<void()> call)
{
    // The frame counts when it was synchronised after this call: a frame already on its way shows
    // the scene as it was. Both signals come from the render thread.
    QQuickWindow *window = m_window;
    connect(
        m_window, &QQuickWindow::afterSynchronizing, m_window,
        [window, call = std::move(call)] {
            connect(window, &QQuickWindow::frameSwapped, window, call,
                    Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
        },
        Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
}

void WindowHost::reportNextFrame(const char *line)
{
    // For the start-up benchmark: a line on stderr when the next frame is on screen, written on the
    // render thread as it is swapped (the UI thread may be busy building the home screen).
    if (!qEnvironmentVariableIsSet("KAVRO_REPORT_FIRST_FRAME"))
        return;
    afterNextFrame([line] {
        std::fputs(line, stderr);
        std::fflush(stderr);
    });
}

void WindowHost::waitForFirstFrame(int timeoutMs)
{
    if (!m_window || !m_window->isVisible())
        return;
    QEventLoop loop;
    // The render thread draws and presents the frame after the sync; the UI thread goes on then.
    connect(m_window, &QQuickWindow::afterSynchronizing, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool WindowHost::startRoot(const QStringList &initialPaths)
{
    if (!m_window)
        return false;
    QQmlComponent component(m_engine.get(), kRootUrl);
    // Qt 6.4 crashes when a component that failed to compile is created with initial properties.
    if (!component.isReady()) {
        qWarning().noquote() << "The root screen could not be built:" << component.errorString();
        return false;
    }
    QObject *object = component.createWithInitialProperties({{QStringLiteral("initialPaths"), initialPaths}},
                                                            m_engine->rootContext());
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        qWarning().noquote() << "The root screen could not be built:" << component.errorString();
        delete object;
        return false;
    }
    item->setParent(m_window);
    // Inside the window's content item, the focus scope that the toolkit gives the keyboard back to
    // when a dialog or a menu closes; beside it, the keys would go nowhere.
    auto *content = m_window->property("contentItem").value<QQuickItem *>();
    item->setParentItem(content ? content : m_window->contentItem());
    m_root = item;
    reportNextFrame("kavro: home frame\n");
    m_window->setProperty("root", QVariant::fromValue(item));
    return true;
}

QQmlEngine *WindowHost::engine() const
{
    return m_engine.get();
}

// The toolkit's floor for the start-up benchmark: an empty Qt Quick Controls window in the Material
// style, set up as the player sets up its toolkit (OpenGL, a 512x512 texture atlas), without any of
// the player's code. It prints "quick-window: first frame" on stderr when its first frame is on
// screen, so bench/startup.sh can tell what start-up costs before the player draws anything of its own.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    qputenv("QSG_ATLAS_WIDTH", "512");
    qputenv("QSG_ATLAS_HEIGHT", "512");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

ApplicationWindow {
    width: 1280
    height: 720
    visible: true
    title: "kavro-bench-quick-window"
    Material.theme: Material.Dark
    Label {
        anchors.centerIn: parent
        text: "KAVRO PLAYER"
    }
}
)");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            std::fputs("quick-window: first frame\n", stderr);
            std::fflush(stderr);
        },
        Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
    return app.exec();
}

#pragma once

#include "kavro_export.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <functional>
#include <memory>

class QQmlApplicationEngine;
class QQmlEngine;
class ToolkitTranslations;
class WindowControl;

// The application's main window and its root screen. Start-up and the UI tests bring the window up
// through the same two steps: createWindow() loads the empty window and its window control service;
// startRoot() builds the root screen `PlayerApp` inside it with the start-up media.
class KAVRO_APP_EXPORT WindowHost : public QObject
{
    Q_OBJECT

public:
    explicit WindowHost(QObject *parent = nullptr);
    ~WindowHost() override;

    // Loads the main window (hidden) and makes its control service the one QML sees. False when the
    // window's QML cannot be loaded (the errors are printed).
    bool createWindow();
    // Runs the event loop until the shown window has put a frame on screen, or the time is up.
    void waitForFirstFrame(int timeoutMs);
    // Builds `PlayerApp` with the media paths and links, filling the window. False on a QML error.
    bool startRoot(const QStringList &initialPaths);

    QQmlEngine *engine() const;
    QQuickWindow *window() const { return m_window; }
    WindowControl *windowControl() const { return m_control.get(); }
    QQuickItem *root() const { return m_root; }

private:
    // Runs the call on the render thread once the next frame synchronised from now is swapped.
    void afterNextFrame(std::function<void()> call);
    void reportNextFrame(const char *line);

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<ToolkitTranslations> m_translations;
    QPointer<QQuickWindow> m_window;
    std::unique_ptr<WindowControl> m_control;
    QPointer<QQuickItem> m_root;
};

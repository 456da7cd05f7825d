#pragma once

#include "window_service.h"

#include <QPointer>
#include <QQuickWindow>

// The window control service over the application's one QQuickWindow.
//
// Qt applies window requests at once (the platform may follow later); the state events are derived
// from the window's own state changes, so a change made by the system (a keyboard shortcut, the
// window manager) is reported the same way as one asked for here.
class KAVRO_APP_EXPORT WindowControl : public WindowService
{
    Q_OBJECT

public:
    explicit WindowControl(QQuickWindow *window, QObject *parent = nullptr);
    ~WindowControl() override;

    QQuickWindow *window() const { return m_window; }

    void waitUntilReadyToShow() override;
    void setTitleBarHidden(bool hidden) override;
    bool isTitleBarHidden() const override;

    void show() override;
    void focus() override;
    bool isVisible() const override;

    QString title() const override;
    void setTitle(const QString &title) override;

    QSize size() const override;
    void setSize(int width, int height) override;
    QSize minimumSize() const override;
    void setMinimumSize(int width, int height) override;
    QPoint position() const override;
    void center() override;

    void minimize() override;
    bool isMinimized() const override;
    void maximize() override;
    void unmaximize() override;
    bool isMaximized() const override;
    void restore() override;

    bool isFullScreen() const override;
    void setFullScreen(bool on) override;
    bool isAlwaysOnTop() const override;
    void setAlwaysOnTop(bool on) override;

    bool isPreventClose() const override;
    void setPreventClose(bool on) override;
    void close() override;
    void destroy() override;

    void startSystemMove() override;
    void startSystemResize(int edges) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onWindowStateChanged();
    void setStates(Qt::WindowStates states);

    QPointer<QQuickWindow> m_window;
    Qt::WindowStates m_states;
    bool m_preventClose = false;
    bool m_destroying = false;
};

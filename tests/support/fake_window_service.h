#pragma once

#include "window_service.h"

#include <QStringList>

// A window control service without a window: it keeps the state it is asked for, records every
// request in order ("setSize 1280x780", "show", ...) and emits the same events as the real one.
// Tests of screens' logic read back what was asked; raise*() plays what the system would do.
class FakeWindowService : public WindowService
{
    Q_OBJECT

public:
    using WindowService::WindowService;

    QStringList calls;

    void waitUntilReadyToShow() override { calls << "waitUntilReadyToShow"; }
    void setTitleBarHidden(bool hidden) override;
    bool isTitleBarHidden() const override { return m_titleBarHidden; }

    void show() override;
    void focus() override;
    bool isVisible() const override { return m_visible; }

    QString title() const override { return m_title; }
    void setTitle(const QString &title) override;

    QSize size() const override { return m_size; }
    void setSize(int width, int height) override;
    QSize minimumSize() const override { return m_minimumSize; }
    void setMinimumSize(int width, int height) override;
    QPoint position() const override { return m_position; }
    void center() override;

    void minimize() override;
    bool isMinimized() const override { return m_minimized; }
    void maximize() override;
    void unmaximize() override;
    bool isMaximized() const override { return m_maximized; }
    void restore() override;

    bool isFullScreen() const override { return m_fullScreen; }
    void setFullScreen(bool on) override;
    bool isAlwaysOnTop() const override { return m_onTop; }
    void setAlwaysOnTop(bool on) override;

    bool isPreventClose() const override { return m_preventClose; }
    void setPreventClose(bool on) override;
    // With prevent-close on, emits closeRequested and stays open; otherwise closes.
    void close() override;
    void destroy() override;
    bool isDestroyed() const { return m_destroyed; }

    void startSystemMove() override { calls << "startSystemMove"; }
    void startSystemResize(int edges) override { calls << QStringLiteral("startSystemResize %1").arg(edges); }

    // The state a previous run or the system left the window in, without recording a request.
    void preset(bool maximized, bool minimized, bool fullScreen);

private:
    bool m_titleBarHidden = false;
    bool m_visible = false;
    QString m_title;
    QSize m_size{640, 480};
    QSize m_minimumSize;
    QPoint m_position;
    bool m_minimized = false;
    bool m_maximized = false;
    bool m_fullScreen = false;
    bool m_onTop = false;
    bool m_preventClose = false;
    bool m_destroyed = false;
};

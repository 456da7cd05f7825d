#pragma once

#include "kavro_export.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QtQml/qqmlregistration.h>

class QTimer;
class WindowService;

// What the title bar and its caption buttons ask of the window (QML type WindowChrome): the
// maximised flag kept up to date from the window's events, the caption actions, the drag and the
// double click of the title, and the redraw nudge after the window leaves the maximised state
// (50 ms later the size grows by one pixel each way and goes back, so the frame is redrawn whole).
// A title bar and its caption buttons share one helper: each window event is handled once.
class KAVRO_APP_EXPORT WindowChrome : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool maximized READ isMaximized NOTIFY maximizedChanged)

public:
    static constexpr int NudgeDelayMs = 50;
    // How long the nudge waits for the grown size before it goes back regardless.
    static constexpr int NudgeStepTimeoutMs = 500;

    // Follows WindowService::current() unless another service is set.
    explicit WindowChrome(QObject *parent = nullptr);
    explicit WindowChrome(WindowService *service, QObject *parent = nullptr);

    WindowService *service() const { return m_service; }
    void setService(WindowService *service);

    bool isMaximized() const { return m_maximized; }

    Q_INVOKABLE void minimize();
    // The caption button: decided by the flag, not by a new query.
    Q_INVOKABLE void toggleMaximized();
    // The title's double click: asks the window first.
    Q_INVOKABLE void toggleMaximizedByQuery();
    Q_INVOKABLE void close();
    Q_INVOKABLE void startMove();

signals:
    void maximizedChanged();

private:
    void setMaximized(bool on);
    void onUnmaximized();
    void onRestored();
    void scheduleNudge();
    void nudge();
    void finishNudge();

    QPointer<WindowService> m_service;
    bool m_maximized = false;
    // The nudge under way: the size to go back to, and the wait for the grown size.
    QSize m_nudgeBack;
    QMetaObject::Connection m_nudgeStep;
    QTimer *m_nudgeDeadline = nullptr;
};

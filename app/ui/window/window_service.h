#pragma once

#include "kavro_export.h"

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// What the application asks of its main window: the window control service. The screens reach it
// from QML as the singleton `WindowControl`; C++ code takes a WindowService so that tests can put a
// recording fake in place of the real window and read back what was asked.
//
// Events: maximized when the window becomes maximised, unmaximized when it leaves the maximised
// state for the normal one, restored when it comes back from being minimised, closeRequested when
// a close was refused because prevent-close is on, sizeChanged when the system reports a new size
// (after setSize or a change of its own).
class KAVRO_APP_EXPORT WindowService : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(WindowControl)
    QML_SINGLETON
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(bool fullScreen READ isFullScreen WRITE setFullScreen NOTIFY fullScreenChanged)
    Q_PROPERTY(bool alwaysOnTop READ isAlwaysOnTop WRITE setAlwaysOnTop NOTIFY alwaysOnTopChanged)
    Q_PROPERTY(bool preventClose READ isPreventClose WRITE setPreventClose NOTIFY preventCloseChanged)
    // The window draws its own resize zones along its edges: it has no frame, and the system does
    // not hit-test the edges for it (on Windows the host answers WM_NCHITTEST instead).
    Q_PROPERTY(bool drawsResizeZones READ drawsResizeZones CONSTANT)

public:
    // Where the application starts: no system caption, 1280 x 780 logical pixels, centred on the
    // display under the pointer, at least 720 x 460.
    static constexpr QSize StartSize{1280, 780};
    static constexpr QSize MinimumSize{720, 460};
    static inline const QString AppTitle = QStringLiteral("KAVRO PLAYER");

    using QObject::QObject;

    // The service QML sees; set by whoever creates the main window (start-up, UI tests).
    static WindowService *current();
    static void setCurrent(WindowService *service);
    static WindowService *create(QQmlEngine *, QJSEngine *);

    // Brings a freshly created window on screen in the start-up order: ready, hidden caption, out of
    // full screen / maximised / minimised, start size, centred, minimum size, title, shown, focused.
    void readyToShow();

    virtual void waitUntilReadyToShow() = 0;
    Q_INVOKABLE virtual void setTitleBarHidden(bool hidden) = 0;
    Q_INVOKABLE virtual bool isTitleBarHidden() const = 0;

    Q_INVOKABLE virtual void show() = 0;
    Q_INVOKABLE virtual void focus() = 0;
    Q_INVOKABLE virtual bool isVisible() const = 0;

    virtual QString title() const = 0;
    virtual void setTitle(const QString &title) = 0;

    Q_INVOKABLE virtual QSize size() const = 0;
    Q_INVOKABLE virtual void setSize(int width, int height) = 0;
    Q_INVOKABLE virtual QSize minimumSize() const = 0;
    Q_INVOKABLE virtual void setMinimumSize(int width, int height) = 0;
    Q_INVOKABLE virtual QPoint position() const = 0;
    // Centres the window on the display that holds the pointer (the primary one when none does).
    Q_INVOKABLE virtual void center() = 0;

    Q_INVOKABLE virtual void minimize() = 0;
    Q_INVOKABLE virtual bool isMinimized() const = 0;
    Q_INVOKABLE virtual void maximize() = 0;
    Q_INVOKABLE virtual void unmaximize() = 0;
    Q_INVOKABLE virtual bool isMaximized() const = 0;
    // Back from minimised.
    Q_INVOKABLE virtual void restore() = 0;

    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool on) = 0;
    virtual bool isAlwaysOnTop() const = 0;
    virtual void setAlwaysOnTop(bool on) = 0;

    // With prevent-close on, a close request (caption button, system menu, Alt+F4, window manager)
    // leaves the window open and emits closeRequested; destroy() closes it regardless.
    virtual bool isPreventClose() const = 0;
    virtual void setPreventClose(bool on) = 0;
    Q_INVOKABLE virtual void close() = 0;
    Q_INVOKABLE virtual void destroy() = 0;

    // Moves the window with the pointer until the button is released (the title bar's drag area).
    Q_INVOKABLE virtual void startSystemMove() = 0;
    // Resizes the window from these edges (Qt::Edges) with the pointer until the button is
    // released (the window's resize zones).
    Q_INVOKABLE virtual void startSystemResize(int edges) = 0;

    static bool drawsResizeZones();

signals:
    void titleChanged(const QString &title);
    void fullScreenChanged(bool fullScreen);
    void alwaysOnTopChanged(bool onTop);
    void preventCloseChanged(bool on);
    void closeRequested();
    void maximized();
    void unmaximized();
    void restored();
    void minimized();
    void sizeChanged(const QSize &size);
};

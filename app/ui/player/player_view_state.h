#pragma once

#include "kavro_export.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class PlayerController;
class WindowService;

// The decisions of the player view: the window title that follows the current item, a click on the
// picture, the home chip. The view gives it the window's PlayerController.
class KAVRO_APP_EXPORT PlayerViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PlayerController *controller READ controller WRITE setController NOTIFY controllerChanged)
    // The current item's title (empty without one), shown in the title bar.
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)

public:
    explicit PlayerViewState(QObject *parent = nullptr);
    // The view goes: the window is named after the program again.
    ~PlayerViewState() override;

    // "<title> - KAVRO PLAYER" for a current item, "KAVRO PLAYER" without one.
    static QString windowTitleFor(const QString &current);

    PlayerController *controller() const { return m_controller; }
    void setController(PlayerController *controller);
    QString title() const { return m_title; }

    // The window whose title follows the item; the one QML sees unless a test gives its own.
    void setWindow(WindowService *window);

    // A click on the picture: play or pause.
    Q_INVOKABLE void tap();
    // The home chip: playback stops, the queue empties and the shell shows the home screen.
    Q_INVOKABLE void home();

signals:
    void controllerChanged();
    void titleChanged();

private:
    void onController();
    WindowService *window() const;

    QPointer<PlayerController> m_controller;
    QPointer<WindowService> m_window;
    bool m_ownWindow = false;
    QString m_title;
};

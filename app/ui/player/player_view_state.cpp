#include "player_view_state.h"

#include "library.h"
#include "window_service.h"

#include <QMetaMethod>
#include <QMetaProperty>

PlayerViewState::PlayerViewState(QObject *parent) : QObject(parent) {}

PlayerViewState::~PlayerViewState()
{
    if (WindowService *w = window())
        w->setTitle(WindowService::AppTitle);
}

QString PlayerViewState::windowTitleFor(const QString &current)
{
    if (current.isEmpty())
        return WindowService::AppTitle;
    return library::titleOf(current) + QStringLiteral(" - ") + WindowService::AppTitle;
}

void PlayerViewState::setController(QObject *controller)
{
    if (controller == m_controller)
        return;
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (controller) {
        // Every change notification of the controller renames the window.
        const QMetaObject *meta = controller->metaObject();
        const int index = meta->indexOfProperty("current");
        const QMetaMethod notify = index >= 0 ? meta->property(index).notifySignal() : QMetaMethod();
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("onController()"));
        if (notify.isValid())
            connect(controller, notify, this, slot);
    }
    emit controllerChanged();
    onController();
}

void PlayerViewState::setWindow(WindowService *window)
{
    m_window = window;
    m_ownWindow = window != nullptr;
    onController();
}

WindowService *PlayerViewState::window() const
{
    return m_ownWindow ? m_window.data() : WindowService::current();
}

void PlayerViewState::tap()
{
    if (m_controller)
        QMetaObject::invokeMethod(m_controller, "togglePlay");
}

void PlayerViewState::home()
{
    if (m_controller)
        QMetaObject::invokeMethod(m_controller, "stop");
}

void PlayerViewState::onController()
{
    const QString current = m_controller ? m_controller->property("current").toString() : QString();
    const QString title = current.isEmpty() ? QString() : library::titleOf(current);
    if (title != m_title) {
        m_title = title;
        emit titleChanged();
    }
    if (WindowService *w = window())
        w->setTitle(windowTitleFor(current));
}

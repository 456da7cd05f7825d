#pragma once

#include "kavro_export.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class PlayerController;

// The decisions of the queue panel: its texts in the current language, what the tool row shows and
// enables, and keeping the current row in view (queuerules::follow), remembering the index it last
// followed. One per opening of the panel, so each opening starts afresh.
class KAVRO_APP_EXPORT PlaylistPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PlayerController *controller READ controller WRITE setController NOTIFY controllerChanged)
    // "Playlist  ·  3 / 12" (0 as the position while nothing is current).
    Q_PROPERTY(QString header READ header NOTIFY changed)
    Q_PROPERTY(QString closeTip READ closeTip NOTIFY changed)
    Q_PROPERTY(QString shuffleTip READ shuffleTip NOTIFY changed)
    Q_PROPERTY(QString repeatTip READ repeatTip NOTIFY changed)
    Q_PROPERTY(QString saveTip READ saveTip NOTIFY changed)
    Q_PROPERTY(QString clearTip READ clearTip NOTIFY changed)
    Q_PROPERTY(QString addLabel READ addLabel NOTIFY changed)
    Q_PROPERTY(QString removeTip READ removeTip NOTIFY changed)
    Q_PROPERTY(bool shuffleActive READ shuffleActive NOTIFY changed)
    // The repeat button is active in the modes all and one, and shows repeat_one only in the mode one.
    Q_PROPERTY(bool repeatActive READ repeatActive NOTIFY changed)
    Q_PROPERTY(bool repeatOne READ repeatOne NOTIFY changed)
    // Clearing needs something besides the current item.
    Q_PROPERTY(bool clearEnabled READ clearEnabled NOTIFY changed)
    Q_PROPERTY(int lastFollowed READ lastFollowed NOTIFY changed)

public:
    explicit PlaylistPanelState(QObject *parent = nullptr);

    PlayerController *controller() const { return m_controller; }
    void setController(PlayerController *controller);

    QString header() const;
    QString closeTip() const;
    QString shuffleTip() const;
    QString repeatTip() const;
    QString saveTip() const;
    QString clearTip() const;
    QString addLabel() const;
    QString removeTip() const;
    bool shuffleActive() const;
    bool repeatActive() const;
    bool repeatOne() const;
    bool clearEnabled() const;
    int lastFollowed() const { return m_lastFollowed; }

    // Brings the current row into view if it needs it: scrollRequested tells the list where to go.
    // laidOut is false while the list has no viewport yet; jump centres at once (the first follow
    // after opening).
    Q_INVOKABLE void follow(bool shown, bool laidOut, bool jump, double offset, double viewport,
                            double maxOffset);

    // The gap under the row at from dragged with its top at y in the list, and the rows' places
    // meanwhile.
    Q_INVOKABLE int gapAt(double top, int from) const;
    Q_INVOKABLE int dragShift(int row, int from, int gap) const;
    // Drops the row at from into gap: the controller reorders unless the row stays in place.
    Q_INVOKABLE void drop(int from, int gap);

signals:
    void controllerChanged();
    void changed();
    void scrollRequested(double offset, bool animate);

private:
    QPointer<PlayerController> m_controller;
    QMetaObject::Connection m_connection;
    int m_lastFollowed = -1;
};

#pragma once

#include "kavro_export.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class PlayerController;

// The controller's play queue as a list model: one row per entry (two identical paths are two rows),
// with the title, the kind of media, whether the row is the current item and, once the item has been
// loaded this run, its chapter count ("12 chapitres" / "12 chapters"). Each change of the
// controller comes out as the inserts, removes and moves that made it (queueEdits), so a list view
// keeps its rows and scroll position; only a queue replaced as a whole resets.
class KAVRO_APP_EXPORT QueueModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PlayerController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // The row of the current item, -1 without one.
    Q_PROPERTY(int currentRow READ currentRow NOTIFY currentRowChanged)

public:
    enum Role { PathRole = Qt::UserRole + 1, TitleRole, KindRole, CurrentRole, ChaptersRole };
    enum Kind { Video, Audio, Link };
    Q_ENUM(Kind)

    explicit QueueModel(QObject *parent = nullptr);

    PlayerController *controller() const { return m_controller; }
    void setController(PlayerController *controller);
    int currentRow() const { return m_current; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The kind icon a path gets: links, sound files, everything else.
    static Kind kindOf(const QString &path);
    // "1 chapitre", "12 chapters"; empty for none.
    static QString chaptersText(int count);

signals:
    void controllerChanged();
    void countChanged();
    void currentRowChanged();

private:
    void sync();
    void chaptersChanged();

    QPointer<PlayerController> m_controller;
    QMetaObject::Connection m_connection;
    QMetaObject::Connection m_chaptersConnection;
    QStringList m_rows;
    int m_current = -1;
};

#pragma once

#include "kavro_export.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <utility>

// A list model of rows that each carry a key and one value per role. sync() takes the new rows and
// reports the change as the inserts, removes and moves between the old and new keys, then as
// dataChanged for the rows whose values differ, so the cards of a view stay in place while a store
// changes under them (only a new list as a whole resets).
class KAVRO_APP_EXPORT KeyedRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Row
    {
        QString key;
        QVariantList values; // one per role, in the order of the role names
    };

    KeyedRowsModel(QList<QByteArray> roleNames, QObject *parent = nullptr);

    int count() const { return int(m_rows.size()); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The value of role number `role` (0 for the first name) in row `row`.
    QVariant value(int row, int role) const;

signals:
    void countChanged();

protected:
    void sync(const QList<Row> &rows);

private:
    QList<QByteArray> m_roleNames;
    QList<Row> m_rows;
};

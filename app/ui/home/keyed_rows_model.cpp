/*
 * Keeps keyed rows and brings them to a new list in two passes. sync() first applies the edits
 * that queueEdits() finds between the old and new keys, each inside the begin and end calls Qt
 * requires, then compares values row by row and emits dataChanged. Views read through data(),
 * which turns Qt's role number into a position in the row's values; roleNames() must use the same
 * offset.
 */
#include "keyed_rows_model.h"

#include "queue_diff.h"

KeyedRowsModel::KeyedRowsModel(QList<QByteArray> roleNames, QObject *parent)
    : QAbstractListModel(parent), m_roleNames(std::move(roleNames))
{
}

int KeyedRowsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant KeyedRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The first role name has the number Qt::UserRole + 1, which becomes 0 here. A built-in role
    // such as Qt::DisplayRole becomes negative, and value() answers with an empty QVariant.
    return value(index.row(), role - Qt::UserRole - 1);
}

QVariant KeyedRowsModel::value(int row, int role) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const QVariantList &values = m_rows.at(row).values;
    return role >= 0 && role < values.size() ? values.at(role) : QVariant();
}

QHash<int, QByteArray> KeyedRowsModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roleNames.size(); ++i)
        names.insert(Qt::UserRole + 1 + i, m_roleNames.at(i));
    return names;
}

void KeyedRowsModel::sync(const QList<Row> &rows)
{
    const int before = int(m_rows.size());
    QStringList oldKeys, newKeys;
    for (const Row &row : std::as_const(m_rows))
        oldKeys.append(row.key);
    for (const Row &row : rows)
        newKeys.append(row.key);

    // The edits keep each surviving row's old values, so the comparison below finds what changed.
    for (const QueueEdit &edit : queueEdits(oldKeys, newKeys)) {
        switch (edit.kind) {
        case QueueEdit::Kind::Insert:
            beginInsertRows({}, edit.first, edit.first + edit.count - 1);
            // New rows are read from the same positions in the new list, so this relies on an
            // insert's position being the final one.
            for (int k = 0; k < edit.count; ++k)
                m_rows.insert(edit.first + k, rows.at(edit.first + k));
            endInsertRows();
            break;
        case QueueEdit::Kind::Remove:
            beginRemoveRows({}, edit.first, edit.first + edit.count - 1);
            m_rows.remove(edit.first, edit.count);
            endRemoveRows();
            break;
        case QueueEdit::Kind::Move:
            // Qt counts the destination before the row is taken out, QList::move() after it.
            // Moving row 1 down to 3 therefore needs 4 here, while moving row 3 up to 1 needs 1.
            beginMoveRows({}, edit.first, edit.first, {}, edit.to > edit.first ? edit.to + 1 : edit.to);
            m_rows.move(edit.first, edit.to);
            endMoveRows();
            break;
        case QueueEdit::Kind::Reset:
            beginResetModel();
            m_rows = rows;
            endResetModel();
            break;
        }
    }
    // This pass compares by index, so it must follow the edits, once the rows stand in the new
    // order.
    for (int i = 0; i < rows.size() && i < m_rows.size(); ++i) {
        if (m_rows.at(i).values == rows.at(i).values)
            continue;
        QList<int> changed;
        for (int r = 0; r < rows.at(i).values.size(); ++r) {
            // QList::value() gives an empty QVariant past the end, so an old row with fewer values
            // can be compared too.
            if (m_rows.at(i).values.value(r) != rows.at(i).values.at(r))
                changed.append(Qt::UserRole + 1 + r);
        }
        // Stored before the signal, because views call data() while handling it.
        m_rows[i] = rows.at(i);
        emit dataChanged(index(i), index(i), changed);
    }
    // Compares only the sizes before and after: one row removed and another inserted emits
    // nothing.
    if (m_rows.size() != before)
        emit countChanged();
}

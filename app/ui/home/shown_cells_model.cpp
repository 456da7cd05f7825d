#include "shown_cells_model.h"

ShownCellsModel::ShownCellsModel(QObject *parent) : QSortFilterProxyModel(parent) {}

void ShownCellsModel::setSource(QAbstractItemModel *source)
{
    if (source == sourceModel())
        return;
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    setSourceModel(source);
    if (source) {
        // Rows that come or go shift the rows after them: which ones are in view is worked out
        // again (after the proxy has followed the change itself).
        const auto again = [this] { update(true); };
        connect(source, &QAbstractItemModel::rowsInserted, this, again);
        connect(source, &QAbstractItemModel::rowsRemoved, this, again);
        connect(source, &QAbstractItemModel::rowsMoved, this, again);
        connect(source, &QAbstractItemModel::modelReset, this, again);
    }
    emit sourceChanged();
    update(true);
}

void ShownCellsModel::setColumns(int columns)
{
    if (columns == m_columns)
        return;
    m_columns = columns;
    emit viewChanged();
    update(false);
}

void ShownCellsModel::setRowHeight(qreal height)
{
    if (height == m_rowHeight)
        return;
    m_rowHeight = height;
    emit viewChanged();
    update(false);
}

void ShownCellsModel::setViewTop(qreal top)
{
    if (top == m_viewTop)
        return;
    m_viewTop = top;
    emit viewChanged();
    update(false);
}

void ShownCellsModel::setViewBottom(qreal bottom)
{
    if (bottom == m_viewBottom)
        return;
    m_viewBottom = bottom;
    emit viewChanged();
    update(false);
}

void ShownCellsModel::update(bool sourceMoved)
{
    const int count = sourceModel() ? sourceModel()->rowCount() : 0;
    const homerules::CellRange range =
        homerules::shownCells(count, m_columns, m_rowHeight, m_viewTop, m_viewBottom);
    // A scroll within the same rows changes nothing; a source change moves rows into or out of the
    // range even when its bounds stay.
    if (range == m_range && !sourceMoved)
        return;
    m_range = range;
    invalidateRowsFilter();
    emit rangeChanged();
}

bool ShownCellsModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    return sourceRow >= m_range.first && sourceRow <= m_range.last;
}

QVariant ShownCellsModel::data(const QModelIndex &index, int role) const
{
    if (role == CellRole)
        return mapToSource(index).row();
    return QSortFilterProxyModel::data(index, role);
}

QHash<int, QByteArray> ShownCellsModel::roleNames() const
{
    QHash<int, QByteArray> names = QSortFilterProxyModel::roleNames();
    names.insert(CellRole, "cell");
    return names;
}

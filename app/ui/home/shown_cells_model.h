#pragma once

#include "home_rules.h"
#include "kavro_export.h"

#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

// The rows of a grid's model that lie in view (homerules::shownCells), for a Repeater that makes a
// card only for those: the grid of saved playlists costs what its rows on screen cost, whatever
// the number of playlists. Each row carries "cell", its row in the source model, which places the
// card. Rows enter and leave one by one as the view moves or the source changes, so cards on screen
// stay as they are.
class KAVRO_APP_EXPORT ShownCellsModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *source READ sourceModel WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int columns MEMBER m_columns WRITE setColumns NOTIFY viewChanged)
    Q_PROPERTY(qreal rowHeight MEMBER m_rowHeight WRITE setRowHeight NOTIFY viewChanged)
    // The part of the grid in view, in the grid's own coordinates.
    Q_PROPERTY(qreal viewTop MEMBER m_viewTop WRITE setViewTop NOTIFY viewChanged)
    Q_PROPERTY(qreal viewBottom MEMBER m_viewBottom WRITE setViewBottom NOTIFY viewChanged)
    Q_PROPERTY(int first READ first NOTIFY rangeChanged)
    Q_PROPERTY(int last READ last NOTIFY rangeChanged)

public:
    enum Roles { CellRole = Qt::UserRole + 1000 };

    explicit ShownCellsModel(QObject *parent = nullptr);

    void setSource(QAbstractItemModel *source);
    void setColumns(int columns);
    void setRowHeight(qreal height);
    void setViewTop(qreal top);
    void setViewBottom(qreal bottom);
    int first() const { return m_range.first; }
    int last() const { return m_range.last; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sourceChanged();
    void viewChanged();
    void rangeChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void update(bool sourceMoved);

    int m_columns = 1;
    qreal m_rowHeight = 0;
    qreal m_viewTop = 0;
    qreal m_viewBottom = 0;
    homerules::CellRange m_range;
};

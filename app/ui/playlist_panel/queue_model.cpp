/*
 * Mirrors the controller's queue as list rows by replaying the edits that queueEdits finds between
 * the rows held here and the new queue. sync is the one path by which the rows and the current row
 * change; it runs on the controller's changed signal and when another controller is set. Chapter
 * counts take a separate path: data asks the controller for them on demand, so a change there only
 * announces the role as stale.
 */
#include "queue_model.h"

#include "library.h"
#include "player_controller.h"
#include "queue_diff.h"
#include "settings.h"

QueueModel::QueueModel(QObject *parent) : QAbstractListModel(parent)
{
    connect(Settings::instance(), &Settings::changed, this, &QueueModel::chaptersChanged);
}

void QueueModel::setController(PlayerController *controller)
{
    if (controller == m_controller)
        return;
    disconnect(m_connection);
    disconnect(m_chaptersConnection);
    m_controller = controller;
    if (controller) {
        m_connection = connect(controller, &PlayerController::changed, this, &QueueModel::sync);
        m_chaptersConnection =
            connect(controller, &PlayerController::chapterCountsChanged, this, &QueueModel::chaptersChanged);
    }
    // Without a controller this compares against an empty queue, so the rows held so far leave as
    // one removal.
    sync();
    emit controllerChanged();
}

void QueueModel::sync()
{
    const QStringList queue = m_controller ? m_controller->queue() : QStringList();
    const int index = m_controller ? m_controller->index() : -1;
    const int rowsBefore = int(m_rows.size());
    const int currentBefore = m_current;
    // m_current follows its row through the edits, as the delegates do, and is settled at the end.
    for (const QueueEdit &edit : queueEdits(m_rows, queue)) {
        switch (edit.kind) {
        case QueueEdit::Kind::Insert:
            beginInsertRows({}, edit.first, edit.first + edit.count - 1);
            // Inserted runs come front to back, so edit.first is the same place in m_rows and in
            // the new queue.
            for (int k = 0; k < edit.count; ++k)
                m_rows.insert(edit.first + k, queue.at(edit.first + k));
            if (m_current >= edit.first)
                m_current += edit.count;
            endInsertRows();
            break;
        case QueueEdit::Kind::Remove:
            beginRemoveRows({}, edit.first, edit.first + edit.count - 1);
            m_rows.remove(edit.first, edit.count);
            // Removing rows 1 and 2 takes a current row 4 to 2, while a current row 2 is itself
            // gone and leaves -1.
            if (m_current >= edit.first + edit.count)
                m_current -= edit.count;
            else if (m_current >= edit.first)
                m_current = -1;
            endRemoveRows();
            break;
        case QueueEdit::Kind::Move:
            // Qt counts the destination before the row is taken out.
            beginMoveRows({}, edit.first, edit.first, {}, edit.to > edit.first ? edit.to + 1 : edit.to);
            // QList::move wants the final position, unlike beginMoveRows: taking row 1 to 3 passes
            // 4 above but 3 here.
            m_rows.move(edit.first, edit.to);
            // Rows between the two places shift by one: with 1 moved to 3, a current row 2 becomes
            // 1; with 3 moved to 1, it becomes 3.
            if (m_current == edit.first)
                m_current = edit.to;
            else if (edit.first < m_current && m_current <= edit.to)
                --m_current;
            else if (edit.to <= m_current && m_current < edit.first)
                ++m_current;
            endMoveRows();
            break;
        case QueueEdit::Kind::Reset:
            beginResetModel();
            m_rows = queue;
            // Settled inside the reset, as views read the rows afresh afterwards; the step after
            // the loop then finds no difference to announce.
            m_current = index >= 0 && index < m_rows.size() ? index : -1;
            endResetModel();
            break;
        }
    }
    // The row that views still show as current once the edits are done; only it and the new one
    // need a repaint.
    const int shown = m_current;
    m_current = index >= 0 && index < m_rows.size() ? index : -1;
    if (shown != m_current) {
        const QList<int> roles{CurrentRole};
        if (shown >= 0)
            emit dataChanged(this->index(shown), this->index(shown), roles);
        if (m_current >= 0)
            emit dataChanged(this->index(m_current), this->index(m_current), roles);
    }
    if (m_rows.size() != rowsBefore)
        emit countChanged();
    // Compared with the value from before the edits, so a current row that was merely shifted is
    // announced too.
    if (m_current != currentBefore)
        emit currentRowChanged();
}

void QueueModel::chaptersChanged()
{
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {ChaptersRole});
}

QString QueueModel::chaptersText(int count)
{
    if (count <= 0)
        return {};
    return QString::number(count) +
           (count == 1 ? i18n::tr(QStringLiteral(" chapitre"), QStringLiteral(" chapter"))
                       : i18n::tr(QStringLiteral(" chapitres"), QStringLiteral(" chapters")));
}

int QueueModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant QueueModel::data(const QModelIndex &index, int role) const
{
    // Also turns down indexes out of range or from another model, which keeps m_rows.at below
    // within bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QString &path = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return library::titleOf(path);
    case PathRole:
        return path;
    case KindRole:
        return kindOf(path);
    case CurrentRole:
        return index.row() == m_current;
    case ChaptersRole:
        return m_controller ? chaptersText(m_controller->chapterCount(path)) : QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> QueueModel::roleNames() const
{
    return {{PathRole, "path"}, {TitleRole, "title"}, {KindRole, "kind"}, {CurrentRole, "current"},
            {ChaptersRole, "chapters"}};
}

QueueModel::Kind QueueModel::kindOf(const QString &path)
{
    // Tested first, so a link to a sound file counts as Link and not as Audio.
    if (library::isUrl(path))
        return Link;
    return library::isAudioPath(path) ? Audio : Video;
}

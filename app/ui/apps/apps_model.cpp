/*
 * Presents the suite's fixed catalogue as list rows for QML. No row is stored here: data() reads
 * the catalogue and works out the button from the row's store id and the running program's id.
 * Rows never come or go, so the setters only announce the roles that depend on them. activate()
 * asks the same action() as the display, which keeps a click in step with the button's text.
 */
#include "apps_model.h"

#include "external_links.h"

AppsModel::AppsModel(QObject *parent) : QAbstractListModel(parent) {}

void AppsModel::setAppId(const QString &appId)
{
    if (appId == m_appId)
        return;
    m_appId = appId;
    emit appIdChanged();
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {ActionRole, ActionTextRole});
}

void AppsModel::setEnglish(bool english)
{
    if (english == m_english)
        return;
    m_english = english;
    emit englishChanged();
    // ActionRole is left out because the action is the same in both languages; only its text
    // differs.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {NameRole, DescriptionRole, ActionTextRole});
}

int AppsModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has rows; zero for a valid parent keeps the list from looking like a
    // tree.
    return parent.isValid() ? 0 : int(KavroCatalogue::apps().size());
}

QVariant AppsModel::data(const QModelIndex &index, int role) const
{
    // Also rejects rows past the end and indexes of another model, which keeps at() below in
    // range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const KavroApp &app = KavroCatalogue::apps().at(index.row());
    switch (role) {
    case IdRole:
        return app.id;
    case NameRole:
        return m_english ? app.nameEn : app.nameFr;
    case DescriptionRole:
        return m_english ? app.descEn : app.descFr;
    case ImageRole:
        return QStringLiteral("qrc:/assets/apps/%1.png").arg(app.id);
    case ActionRole:
        return QVariant::fromValue(action(app, m_appId));
    case ActionTextRole:
        return actionText(action(app, m_appId), m_english);
    case StoreIdRole:
        return app.storeId;
    default:
        return {};
    }
}

QHash<int, QByteArray> AppsModel::roleNames() const
{
    return {{IdRole, "appId"},       {NameRole, "name"},     {DescriptionRole, "description"},
            {ImageRole, "image"},    {ActionRole, "action"}, {ActionTextRole, "actionText"},
            {StoreIdRole, "storeId"}};
}

AppsModel::Action AppsModel::action(const KavroApp &app, const QString &ownId)
{
    // Has to come before the store id test: a program running as "studio" would otherwise offer to
    // download itself.
    if (app.id == ownId)
        return Action::Installed;
    if (!app.storeId.isEmpty())
        return Action::Download;
    return Action::ComingSoon;
}

QString AppsModel::actionText(Action action, bool english)
{
    switch (action) {
    case Action::Installed:
        return english ? QStringLiteral("Installed") : QStringLiteral("Installé");
    case Action::Download:
        return english ? QStringLiteral("Download") : QStringLiteral("Télécharger");
    case Action::ComingSoon:
        return english ? QStringLiteral("Coming soon") : QStringLiteral("Bientôt");
    }
    return {};
}

void AppsModel::activate(int row) const
{
    // QML may pass a row such as -1, and at() requires a valid one.
    if (row < 0 || row >= rowCount())
        return;
    const KavroApp &app = KavroCatalogue::apps().at(row);
    if (action(app, m_appId) == Action::Download)
        ExternalLinks::openStorePage(app.storeId);
}

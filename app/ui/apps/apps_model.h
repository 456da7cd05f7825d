#pragma once

#include "kavro_catalogue.h"
#include "kavro_export.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The rows of the suite page: every catalogue entry in order, with its name and description in the
// page's language and the action its button offers.
class KAVRO_APP_EXPORT AppsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    // The running program's id: its row is marked installed.
    Q_PROPERTY(QString appId READ appId WRITE setAppId NOTIFY appIdChanged)
    Q_PROPERTY(bool english READ english WRITE setEnglish NOTIFY englishChanged)

public:
    enum class Action {
        Installed,  // this program: a disabled "Installed"
        Download,   // in the Store: opens its page
        ComingSoon, // not in the Store yet: a disabled "Coming soon"
    };
    Q_ENUM(Action)

    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        DescriptionRole,
        ImageRole,
        ActionRole,
        ActionTextRole,
        StoreIdRole,
    };

    explicit AppsModel(QObject *parent = nullptr);

    QString appId() const { return m_appId; }
    void setAppId(const QString &appId);
    bool english() const { return m_english; }
    void setEnglish(bool english);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row's action: this program first (whatever its store id), then a store id, else later.
    static Action action(const KavroApp &app, const QString &ownId);
    static QString actionText(Action action, bool english);

    // Runs the row's action: opens the Store page for Download, nothing for the others.
    Q_INVOKABLE void activate(int row) const;

signals:
    void appIdChanged();
    void englishChanged();

private:
    QString m_appId = QStringLiteral("player");
    bool m_english = false;
};

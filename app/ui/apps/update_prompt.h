#pragma once

#include "kavro_export.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class UpdateCheck;

// What KavroUpdateCheck decides: once per process, 3 s after the interface is first built, and never
// for a managed installation, it asks the download server for the latest version; when that is newer
// than ours (and this object still exists) it asks QML to show the update dialog, whose texts it
// gives. Every failure is silent.
class KAVRO_APP_EXPORT UpdatePrompt : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    Q_PROPERTY(QString appId READ appId WRITE setAppId NOTIFY appIdChanged)
    Q_PROPERTY(bool english READ english WRITE setEnglish NOTIFY englishChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString remoteVersion READ remoteVersion NOTIFY statusChanged)
    Q_PROPERTY(QString ownVersion READ ownVersion NOTIFY statusChanged)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString message READ message NOTIFY textsChanged)
    Q_PROPERTY(QString laterText READ laterText NOTIFY textsChanged)
    Q_PROPERTY(QString downloadText READ downloadText NOTIFY textsChanged)

public:
    enum class Status {
        Idle,           // not built yet
        AlreadyStarted, // another one started this process's check
        Managed,        // a Store or system installation: updates come from there
        Waiting,        // the 3 s after the interface was built
        Checking,       // asking the server
        Done,           // finished, whatever the answer
    };
    Q_ENUM(Status)

    static constexpr int startDelayMs = 3000;

    explicit UpdatePrompt(QObject *parent = nullptr);
    ~UpdatePrompt() override;

    QString appId() const { return m_appId; }
    void setAppId(const QString &appId);
    bool english() const { return m_english; }
    void setEnglish(bool english);
    Status status() const { return m_status; }
    QString remoteVersion() const { return m_remote; }
    QString ownVersion() const { return m_own; }

    QString title() const;
    QString message() const;
    QString laterText() const;
    QString downloadText() const;

    // The dialog's text for `name` (the application's display name in that language).
    static QString message(bool english, const QString &name, const QString &remote, const QString &own);

    // Opens the installer's address in the browser, which downloads it. Nothing is installed here.
    Q_INVOKABLE void download() const;

    void classBegin() override {}
    void componentComplete() override;

signals:
    void appIdChanged();
    void englishChanged();
    void statusChanged();
    void textsChanged();
    // A newer version exists: show the dialog.
    void askRequested();

private:
    void setStatus(Status status);
    void check();

    QString m_appId = QStringLiteral("player");
    bool m_english = false;
    Status m_status = Status::Idle;
    QString m_remote;
    QString m_own;
    QTimer m_delay;
    QPointer<UpdateCheck> m_check;
};

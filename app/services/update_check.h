#pragma once

// Asking the maker's download server whether a newer version of the program exists. One GET of a
// small JSON file mapping application ids to version texts; every failure ends the check without a
// word, since nothing in it was asked for by the user.

#include <QByteArray>
#include <QByteArrayView>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QTimer>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

class UpdateCheck : public QObject
{
    Q_OBJECT

public:
    enum class Result {
        Newer,    // the server announces a newer version than ours
        UpToDate, // both versions known, ours is not older
        Failed,   // anything else: no answer, an error status, a malformed file, no version of ours
    };
    Q_ENUM(Result)

    // Both waits (until the request is sent over an open connection, then until the answer starts)
    // and the longest silence while the body arrives.
    static constexpr int timeoutMs = 8000;
    // A version file is a few dozen bytes; anything past this is not one and is not read on.
    static constexpr qint64 maxBodyBytes = 64 * 1024;

    explicit UpdateCheck(QString appId, QObject *parent = nullptr);
    ~UpdateCheck() override;

    // Starts the check against the download server at `base` (see serverBase). Call once; result()
    // is emitted exactly once, asynchronously, whatever happens.
    void start(const QUrl &base);
    // Shorter waits, for tests of the waits themselves.
    void setTimeout(int ms) { m_timeoutMs = ms; }

    // --- Where the server is -------------------------------------------------------------------
    // The server's base address: $KAVRO_DOWNLOAD_BASE when set, else the build's setting. None when
    // that address is not acceptable (isAcceptableBase).
    static std::optional<QUrl> serverBase();
    // HTTPS anywhere; plain HTTP only to this machine (a loopback address), for tests and local mirrors.
    static bool isAcceptableBase(const QUrl &url);
    static QUrl versionFileUrl(const QUrl &base);
    // The installer of application `appId` on that server (".../KAVRO-PLAYER-Installation.exe").
    static QUrl installerUrl(const QUrl &base, const QString &appId);

    // --- Versions ------------------------------------------------------------------------------
    // Whether `remote` is greater than `own`: dotted pieces compared as numbers, the first four only,
    // a missing piece or one that is not a decimal integer counting as 0.
    static bool isNewer(QStringView remote, QStringView own);
    // The version text of `appId` in a version file: the body must be strict UTF-8 JSON holding an
    // object, the member a text or absent. None when absent or when the file is not like that.
    static std::optional<QString> remoteVersion(const QByteArray &body, const QString &appId);
    // The product version in a Windows executable's bytes: the UTF-16 text that follows the first
    // "ProductVersion\0" found at an even offset, after its alignment padding, build metadata (from
    // "+") dropped and trimmed. None when there is no such entry.
    static std::optional<QString> versionFromExecutable(QByteArrayView bytes);
    // A version text without its build metadata ("1.0.6+6" -> "1.0.6"), trimmed.
    static QString withoutBuildMetadata(const QString &version);

    // --- The running program (update_check_win.cpp / update_check_unix.cpp) ------------------------
    // Our own version, or none. On Windows it is read from the running executable's version resource
    // (the file is read on a worker); elsewhere it is the build's version.
    static QFuture<std::optional<QString>> ownVersion();
    // An installation whose updates are someone else's business: a Store installation, or on Linux
    // a program installed under /usr (the package manager's). The check never runs for one.
    static bool isManagedInstallation();
    // The same test for the executable at that path (full path, native separators).
    static bool isManagedPath(const QString &executable);

signals:
    // remote and own are set when both are known (Newer and UpToDate).
    void finished(UpdateCheck::Result result, const QString &remote, const QString &own);

private:
    void onMetaData();
    void onReadyRead();
    void onReplyFinished();
    void onTimeout();
    void fail();
    void decide(const QByteArray &body);
    void finish(Result result, const QString &remote = {}, const QString &own = {});

    QString m_appId;
    int m_timeoutMs = timeoutMs;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer m_wait; // connection, then first answer
    QByteArray m_body;
    bool m_started = false;
    bool m_done = false;
};

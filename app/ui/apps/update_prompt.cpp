/*
 * Runs the update question from the moment QML has built the object to the opening of the
 * installer's address. componentComplete() decides whether this object may check at all, a
 * single-shot timer delays check(), and the answer comes back through a signal that stores the
 * versions and asks for the dialog. The process-wide flag is shared by all prompts, while the
 * status and the texts belong to each one.
 */
#include "update_prompt.h"

#include "external_links.h"
#include "kavro_catalogue.h"
#include "shown_text.h"
#include "update_check.h"

#include <atomic>

namespace {

// Set by the first prompt that starts a check; never cleared, so rebuilding the interface does not
// ask the server again.
std::atomic_bool g_checkStarted = false;

} // namespace

UpdatePrompt::UpdatePrompt(QObject *parent) : QObject(parent)
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(startDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &UpdatePrompt::check);
}

UpdatePrompt::~UpdatePrompt() = default;

void UpdatePrompt::setAppId(const QString &appId)
{
    if (appId == m_appId)
        return;
    m_appId = appId;
    emit appIdChanged();
    emit textsChanged();
}

void UpdatePrompt::setEnglish(bool english)
{
    if (english == m_english)
        return;
    m_english = english;
    emit englishChanged();
    emit textsChanged();
}

// QML calls this once the initial property values are set, so the check starts with the appId
// given there. A managed installation returns before the flag is set, so a prompt built later
// reports Managed too, not AlreadyStarted.
void UpdatePrompt::componentComplete()
{
    if (g_checkStarted) {
        setStatus(Status::AlreadyStarted);
        return;
    }
    if (UpdateCheck::isManagedInstallation()) {
        setStatus(Status::Managed);
        return;
    }
    // Set before the delay rather than in check(), so a second prompt built during the three
    // seconds does not start its own.
    g_checkStarted = true;
    setStatus(Status::Waiting);
    m_delay.start();
}

void UpdatePrompt::check()
{
    setStatus(Status::Checking);
    const std::optional<QUrl> base = UpdateCheck::serverBase();
    if (!base) {
        setStatus(Status::Done);
        return;
    }
    // Being a child of this object, a check still running is destroyed with it, and no answer
    // reaches a prompt that is gone.
    m_check = new UpdateCheck(m_appId, this);
    connect(m_check, &UpdateCheck::finished, this,
            [this](UpdateCheck::Result result, const QString &remote, const QString &own) {
                // Deletion is deferred because this code runs inside a signal of that very object.
                m_check->deleteLater();
                if (result == UpdateCheck::Result::Newer) {
                    // The server's text: a version of 30 000 digits would fill the dialog.
                    m_remote = showntext::cut(remote, showntext::kVersion);
                    m_own = showntext::cut(own, showntext::kVersion);
                    emit textsChanged();
                }
                // The versions must be stored by now, because remoteVersion and ownVersion
                // announce themselves through statusChanged(). askRequested() follows last, so the
                // dialog opens on final texts.
                setStatus(Status::Done);
                if (result == UpdateCheck::Result::Newer)
                    emit askRequested();
            });
    // Started after the connection is made, so even an answer given during start() is received.
    m_check->start(*base);
}

void UpdatePrompt::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

QString UpdatePrompt::title() const
{
    return m_english ? QStringLiteral("New version available")
                     : QStringLiteral("Nouvelle version disponible");
}

QString UpdatePrompt::message() const
{
    return message(m_english, KavroCatalogue::displayName(QStringLiteral("player"), m_english), m_remote,
                   m_own);
}

QString UpdatePrompt::laterText() const
{
    return m_english ? QStringLiteral("Later") : QStringLiteral("Plus tard");
}

QString UpdatePrompt::downloadText() const
{
    return m_english ? QStringLiteral("Download") : QStringLiteral("Télécharger");
}

QString UpdatePrompt::message(bool english, const QString &name, const QString &remote, const QString &own)
{
    if (english)
        return name + u' ' + remote + QStringLiteral(" is available (you have ") + own +
               QStringLiteral(").\nDownload and run the installer: your settings and files are kept.");
    return name + u' ' + remote + QStringLiteral(" est disponible (vous avez la ") + own +
           QStringLiteral(
               ").\nTéléchargez et lancez l'installeur : vos réglages et vos fichiers sont conservés.");
}

void UpdatePrompt::download() const
{
    // The server address is asked for again at the click; without one, nothing opens.
    if (const std::optional<QUrl> base = UpdateCheck::serverBase())
        ExternalLinks::openInBrowser(UpdateCheck::installerUrl(*base, m_appId));
}

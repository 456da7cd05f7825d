#include "update_check.h"

#include "json_file.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <array>
#include <cstring>

#ifndef KAVRO_DOWNLOAD_BASE_DEFAULT
#error "KAVRO_DOWNLOAD_BASE_DEFAULT comes from the build setting KAVRO_DOWNLOAD_BASE"
#endif

namespace {

const QString kVersionFilePath = QStringLiteral("telechargements/kavro-versions.json");

// A piece of a dotted version as a number without its leading zeros: "007" -> "7", "0" -> "".
// Pieces that are not decimal integers count as 0. Compared as digit strings, so no length of
// number can overflow.
QStringView pieceValue(QStringView piece)
{
    piece = piece.trimmed();
    if (piece.isEmpty())
        return {};
    for (QChar c : piece)
        if (c < u'0' || c > u'9')
            return {};
    while (!piece.isEmpty() && piece.front() == u'0')
        piece = piece.mid(1);
    return piece;
}

int comparePieces(QStringView a, QStringView b)
{
    const QStringView x = pieceValue(a), y = pieceValue(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

} // namespace

UpdateCheck::UpdateCheck(QString appId, QObject *parent) : QObject(parent), m_appId(std::move(appId))
{
    m_wait.setSingleShot(true);
    m_wait.setTimerType(Qt::PreciseTimer); // a coarse timer may end a wait 5 % early
    connect(&m_wait, &QTimer::timeout, this, &UpdateCheck::onTimeout);
}

UpdateCheck::~UpdateCheck()
{
    if (m_reply)
        m_reply->abort();
}

std::optional<QUrl> UpdateCheck::serverBase()
{
    QString text = qEnvironmentVariable("KAVRO_DOWNLOAD_BASE");
    if (text.isEmpty())
        text = QStringLiteral(KAVRO_DOWNLOAD_BASE_DEFAULT);
    QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!isAcceptableBase(url))
        return std::nullopt;
    // The file paths are appended to the base, which is therefore a folder.
    if (!url.path().endsWith(u'/'))
        url.setPath(url.path() + u'/');
    return url;
}

bool UpdateCheck::isAcceptableBase(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || url.hasQuery() || url.hasFragment() ||
        !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return true;
    // Unencrypted only where nobody else can read or change the traffic: this machine, by address
    // (a name such as "localhost" is resolved, and could be made to point anywhere).
    if (scheme == u"http") {
        const QHostAddress address(url.host());
        return !address.isNull() && address.isLoopback();
    }
    return false;
}

QUrl UpdateCheck::versionFileUrl(const QUrl &base)
{
    return base.resolved(QUrl(kVersionFilePath));
}

QUrl UpdateCheck::installerUrl(const QUrl &base, const QString &appId)
{
    return base.resolved(
        QUrl(QStringLiteral("telechargements/KAVRO-%1-Installation.exe").arg(appId.toUpper())));
}

bool UpdateCheck::isNewer(QStringView remote, QStringView own)
{
    const auto r = remote.split(u'.');
    const auto o = own.split(u'.');
    for (qsizetype i = 0; i < 4; ++i) {
        const QStringView a = i < r.size() ? r[i] : QStringView();
        const QStringView b = i < o.size() ? o[i] : QStringView();
        if (const int c = comparePieces(a, b); c != 0)
            return c > 0;
    }
    return false;
}

std::optional<QString> UpdateCheck::remoteVersion(const QByteArray &body, const QString &appId)
{
    if (body.size() > maxBodyBytes)
        return std::nullopt;
    // The parser rejects malformed UTF-8 as well as malformed JSON.
    const auto doc = JsonFile::parse(body);
    if (!doc || !doc->is_object())
        return std::nullopt;
    const auto member = doc->find(toJsonText(appId));
    if (member == doc->end() || !member->is_string())
        return std::nullopt;
    return fromJsonText(member->get<std::string>());
}

std::optional<QString> UpdateCheck::versionFromExecutable(QByteArrayView bytes)
{
    // "ProductVersion" and one NUL, in UTF-16 little-endian.
    static constexpr std::string_view key = "ProductVersion";
    static const std::array<char, 2 * (key.size() + 1)> pattern = [] {
        std::array<char, 2 * (key.size() + 1)> p{};
        for (std::size_t i = 0; i < key.size(); ++i)
            p[2 * i] = key[i];
        return p;
    }();
    const qsizetype size = bytes.size();
    const char *data = bytes.data();
    const qsizetype n = qsizetype(pattern.size());

    qsizetype at = -1;
    for (qsizetype i = 0; i + n < size; i += 2) {
        if (std::memcmp(data + i, pattern.data(), std::size_t(n)) == 0) {
            at = i;
            break;
        }
    }
    if (at < 0)
        return std::nullopt;

    qsizetype pos = at + n;
    while (pos + 1 < size && data[pos] == 0 && data[pos + 1] == 0) // alignment padding
        pos += 2;
    QString text;
    for (; pos + 1 < size; pos += 2) {
        const char16_t unit = char16_t(uchar(data[pos]) | (uchar(data[pos + 1]) << 8));
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    text = withoutBuildMetadata(text);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString UpdateCheck::withoutBuildMetadata(const QString &version)
{
    return version.section(u'+', 0, 0).trimmed();
}

void UpdateCheck::start(const QUrl &base)
{
    if (m_started)
        return;
    m_started = true;
    if (!isAcceptableBase(base)) {
        QMetaObject::invokeMethod(this, &UpdateCheck::fail, Qt::QueuedConnection);
        return;
    }

    m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(versionFileUrl(base));
    // A redirect is an answer other than 200, not a second request somewhere else.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    m_reply = m_network->get(request);
    m_reply->setParent(this); // aborted and freed with the check, whatever happens to the manager

    // First wait: the connection (with its TLS handshake) until the request has gone out. Second:
    // the answer's start. Then the body may pause no longer than that between two pieces.
    connect(m_reply, &QNetworkReply::requestSent, this, [this] { m_wait.start(m_timeoutMs); });
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UpdateCheck::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateCheck::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateCheck::onReplyFinished);
    m_wait.start(m_timeoutMs);
}

void UpdateCheck::onMetaData()
{
    if (m_done || !m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    if (status.toInt() != 200) {
        fail();
        return;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > maxBodyBytes) {
        fail();
        return;
    }
    m_wait.start(m_timeoutMs);
}

void UpdateCheck::onReadyRead()
{
    if (m_done || !m_reply)
        return;
    // One byte past the limit is enough to know the body is too large.
    m_body += m_reply->read(maxBodyBytes + 1 - m_body.size());
    if (m_body.size() > maxBodyBytes) {
        fail();
        return;
    }
    m_wait.start(m_timeoutMs);
}

void UpdateCheck::onReplyFinished()
{
    if (m_done || !m_reply)
        return;
    m_wait.stop();
    const QNetworkReply::NetworkError error = m_reply->error();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    onReadyRead(); // whatever is left
    if (m_done)
        return;
    if (error != QNetworkReply::NoError || status != 200) {
        fail();
        return;
    }
    const QByteArray body = std::exchange(m_body, {});
    m_reply->deleteLater();
    m_network->deleteLater(); // the client is done with
    m_network = nullptr;
    decide(body);
}

void UpdateCheck::onTimeout()
{
    fail();
}

void UpdateCheck::decide(const QByteArray &body)
{
    const std::optional<QString> remote = remoteVersion(body, m_appId);
    if (!remote) {
        finish(Result::Failed);
        return;
    }
    ownVersion().then(this, [this, remote = *remote](const std::optional<QString> &own) {
        if (!own)
            finish(Result::Failed);
        else
            finish(isNewer(remote, *own) ? Result::Newer : Result::UpToDate, remote, *own);
    });
}

void UpdateCheck::fail()
{
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    finish(Result::Failed);
}

void UpdateCheck::finish(Result result, const QString &remote, const QString &own)
{
    if (m_done)
        return;
    m_done = true;
    m_wait.stop();
    m_body.clear();
    emit finished(result, remote, own);
}

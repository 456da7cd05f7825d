/*
 * Offers a URL of the cover picture embedded in the audio file being played. Each new playlist
 * entry clears the URL; once the player reports a selected cover track with a size, one snapshot
 * is taken, written to the cache folder on a pool thread and published through urlChanged. Both
 * asynchronous steps carry the entry number they began with, so a result that arrives after the
 * item has changed is dropped.
 */
#include "cover_art.h"

#include "library.h"
#include "media_player_base.h"
#include "player_controller.h"
#include "whole_file.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace {

bool showsCover(const MediaPlayerBase &player)
{
    if (player.videoWidth() <= 0 || player.videoHeight() <= 0)
        return false;
    for (const QVariant &t : player.tracks()) {
        const QVariantMap track = t.toMap();
        if (track.value(QStringLiteral("type")).toString() == QLatin1String("video") &&
            track.value(QStringLiteral("albumart")).toBool() &&
            track.value(QStringLiteral("selected")).toBool())
            return true;
    }
    return false;
}

// Worker: the cover under a name of the file and its version (another picture after an edit of
// the tags gets another URL, so no desktop shows a cached old one); the oldest covers beyond the
// limit are removed.
QString store(const QString &folder, const QString &media, const QByteArray &png)
{
    if (!QDir().mkpath(folder))
        return {};
    const QFileInfo info(media);
    // Path, size and modification time in milliseconds make the key, so the same unchanged file
    // maps to the same name and its cover is overwritten rather than duplicated.
    const QByteArray key = info.absoluteFilePath().toUtf8() + '|' + QByteArray::number(info.size()) + '|' +
                           QByteArray::number(info.lastModified().toMSecsSinceEpoch());
    const QString name = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex());
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!wholefile::replace(path, png, wholefile::InPlace::Never))
        return {};
    const QFileInfoList covers =
        QDir(folder).entryInfoList({QStringLiteral("*.png")}, QDir::Files, QDir::Time); // newest first
    // Index keptCovers is the first cover past the limit. The file just written is spared even if
    // equal or skewed timestamps sort it that far back, since its path is about to be returned.
    for (qsizetype i = CoverArt::keptCovers; i < covers.size(); ++i) {
        if (covers.at(i).absoluteFilePath() != QFileInfo(path).absoluteFilePath())
            QFile::remove(covers.at(i).absoluteFilePath());
    }
    return path;
}

} // namespace

CoverArt::CoverArt(PlayerController *controller, QObject *parent) : QObject(parent), m_controller(controller)
{
    connect(controller, &PlayerController::changed, this, &CoverArt::onItem);
    // Tracks and video size can arrive in either order, so both signals retry grab, which does
    // nothing until both conditions hold.
    connect(controller->player(), &MediaPlayerBase::tracksChanged, this, &CoverArt::grab);
    connect(controller->player(), &MediaPlayerBase::videoSizeChanged, this, &CoverArt::grab);
    onItem();
}

QString CoverArt::folder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("KAVRO PLAYER/covers"));
}

void CoverArt::onItem()
{
    const quint64 entry = m_controller ? m_controller->currentEntry() : 0;
    if (entry == m_entry)
        return;
    m_entry = entry;
    // Must be cleared before grab, which returns at once while it is set.
    m_asked = false;
    setUrl({});
    grab();
}

void CoverArt::grab()
{
    if (m_asked || !m_controller || !m_controller->hasMedia())
        return;
    const QString media = m_controller->current();
    if (!library::isAudioPath(media) || !showsCover(*m_controller->player()))
        return;
    // Set before the snapshot completes, so further signals do not request another; an empty
    // snapshot is not retried for this entry.
    m_asked = true;
    const quint64 entry = m_entry;
    QPointer<CoverArt> self(this);
    m_controller->player()->snapshot().then(this, [self, entry, media](const QByteArray &png) {
        if (!self || self->m_entry != entry || png.isEmpty())
            return;
        QtConcurrent::run(store, folder(), media, png).then(self.data(), [self, entry](const QString &path) {
            // The encoded form is plain ASCII, so Latin-1 loses nothing: the space in the folder
            // name becomes %20.
            if (self && self->m_entry == entry && !path.isEmpty())
                self->setUrl(QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()));
        });
    });
}

void CoverArt::setUrl(const QString &url)
{
    if (url == m_url)
        return;
    m_url = url;
    emit urlChanged();
}

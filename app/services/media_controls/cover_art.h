#pragma once
// The cover picture of the sound file being played, for the desktop's media controls: a file's
// embedded picture is taken from the player (it decodes it as the item's picture) once per item,
// written as a PNG into the user's cache folder, and offered as an encoded file:// URL. Video and
// sound files without a picture have none.

#include <QObject>
#include <QPointer>
#include <QString>

class PlayerController;

class CoverArt : public QObject
{
    Q_OBJECT

public:
    // The covers kept at most: the oldest go when more are written.
    static constexpr int keptCovers = 32;

    explicit CoverArt(PlayerController *controller, QObject *parent = nullptr);

    // The current item's cover as an encoded file:// URL; empty when it has none (yet).
    QString url() const { return m_url; }
    // Where the covers are written: "<cache>/KAVRO PLAYER/covers".
    static QString folder();

signals:
    void urlChanged();

private:
    void onItem();
    void grab();
    void setUrl(const QString &url);

    QPointer<PlayerController> m_controller;
    quint64 m_entry = 0;
    // The item asked for its picture once; a later size change does not ask again.
    bool m_asked = false;
    QString m_url;
};

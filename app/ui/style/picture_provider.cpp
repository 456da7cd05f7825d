/*
 * Serves image requests from the asset resources: a name is resolved to a path, decoded at a
 * reduced size and wrapped in a texture factory. The factory gives its decoded copy away with the
 * first texture and decodes from the path again when asked later.
 */
#include "picture_provider.h"

#include <QDir>
#include <QImageReader>
#include <QMutex>
#include <QQuickWindow>
#include <QSGTexture>

#include <algorithm>

namespace {

// The closing slash matters to the prefix test in resourcePath: without it a sibling such as
// ":/assets2/x" would pass.
const QString kAssets = QStringLiteral(":/assets/");

QImage decode(const QString &path, const QSize &requested)
{
    QImageReader reader(path);
    // If the format cannot report its size, decodedSize returns the invalid size unchanged, no
    // scaling is set and the picture is decoded whole.
    const QSize target = PictureProvider::decodedSize(reader.size(), requested);
    if (target != reader.size())
        reader.setScaledSize(target);
    return reader.read();
}

// Holds the decoded picture only until the scene graph has made its texture.
class PictureFactory : public QQuickTextureFactory
{
public:
    PictureFactory(QString path, QSize requested, QImage image)
        : m_path(std::move(path)), m_requested(requested), m_size(image.size()), m_pending(std::move(image))
    {
    }

    QSGTexture *createTexture(QQuickWindow *window) const override
    {
        QImage image;
        {
            // Held only for the exchange, so neither decoding nor texture creation runs under the
            // lock.
            QMutexLocker lock(&m_mutex);
            image = std::exchange(m_pending, QImage());
        }
        if (image.isNull())
            image = decode(m_path, m_requested);
        if (image.isNull())
            return nullptr;
        return window->createTextureFromImage(image);
    }

    QSize textureSize() const override { return m_size; }

    int textureByteCount() const override { return m_size.width() * m_size.height() * 4; }

    QImage image() const override
    {
        {
            QMutexLocker lock(&m_mutex);
            // Returns a shared copy and leaves m_pending in place for createTexture.
            if (!m_pending.isNull())
                return m_pending;
        }
        return decode(m_path, m_requested);
    }

private:
    const QString m_path;
    const QSize m_requested;
    const QSize m_size;
    mutable QMutex m_mutex;
    mutable QImage m_pending;
};

} // namespace

PictureProvider::PictureProvider() : QQuickImageProvider(QQmlImageProviderBase::Texture) {}

QSize PictureProvider::decodedSize(const QSize &own, const QSize &requested)
{
    if (!own.isValid() || own.isEmpty() || (requested.width() <= 0 && requested.height() <= 0))
        return own;
    // The largest scale that fits the sides asked for (a side of 0 asks for nothing), never above 1.
    qreal scale = 1;
    // For a 4000x3000 picture asked for at 800x300, the width gives 0.2 and the height 0.1, so the
    // result is 400x300.
    if (requested.width() > 0)
        scale = std::min(scale, qreal(requested.width()) / own.width());
    if (requested.height() > 0)
        scale = std::min(scale, qreal(requested.height()) / own.height());
    if (scale >= 1)
        return own;
    // A very flat picture could round to 0, so each side keeps at least one pixel.
    return QSize(std::max(1, qRound(own.width() * scale)), std::max(1, qRound(own.height() * scale)));
}

QString PictureProvider::resourcePath(const QString &id)
{
    // Cleaning comes first: "../x" becomes ":/x" and then fails the prefix test.
    const QString path = QDir::cleanPath(kAssets + id);
    return id.isEmpty() || !path.startsWith(kAssets) ? QString() : path;
}

QQuickTextureFactory *PictureProvider::requestTexture(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QString path = resourcePath(id);
    QImage image = path.isEmpty() ? QImage() : decode(path, requestedSize);
    if (image.isNull()) {
        qWarning().noquote() << "No such picture:" << id;
        return nullptr;
    }
    if (size)
        *size = image.size();
    return new PictureFactory(path, requestedSize, std::move(image));
}

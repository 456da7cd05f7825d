/*
 * Decodes pictures from the resources and passes them to Qt Quick as texture factories that give
 * up their pixels once a texture exists. requestTexture() maps the id to a path, decodes it and
 * wraps the result; createTexture() takes that image out, and later calls decode from the path
 * again. A mutex guards the waiting image because loading and rendering may run on different
 * threads.
 */
#include "picture_provider.h"

#include <QDir>
#include <QImageReader>
#include <QMutex>
#include <QQuickWindow>
#include <QSGTexture>

namespace {

// The closing slash matters to the prefix test in resourcePath(): without it, a sibling such as
// ":/assets2/a.png" would pass.
const QString kAssets = QStringLiteral(":/assets/");

QImage decode(const QString &path)
{
    QImageReader reader(path);
    return reader.read();
}

// Holds the decoded picture only until the scene graph has made its texture.
class PictureFactory : public QQuickTextureFactory
{
public:
    // Members are initialised in declaration order, so m_size reads the image before m_pending
    // moves it away.
    PictureFactory(QString path, QImage image) : m_path(std::move(path)), m_size(image.size()), m_pending(std::move(image))
    {
    }

    QSGTexture *createTexture(QQuickWindow *window) const override
    {
        QImage image;
        {
            QMutexLocker lock(&m_mutex);
            image = std::exchange(m_pending, QImage());
        }
        if (image.isNull())
            image = decode(m_path);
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
            if (!m_pending.isNull())
                return m_pending;
        }
        return decode(m_path);
    }

private:
    const QString m_path;
    const QSize m_size;
    mutable QMutex m_mutex;
    mutable QImage m_pending;
};

} // namespace

PictureProvider::PictureProvider() : QQuickImageProvider(QQmlImageProviderBase::Texture) {}

QString PictureProvider::resourcePath(const QString &id)
{
    // Cleaning comes before the prefix test, so that "../a.png" becomes ":/a.png" and is refused,
    // while "x/../a.png" is accepted as ":/assets/a.png".
    const QString path = QDir::cleanPath(kAssets + id);
    return id.isEmpty() || !path.startsWith(kAssets) ? QString() : path;
}

QQuickTextureFactory *PictureProvider::requestTexture(const QString &id, QSize *size, const QSize &requestedSize)
{
    Q_UNUSED(requestedSize); // drawn scaled by the item, as the pictures are at most a window's size
    const QString path = resourcePath(id);
    QImage image = path.isEmpty() ? QImage() : decode(path);
    if (image.isNull()) {
        qWarning().noquote() << "No such picture:" << id;
        return nullptr;
    }
    if (size)
        *size = image.size();
    return new PictureFactory(path, std::move(image));
}

#pragma once

#include "kavro_export.h"

#include <QQuickImageProvider>

// The large pictures of the app's resources (the home page's and the side column's), for Image items
// as "image://picture/<file under :/assets>". An ordinary Image keeps its decoded copy for as long as
// it is shown, next to the texture made from it (5.8 MB for the home page's picture); these are
// decoded, handed to the scene graph and dropped, so only the texture stays. A texture made again (a
// second window, a lost graphics context) decodes the file again. Items choose, as usual, whether
// the decoding happens on the loader thread (asynchronous) or while they are built.
class KAVRO_APP_EXPORT PictureProvider : public QQuickImageProvider
{
public:
    static constexpr const char *kName = "picture";

    PictureProvider();

    // Null for a name outside the assets or a file that is not a picture: the Image reports an error.
    QQuickTextureFactory *requestTexture(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The resource path of a picture name, or empty for a name that leaves the assets folder.
    static QString resourcePath(const QString &id);
};

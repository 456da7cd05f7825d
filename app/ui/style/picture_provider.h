#pragma once

#include "kavro_export.h"

#include <QQuickImageProvider>

// The large pictures of the app's resources (the home page's and the side column's), for Image items
// as "image://picture/<file under :/assets>". An ordinary Image keeps its decoded copy for as long as
// it is shown, next to the texture made from it (5.8 MB for the home page's picture); these are
// decoded, handed to the scene graph and dropped, so only the texture stays. A texture made again (a
// second window, a lost graphics context) decodes the file again. Items choose, as usual, whether
// the decoding happens on the loader thread (asynchronous) or while they are built, and at which size
// (`sourceSize`): a picture decoded at the size it is shown needs no mipmaps, which the scene graph
// would otherwise make on the graphics thread before the first frame that shows it.
class KAVRO_APP_EXPORT PictureProvider : public QQuickImageProvider
{
public:
    static constexpr const char *kName = "picture";

    PictureProvider();

    // Null for a name outside the assets or a file that is not a picture: the Image reports an error.
    QQuickTextureFactory *requestTexture(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The size a picture of size `own` is decoded at for an item asking for `requested`: scaled down
    // with its proportions kept until it fits the sides asked for (a side of 0 asks for nothing), never
    // enlarged.
    static QSize decodedSize(const QSize &own, const QSize &requested);

    // The resource path of a picture name, or empty for a name that leaves the assets folder.
    static QString resourcePath(const QString &id);
};

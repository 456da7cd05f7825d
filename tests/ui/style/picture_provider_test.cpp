// The large pictures drawn through "image://picture/": only names inside the assets are served, at
// the size the item asks for, and a picture whose decoded copy was dropped after its first texture is
// drawn again, from its file, by a scene graph that needs the texture again (another window, a lost
// graphics context).
#include "picture_provider.h"
#include "wait_for.h"

#include <QImageReader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

TEST(PictureProvider, OnlyPicturesInsideTheAssetsAreServed)
{
    struct Case {
        const char *id;
        const char *path; // empty: refused before any file is read
        bool served;
    };
    const Case cases[] = {
        {"home_bg.jpg", ":/assets/home_bg.jpg", true},
        {"apps/button.png", ":/assets/apps/button.png", true},
        {"./side.jpg", ":/assets/side.jpg", true},
        {"apps/../side_en.jpg", ":/assets/side_en.jpg", true},
        {"../qtquickcontrols2.conf", "", false},
        {"../../etc/passwd", "", false},
        {"", "", false},
        {"missing.jpg", ":/assets/missing.jpg", false},
        {"fonts/MaterialIcons-Round.otf", ":/assets/fonts/MaterialIcons-Round.otf", false}, // not a picture
    };
    PictureProvider provider;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(PictureProvider::resourcePath(QString::fromUtf8(c.id)).toStdString(), c.path);
        QSize size;
        std::unique_ptr<QQuickTextureFactory> factory(provider.requestTexture(QString::fromUtf8(c.id), &size, QSize()));
        EXPECT_EQ(factory != nullptr, c.served);
        if (factory) {
            const QSize onDisk = QImageReader(QString::fromUtf8(c.path)).size();
            EXPECT_EQ(size, onDisk);
            EXPECT_EQ(factory->textureSize(), onDisk);
            EXPECT_EQ(factory->image().size(), onDisk);
        }
    }
}

// An item that asks for a size gets the picture scaled down to fit it, proportions kept, and never
// enlarged; the texture and a later decoding of the file (a texture made again) have that size too.
TEST(PictureProvider, APictureIsDecodedAtTheSizeAskedForAndNeverEnlarged)
{
    struct Case {
        QSize requested;
        QSize decoded; // of side.jpg, 432 x 664
    };
    const Case cases[] = {
        {QSize(), QSize(432, 664)},          {QSize(-1, -1), QSize(432, 664)},
        {QSize(0, 0), QSize(432, 664)},      {QSize(216, 0), QSize(216, 332)},
        {QSize(216, -1), QSize(216, 332)},   {QSize(0, 332), QSize(216, 332)},
        {QSize(216, 800), QSize(216, 332)},  {QSize(300, 166), QSize(108, 166)},
        {QSize(432, 0), QSize(432, 664)},    {QSize(864, 0), QSize(432, 664)},
        {QSize(1, 0), QSize(1, 2)},
    };
    PictureProvider provider;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.requested.width() << " x " << c.requested.height());
        EXPECT_EQ(PictureProvider::decodedSize(QSize(432, 664), c.requested), c.decoded);
        QSize size;
        std::unique_ptr<QQuickTextureFactory> factory(
            provider.requestTexture(QStringLiteral("side.jpg"), &size, c.requested));
        ASSERT_NE(factory, nullptr);
        EXPECT_EQ(size, c.decoded);
        EXPECT_EQ(factory->textureSize(), c.decoded);
        EXPECT_EQ(factory->image().size(), c.decoded);
    }
    // Nothing to scale: an empty or invalid own size stays as it is.
    EXPECT_EQ(PictureProvider::decodedSize(QSize(), QSize(216, 0)), QSize());
    EXPECT_EQ(PictureProvider::decodedSize(QSize(0, 10), QSize(216, 0)), QSize(0, 10));
}

namespace {

// How far the window's pixels are from the picture's own top-left corner, shown at its size.
int largestDifference(const QImage &shown, const QImage &picture)
{
    int worst = 0;
    for (int y = 0; y < shown.height(); y += 7)
        for (int x = 0; x < shown.width(); x += 7) {
            const QRgb a = shown.pixel(x, y), b = picture.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    return worst;
}

} // namespace

// Each window has a scene graph of its own: the second one makes its texture after the first has
// taken the decoded copy, so it decodes the file again, at the size the item asked for.
TEST(PictureProvider, APictureIsDrawnAgainInAWindowOfItsOwn)
{
    struct Case {
        const char *name;
        int sourceWidth; // 0: the picture's own size
    };
    for (const Case c : {Case{"home_bg.jpg", 0}, Case{"side.jpg", 216}}) {
        SCOPED_TRACE(c.name);
        QQmlEngine engine;
        engine.addImageProvider(QString::fromLatin1(PictureProvider::kName), new PictureProvider);
        QQmlComponent component(&engine);
        component.setData(QStringLiteral(R"(
import QtQuick
Image { source: "image://picture/%1"; sourceSize.width: %2; asynchronous: true }
)")
                              .arg(QString::fromLatin1(c.name))
                              .arg(c.sourceWidth)
                              .toUtf8(),
                          QUrl());
        std::unique_ptr<QQuickItem> image(qobject_cast<QQuickItem *>(component.create()));
        ASSERT_TRUE(image) << component.errorString().toStdString();
        QImageReader reader(QStringLiteral(":/assets/") + QString::fromLatin1(c.name));
        if (c.sourceWidth > 0)
            reader.setScaledSize(PictureProvider::decodedSize(reader.size(), QSize(c.sourceWidth, 0)));
        const QImage picture = reader.read().convertToFormat(QImage::Format_RGB32);

        // Both windows are smaller than the picture, which shows its top-left corner pixel for pixel.
        QQuickWindow first, second;
        for (QQuickWindow *window : {&first, &second}) {
            window->resize(std::min(400, picture.width()), 300);
            image->setParentItem(window->contentItem());
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            ASSERT_TRUE(waitFor([&] { return image->property("status").toInt() == 1; })); // Image.Ready
            EXPECT_EQ(image->width(), picture.width());
            EXPECT_LE(largestDifference(window->grabWindow().convertToFormat(QImage::Format_RGB32), picture), 3);
        }
    }
}

// The large pictures drawn through "image://picture/": only names inside the assets are served,
// and a picture whose decoded copy was dropped after its first texture is drawn again, from its file,
// by a scene graph that needs the texture again (another window, a lost graphics context).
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
        {"fonts/MaterialIcons-Regular.ttf", ":/assets/fonts/MaterialIcons-Regular.ttf", false}, // not a picture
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

TEST(PictureProvider, APictureIsDrawnAgainInAWindowOfItsOwn)
{
    QQmlEngine engine;
    engine.addImageProvider(QString::fromLatin1(PictureProvider::kName), new PictureProvider);
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
Image { source: "image://picture/home_bg.jpg"; asynchronous: true }
)",
                      QUrl());
    std::unique_ptr<QQuickItem> image(qobject_cast<QQuickItem *>(component.create()));
    ASSERT_TRUE(image) << component.errorString().toStdString();
    const QImage picture = QImage(QStringLiteral(":/assets/home_bg.jpg")).convertToFormat(QImage::Format_RGB32);

    // Each window has a scene graph of its own: the second one makes its texture after the first
    // has taken the decoded copy. Both windows are far smaller than the picture, which shows its
    // top-left corner pixel for pixel.
    QQuickWindow first, second;
    for (QQuickWindow *window : {&first, &second}) {
        window->resize(400, 300);
        image->setParentItem(window->contentItem());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(waitFor([&] { return image->property("status").toInt() == 1; })); // Image.Ready
        EXPECT_LE(largestDifference(window->grabWindow().convertToFormat(QImage::Format_RGB32), picture), 3);
    }
}

/*
 * Loads the QML subtitle item into a plain 960x540 window and judges it by the pixels it draws.
 * White pixels stand for text: none before the text is set, a centred line after it, none once it
 * is cleared. The dark blue background lets the same grab tell shadow from picture.
 */
#include "ui_session.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Bounding box of the near-white pixels.
QRect whiteBox(const QImage &image)
{
    // Starts as a null rectangle, which the union replaces with the first matching pixel; without
    // a match the result stays empty.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 230 && c.green() > 230 && c.blue() > 230)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

} // namespace

TEST(SubtitleView, LinesSitCentredAboveTheBottomMarginOnAShadow)
{
    QQmlEngine engine;
    engine.addImportPath("qrc:/qt/qml");
    QQmlComponent component(&engine);
    component.setData("import Kavro\nSubtitleView {}", QUrl());
    // The pointer keeps ownership: setParentItem below sets only the visual parent.
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem *>(component.create()));
    ASSERT_NE(view, nullptr) << component.errorString().toStdString();

    QQuickWindow window;
    window.resize(960, 540);
    window.setColor(QColor(0, 0, 120)); // a blue picture, so the black shadow shows
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(960, 540));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QQuickItem *label = view->findChild<QQuickItem *>("subtitleText");
    ASSERT_NE(label, nullptr);
    // Half the reference area's side: half the full size.
    EXPECT_DOUBLE_EQ(label->property("font").value<QFont>().pixelSize(), 22);

    EXPECT_TRUE(whiteBox(window.grabWindow()).isEmpty());

    view->setProperty("text", "Bonjour tout le monde");
    QRect box;
    // The lambda keeps the box that ended the wait, so the position checks measure that same grab.
    ASSERT_TRUE(UiSession::waitFor([&] { return !(box = whiteBox(window.grabWindow())).isEmpty(); }));
    EXPECT_NEAR(box.center().x(), 480, 6);
    EXPECT_LE(box.bottom(), 540 - 56);
    // With the line above, the lowest white row must lie between 460 and 484.
    EXPECT_GT(box.bottom(), 540 - 56 - 25);

    // Just right of and below the text, the sharp shadow darkens the picture.
    const QImage image = window.grabWindow();
    bool shadowed = false;
    // One dark pixel in the row under the text is enough; the plain background has blue 120, above
    // the limit of 80.
    for (int x = box.left(); x <= box.right() && !shadowed; ++x) {
        const QColor c = image.pixelColor(x, box.bottom() + 1);
        shadowed = c.blue() < 80;
    }
    EXPECT_TRUE(shadowed);

    view->setProperty("text", "");
    ASSERT_TRUE(UiSession::waitFor([&] { return whiteBox(window.grabWindow()).isEmpty(); }));
}

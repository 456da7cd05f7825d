// The visual effects of app/ui/effects, each drawn by the real scene graph in a real window and read
// back pixel by pixel: a blur ramps over its deviation, a shadow darkens outside its shape and leaves
// the shape alone, a rounded mask leaves the corners transparent, the logo's glow fades with the
// distance from the logo, the gradients reach their colours where they should.
#include "ui_session.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One QML scene (`import QtQuick; import Kavro` are added) in a window of its own size.
class Scene
{
public:
    explicit Scene(const QString &qml, QColor background = Qt::white)
    {
        m_engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&m_engine);
        component.setData(("import QtQuick\nimport Kavro\n" + qml).toUtf8(), QUrl());
        m_root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!m_root) {
            m_error = component.errorString();
            return;
        }
        m_window.setColor(background);
        m_window.resize(m_root->size().toSize());
        m_root->setParentItem(m_window.contentItem());
        m_window.show();
        m_ok = QTest::qWaitForWindowExposed(&m_window);
    }

    bool ok() const { return m_ok; }
    std::string error() const { return m_error.toStdString(); }
    QQuickItem *item(const char *name) const { return m_root->findChild<QQuickItem *>(name); }

    // The window as drawn, once two frames in a row agree (a layer may take a frame to fill).
    QImage settled()
    {
        QImage last = m_window.grabWindow();
        UiSession::waitFor([&] {
            const QImage next = m_window.grabWindow();
            const bool same = next == last;
            last = next;
            return same;
        });
        return last;
    }

private:
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_root;
    QString m_error;
    bool m_ok = false;
};

int grey(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y));
}

} // namespace

// Frosted glass over a backdrop that is black on the left half and white on the right: across the
// edge the glass ramps from black to white, the ramp's 10 %–90 % width is that of the Gaussian
// (2.56 deviations), and the glass's rounded corners let the window show through.
TEST(Effects, ABlurredEdgeRampsOverTheBlurDeviation)
{
    for (const double blur : {8.0, 16.0, 24.0}) {
        SCOPED_TRACE(blur);
        Scene scene(QString::asprintf(R"(
            Item {
                width: 480; height: 200
                // Read by the glass only: the window's red lies under the glass itself.
                Row {
                    id: backdrop
                    visible: false
                    Rectangle { width: 240; height: 200; color: "black" }
                    Rectangle { width: 240; height: 200; color: "white" }
                }
                Item {
                    id: cover
                    x: 40; y: 20; width: 400; height: 160
                    FrostedGlass {
                        objectName: "glass"
                        cover: cover
                        source: backdrop
                        sourceRect: Qt.rect(40, 20, 400, 160)
                        radius: 20
                        blur: %f
                    }
                }
            })", blur), QColor(255, 0, 0));
        ASSERT_TRUE(scene.ok()) << scene.error();
        const QImage image = scene.settled();
        const int row = 100;
        // Far from the edge the picture is what lies there.
        const int reach = int(3 * blur) + 8;
        EXPECT_LT(grey(image, 240 - reach, row), 16);
        EXPECT_GT(grey(image, 240 + reach, row), 239);
        // Rising all the way across the edge, half way at the edge itself.
        for (int x = 240 - reach; x < 240 + reach; ++x)
            EXPECT_LE(grey(image, x, row), grey(image, x + 1, row) + 2) << x;
        EXPECT_NEAR(grey(image, 240, row), 128, 30);
        int from = 240 - reach, to = 240 + reach;
        while (grey(image, from, row) < 26)
            ++from;
        while (grey(image, to, row) > 229)
            --to;
        EXPECT_NEAR(to - from, 2.56 * blur, 0.25 * 2.56 * blur + 4);
        // The corner of the glass is cut round: the window's red shows there, not the blur.
        const QRgb corner = image.pixel(41, 21);
        EXPECT_GT(qRed(corner), 200);
        EXPECT_LT(qGreen(corner), 40);
    }
}

// A rounded rectangle's shadow, under a red rectangle of the same shape on white: the red is left
// exactly as it is, the white darkens next to the shape, and the shadow has faded out a few
// deviations away; offset down, it reaches further below than above.
TEST(Effects, AShadowDarkensOutsideTheItemAndLeavesTheInsideAlone)
{
    Scene scene(R"(
        Item {
            width: 400; height: 300
            Item {
                x: 150; y: 120; width: 100; height: 60
                RoundedShadow {
                    anchors.fill: parent
                    radius: 12
                    blur: 6
                    verticalOffset: 6
                    color: Qt.rgba(0, 0, 0, 0.6)
                }
                Rectangle { anchors.fill: parent; radius: 12; color: "red" }
            }
        })");
    ASSERT_TRUE(scene.ok()) << scene.error();
    const QImage image = scene.settled();
    EXPECT_EQ(image.pixel(200, 150), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(152, 150), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(244, 172), qRgb(255, 0, 0));
    // Next to the shape, darker; the further, the lighter; gone after about three deviations.
    EXPECT_LT(grey(image, 253, 150), 215);
    EXPECT_LT(grey(image, 253, 150), grey(image, 259, 150));
    EXPECT_LT(grey(image, 259, 150), grey(image, 265, 150));
    EXPECT_GT(grey(image, 275, 150), 250);
    // Offset down: darker below the shape than above it.
    EXPECT_LT(grey(image, 200, 184), grey(image, 200, 116) - 30);
    // Outside the rounded corner but inside its bounding box: shadow, not red.
    const QRgb corner = image.pixel(251, 181);
    EXPECT_LT(qRed(corner), 240);
    EXPECT_EQ(qRed(corner), qGreen(corner));
}

// The shadow of a text's own shape: a white text on a blue ground gets dark pixels beside its
// strokes, down and right of it with the offset, and none far away.
TEST(Effects, ATextShadowFollowsTheStrokes)
{
    Scene scene(R"(
        Item {
            width: 300; height: 120
            SoftShadow {
                source: label
                blur: 1
                horizontalOffset: 2
                verticalOffset: 2
                color: "black"
            }
            Text {
                id: label
                objectName: "label"
                x: 20; y: 20
                text: "IIII"
                font.pixelSize: 60
                font.bold: true
                color: "white"
            }
        })", QColor(0, 0, 200));
    ASSERT_TRUE(scene.ok()) << scene.error();
    const QImage image = scene.settled();
    int darkened = 0, whiteSeen = 0;
    for (int y = 20; y < 100; ++y)
        for (int x = 20; x < 200; ++x) {
            const QRgb c = image.pixel(x, y);
            whiteSeen += qRed(c) > 230 && qBlue(c) > 230;
            darkened += qBlue(c) < 120;
        }
    EXPECT_GT(whiteSeen, 200);
    EXPECT_GT(darkened, 100);
    EXPECT_EQ(image.pixel(280, 110), qRgb(0, 0, 200));
}

// A picture cut to a rounded square: the corners are transparent (the window's blue shows), the
// middle and the middle of each edge are the picture's.
TEST(Effects, ARoundedMaskLeavesTheCornersTransparent)
{
    Scene scene(R"(
        Item {
            width: 140; height: 140
            Rectangle { id: picture; width: 100; height: 100; color: "red"; visible: false }
            ShaderEffectSource { id: texture; sourceItem: picture; visible: false }
            RoundedMask {
                x: 20; y: 20; width: 100; height: 100
                source: texture
                radius: 24
            }
        })", QColor(0, 0, 255));
    ASSERT_TRUE(scene.ok()) << scene.error();
    const QImage image = scene.settled();
    for (const QPoint corner : {QPoint(21, 21), QPoint(118, 21), QPoint(21, 118), QPoint(118, 118),
                                QPoint(25, 25), QPoint(114, 114)})
        EXPECT_EQ(image.pixel(corner), qRgb(0, 0, 255)) << corner.x() << "," << corner.y();
    for (const QPoint inside : {QPoint(70, 70), QPoint(70, 21), QPoint(21, 70), QPoint(118, 70),
                                QPoint(70, 118), QPoint(32, 32)})
        EXPECT_EQ(image.pixel(inside), qRgb(255, 0, 0)) << inside.x() << "," << inside.y();
}

// The logo's glow on a black ground: brightest next to the logo's edge, fading with the distance,
// and nothing far away.
TEST(Effects, TheGlowIsBrighterNextToTheLogoThanFarFromIt)
{
    Scene scene(R"(
        Item {
            width: 240; height: 240
            Item {
                x: 82; y: 82; width: 76; height: 76
                SoftShadow {
                    source: logo
                    blur: 11
                    spread: 0.25
                    color: Qt.rgba(0, 1, 0, 0.45)
                }
                Image {
                    id: logo
                    anchors.fill: parent
                    source: "qrc:/assets/logo.png"
                    sourceSize: Qt.size(152, 152)
                }
            }
        })", Qt::black);
    ASSERT_TRUE(scene.ok()) << scene.error();
    const QImage image = scene.settled();
    const auto green = [&](int x) { return qGreen(image.pixel(x, 120)); };
    // The logo's right edge is at x = 158 (its picture has a transparent rim of 2 px).
    EXPECT_GT(green(160), 40);
    EXPECT_GT(green(160), green(170) + 10);
    EXPECT_GT(green(170), green(185) + 5);
    EXPECT_LT(green(230), 3);
}

// The gradients: each colour where it belongs and a mix half way; the linear one's rounded corners
// are cut, the radial one holds its outer colour beyond the radius.
TEST(Effects, GradientsReachTheirColoursWhereTheyShould)
{
    Scene scene(R"(
        Item {
            width: 420; height: 200
            LinearGradientFill {
                x: 10; y: 10; width: 180; height: 180
                radius: 20
                startColor: "red"
                endColor: "blue"
            }
            RadialGradientFill {
                x: 220; y: 10; width: 180; height: 180
                horizontalRadius: 60; verticalRadius: 60
                centerColor: "white"
                edgeColor: "black"
            }
        })", QColor(0, 255, 0));
    ASSERT_TRUE(scene.ok()) << scene.error();
    const QImage image = scene.settled();
    const auto near = [](QRgb a, QRgb b) {
        return qAbs(qRed(a) - qRed(b)) <= 6 && qAbs(qGreen(a) - qGreen(b)) <= 6 && qAbs(qBlue(a) - qBlue(b)) <= 6;
    };
    // Diagonal from the top-left (red) to the bottom-right (blue); the corners themselves are cut.
    EXPECT_TRUE(near(image.pixel(18, 18), qRgb(255, 0, 0)) || qRed(image.pixel(18, 18)) > 230);
    EXPECT_TRUE(near(image.pixel(100, 100), qRgb(128, 0, 128)));
    EXPECT_GT(qBlue(image.pixel(182, 182)), 230);
    EXPECT_EQ(image.pixel(11, 11), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(188, 188), qRgb(0, 255, 0));
    // Radial: white at the centre, grey half way out, black on the radius and beyond.
    EXPECT_GT(qRed(image.pixel(310, 100)), 250);
    EXPECT_NEAR(qRed(image.pixel(340, 100)), 128, 8);
    EXPECT_LT(qRed(image.pixel(371, 100)), 6);
    EXPECT_EQ(image.pixel(395, 15), qRgb(0, 0, 0));
}

// A layer faded towards its right edge: untouched before the fade, half way through at its middle,
// gone at its end.
TEST(Effects, AnEdgeFadeFadesOnlyTheEndOfTheItem)
{
    Scene scene(R"(
        Item {
            width: 200; height: 40
            Rectangle {
                width: 200; height: 40
                color: "white"
                layer.enabled: true
                layer.effect: EdgeFade { fadeFrom: 150; fadeTo: 190 }
            }
        })", Qt::black);
    ASSERT_TRUE(scene.ok()) << scene.error();
    const QImage image = scene.settled();
    EXPECT_EQ(grey(image, 10, 20), 255);
    EXPECT_EQ(grey(image, 148, 20), 255);
    EXPECT_NEAR(grey(image, 170, 20), 128, 10);
    EXPECT_EQ(grey(image, 195, 20), 0);
}

// The title bar, caption buttons, colour menu, settings dialog and side column in a real window
// under Xvfb, with the real settings and a recording window service (so maximise, drag and close
// are read back instead of asking a window manager that Xvfb does not have).
#include "fake_window_service.h"
#include "picture_provider.h"
#include "settings.h"
#include "theme.h"
#include "wait_for.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Depth-first, returning the first match: the object itself, then its visual children, then its
// QObject children. Both trees are walked because neither holds everything: an item can be shown
// under a parent that does not own it, and menus and dialogs are not items at all. Names used in
// both title bars give the first one found, so callers narrow the search by starting from a bar.
// Most items are reached by both ways, which costs only time.
QObject *search(QObject *object, const QString &name)
{
    // Lets a caller pass on the result of a failed lookup and get null back.
    if (!object)
        return nullptr;
    if (object->objectName() == name)
        return object;
    if (auto *item = qobject_cast<QQuickItem *>(object))
        for (QQuickItem *child : item->childItems())
            if (QObject *found = search(child, name))
                return found;
    for (QObject *child : object->children())
        if (QObject *found = search(child, name))
            return found;
    return nullptr;
}

// The home layout's chrome: title bar over the side column, a settings dialog, a second title
// bar in overlay mode over a black "video".
const char *kScene = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kavro

Item {
    id: root
    property int opens: 0
    property int settingsRequests: 0
    property int homes: 0
    anchors.fill: parent
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.text

    Rectangle { anchors.fill: parent; color: Theme.pageBackground }
    Column {
        anchors.fill: parent
        TitleBar {
            objectName: "homeBar"
            width: parent.width
            onOpenClicked: root.opens++
            onSettingsClicked: { root.settingsRequests++; settings.open() }
        }
        Row {
            width: parent.width
            height: 400
            SideBarFrame { height: parent.height }
            Rectangle { objectName: "page"; width: parent.width - x; height: parent.height; color: Theme.workspace }
        }
        Rectangle {
            width: parent.width
            height: 300
            color: "black"
            TitleBar {
                objectName: "overlayBar"
                width: parent.width
                overlay: true
                showHome: true
                title: "clip.mp4"
                onHomeClicked: root.homes++
            }
        }
    }
    SettingsDialog { id: settings }
}
)";

// Builds a new engine, window and scene for each test around one recording window service. Tests
// click real items and then read the result from the settings, the service's calls or the items'
// properties. Settings::instance() is shared by the whole process, so SetUp first writes the
// values the tests start from.
class ChromeScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The French texts and the dark mode expected at the start of the tests come from here.
        // `previews` is not in the list, so a test that changes it has to put it back itself.
        Settings::instance()->update(Settings::Changes{.accent = QStringLiteral("emerald"),
                                                       .dark = true,
                                                       .lang = QStringLiteral("fr"),
                                                       .resume = true,
                                                       .sidebar = true});
        // Set before the QML is created, so whatever the title bars ask for while loading already
        // goes to the recorder.
        WindowService::setCurrent(&service);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.addImageProvider(QString::fromLatin1(PictureProvider::kName), new PictureProvider);
        window = std::make_unique<QQuickWindow>();
        // High enough for the whole scene: the home bar's 42, the row's 400 and the black area's
        // 300 make 742, so the items to click in both bars lie inside the window.
        window->resize(1280, 780);
        QQmlComponent component(&engine);
        // The address only serves as the base for relative addresses and in error messages; the
        // text is compiled from memory and no such file has to exist.
        component.setData(kScene, QUrl(QStringLiteral("qrc:/test/ChromeScene.qml")));
        // create() leaves the object to the caller, hence the unique_ptr. A failed load gives
        // null, and the assertion below then prints the QML errors.
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        // Sets the visual parent only, not the owner. The scene's anchors.fill needs it to get a
        // size at all.
        root->setParentItem(window->contentItem());
        window->show();
        // Mouse events and grabs need a window that is really on screen. A fatal failure here
        // keeps the test body from running, while TearDown still does.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        // Taken before anything is destroyed, so the picture shows the scene as the failing test
        // left it.
        if (HasFailure())
            shot(QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The scene goes before the window that displays it, and the service is withdrawn last, so
        // nothing in the scene can call a missing service and no pointer to this fixture's member
        // is left behind.
        root.reset();
        window.reset();
        WindowService::setCurrent(nullptr);
    }

    // Saves what the window shows into $KAVRO_UI_SHOTS (default ui-failures/).
    QString shot(const QString &name)
    {
        const QByteArray env = qgetenv("KAVRO_UI_SHOTS");
        QDir dir(env.isEmpty() ? QDir::current().filePath(QStringLiteral("ui-failures"))
                               : QString::fromLocal8Bit(env));
        // Creates the directory itself, along with any missing parents.
        dir.mkpath(QStringLiteral("."));
        const QString path = dir.filePath(name + QStringLiteral(".png"));
        window->grabWindow().save(path);
        return path;
    }

    QQuickItem *item(const QString &name, QObject *under = nullptr)
    {
        // With no `under` the whole scene is searched, where a name that both bars use gives only
        // the first; pass a bar, menu or dialog to choose. Null also when the object found is not
        // an item.
        return qobject_cast<QQuickItem *>(search(under ? under : root.get(), name));
    }

    // For dialogs and other popups, which are not QQuickItems and would come back null from
    // item().
    QObject *object(const QString &name) { return search(root.get(), name); }

    // Scene coordinates, which are the window coordinates QTest expects because the scene fills
    // the content item.
    QPoint centre(QQuickItem *i) { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint(); }

    void click(QQuickItem *i)
    {
        // A fatal assertion in a helper leaves only the helper: the test is marked as failed but
        // carries on with its next line.
        ASSERT_TRUE(i);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(i));
    }

    QQuickItem *homeBar() { return item(QStringLiteral("homeBar")); }
    QQuickItem *overlayBar() { return item(QStringLiteral("overlayBar")); }

    // Members are destroyed in reverse order, so the engine has to be declared before the window
    // and the scene that depend on it, and the service before all of them.
    FakeWindowService service;
    QQmlApplicationEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> root;
};

} // namespace

TEST_F(ChromeScene, HomeAndOverlayBarsDifferAsTheyShould)
{
    QQuickItem *home = homeBar();
    QQuickItem *over = overlayBar();
    ASSERT_TRUE(home && over);
    EXPECT_EQ(home->height(), 42);
    EXPECT_EQ(over->height(), 60);

    // The home bar is given no title in the scene, the overlay bar is given "clip.mp4".
    EXPECT_EQ(item("titleText", home)->property("text").toString(), "");
    EXPECT_EQ(item("titleText", over)->property("text").toString(), "clip.mp4");
    EXPECT_FALSE(item("homeChip", home)->isVisible());
    EXPECT_TRUE(item("homeChip", over)->isVisible());

    // White button with accent text at home, accent with white text over the video.
    Theme *theme = engine.singletonInstance<Theme *>(qmlTypeId("Kavro", 1, 0, "Theme"));
    // This is the engine's own instance, the one the QML is bound to, so its accent can be
    // compared without spelling out a shade.
    ASSERT_TRUE(theme);
    EXPECT_EQ(item("openButton", home)->property("fill").value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(item("openButton", home)->property("ink").value<QColor>(), theme->accent());
    EXPECT_EQ(item("openButton", over)->property("fill").value<QColor>(), theme->accent());
    EXPECT_EQ(item("openButton", over)->property("ink").value<QColor>(), QColor(Qt::white));

    click(item("openButton", home));
    click(item("homeChip", over));
    // The clicks hit one bar each: Open at home, Home over the video. The counters on the scene's
    // root show that each signal was sent exactly once.
    EXPECT_EQ(root->property("opens").toInt(), 1);
    EXPECT_EQ(root->property("homes").toInt(), 1);
}

// A language chip switches every text at once, the bar's own tooltips and the caption buttons'
// included; tapping the language in use still goes through the settings.
TEST_F(ChromeScene, LanguageChipsRelabelEverythingAtOnce)
{
    QQuickItem *bar = homeBar();
    EXPECT_EQ(item("openButtonLabel", bar)->property("text").toString(), "Ouvrir");
    EXPECT_EQ(item("captionMinimize", bar)->property("tip").toString(), "Réduire");
    EXPECT_EQ(item("settingsChip", bar)->property("tip").toString(), "Réglages");
    EXPECT_TRUE(item("langChip_fr", bar)->property("selected").toBool());

    QSignalSpy changed(Settings::instance(), &Settings::changed);
    click(item("langChip_fr", bar));
    // Choosing the language in use still emits one change here, unlike the language segments in
    // the settings dialog, which stay silent.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Settings::instance()->lang(), "fr");

    click(item("langChip_en", bar));
    EXPECT_EQ(Settings::instance()->lang(), "en");
    EXPECT_EQ(item("openButtonLabel", bar)->property("text").toString(), "Open");
    EXPECT_EQ(item("captionMinimize", bar)->property("tip").toString(), "Minimize");
    // The click was made in the home bar; the overlay bar has to follow through the shared
    // settings.
    EXPECT_EQ(item("captionClose", overlayBar())->property("tip").toString(), "Close");
    EXPECT_EQ(item("settingsChip", bar)->property("tip").toString(), "Settings");
    EXPECT_EQ(item("accentChip", bar)->property("tip").toString(), "App color");
    EXPECT_TRUE(item("langChip_en", bar)->property("selected").toBool());
    EXPECT_FALSE(item("langChip_fr", bar)->property("selected").toBool());
}

TEST_F(ChromeScene, ModeChipAndAccentMenuChangeTheTheme)
{
    QQuickItem *bar = homeBar();
    // The tooltip names the mode a click leads to, not the current one: dark mode offers "Mode
    // clair", light mode "Mode sombre".
    EXPECT_EQ(item("modeChip", bar)->property("tip").toString(), "Mode clair");
    click(item("modeChip", bar));
    EXPECT_FALSE(Settings::instance()->dark());
    EXPECT_EQ(item("modeChip", bar)->property("tip").toString(), "Mode sombre");

    // search() is used directly because a menu is not an item, and it starts from the home bar to
    // get the menu that belongs to this chip.
    QObject *menu = search(bar, "accentMenu");
    ASSERT_TRUE(menu);
    click(item("accentChip", bar));
    ASSERT_TRUE(waitFor([&] { return menu->property("opened").toBool(); }));
    QQuickItem *violet = nullptr;
    // The condition also stores the swatch it finds. Its width is awaited because an item that has
    // not been laid out yet has no useful centre to click.
    ASSERT_TRUE(waitFor([&] { return (violet = item("accentSwatch_violet", menu)) && violet->width() > 0; }));
    click(violet);
    EXPECT_EQ(Settings::instance()->accent(), "violet");
    // The menu stays open and its ring follows.
    EXPECT_TRUE(menu->property("visible").toBool());
    EXPECT_TRUE(violet->property("current").toBool());
    // The ring has to leave the old colour as well as reach the new one.
    EXPECT_FALSE(item("accentSwatch_emerald", menu)->property("current").toBool());
    EXPECT_EQ(violet->property("tip").toString(), "Violet");
    Settings::instance()->update(Settings::Changes{.lang = QStringLiteral("en")});
    // The same swatch is read again, so the menu has to translate its tooltips while open.
    EXPECT_EQ(violet->property("tip").toString(), "Purple");
    // A second tap on the chip closes it.
    click(item("accentChip", bar));
    EXPECT_TRUE(waitFor([&] { return !menu->property("visible").toBool(); }));
}

// Caption buttons and the title's drag area talk to the window service; the glyph and tooltip
// follow the maximised events whoever caused them.
TEST_F(ChromeScene, CaptionButtonsAndDragAreaDriveTheWindow)
{
    QQuickItem *bar = homeBar();
    QQuickItem *maximize = item("captionMaximize", bar);
    // The button shows 0xE922 while the window is not maximised and 0xE923 while it is; the checks
    // below follow it through both.
    EXPECT_EQ(maximize->property("glyph").toInt(), 0xE922);
    // Drops whatever was recorded while the scene loaded, so the list compared at the end starts
    // with this test's first click.
    service.calls.clear();

    click(maximize);
    EXPECT_TRUE(service.isMaximized());
    EXPECT_EQ(maximize->property("glyph").toInt(), 0xE923);
    EXPECT_EQ(maximize->property("tip").toString(), "Restaurer");

    // The system restores it: the glyph follows through the event.
    service.unmaximize();
    EXPECT_EQ(maximize->property("glyph").toInt(), 0xE922);
    EXPECT_EQ(maximize->property("tip").toString(), "Agrandir");

    QQuickItem *drag = item("titleDragArea", bar);
    QTest::mouseDClick(window.get(), Qt::LeftButton, {}, centre(drag));
    EXPECT_TRUE(service.isMaximized());
    // The overlay bar's button was never touched and has to follow as well.
    EXPECT_EQ(item("captionMaximize", overlayBar())->property("glyph").toInt(), 0xE923);

    // Press and drag past the system's threshold starts a window move.
    const QPoint from = centre(drag);
    // A move of 30 pixels is well past Qt's usual drag distance of 10. The release matters too:
    // without it the left button would still count as held during the clicks that follow. The
    // recorder does not move the window, so their positions stay right.
    QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
    QTest::mouseMove(window.get(), from + QPoint(30, 4));
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, from + QPoint(30, 4));

    click(item("captionMinimize", bar));
    click(item("captionClose", bar));
    // Keeps only these five names, so other calls the service records do not matter. The anchors
    // make each pattern match a whole entry and not a part of a longer one.
    const QStringList asked =
        service.calls.filter(QRegularExpression("^(maximize|unmaximize|minimize|startSystemMove|close)$"));
    // In order: the button, the direct call, the double click, the drag, then the two caption
    // buttons.
    EXPECT_EQ(asked,
              QStringList({"maximize", "unmaximize", "maximize", "startSystemMove", "minimize", "close"}));
}

TEST_F(ChromeScene, SettingsDialogChangesLanguageColourAndResume)
{
    click(item("settingsChip", homeBar()));
    // The scene's handler counts the signal and then opens the dialog, so both have to follow from
    // this one click.
    EXPECT_EQ(root->property("settingsRequests").toInt(), 1);
    QObject *dialog = object("settingsDialog");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(waitFor([&] { return dialog->property("opened").toBool(); }));
    EXPECT_EQ(dialog->property("title").toString(), "Réglages");

    // Looked up inside the dialog once it is fully open, so its content has its final position for
    // the clicks.
    QQuickItem *teal = item("settingsSwatch_teal", dialog);
    ASSERT_TRUE(teal);
    EXPECT_EQ(teal->property("tip").toString(), "Turquoise");
    click(teal);
    EXPECT_EQ(Settings::instance()->accent(), "teal");
    EXPECT_TRUE(teal->property("current").toBool());

    // Created after the colour change, so its count starts at zero for the language clicks.
    QSignalSpy changed(Settings::instance(), &Settings::changed);
    click(item("langSegment_fr", dialog)); // already selected: nothing happens
    EXPECT_EQ(changed.count(), 0);
    click(item("langSegment_en", dialog));
    EXPECT_EQ(Settings::instance()->lang(), "en");
    EXPECT_EQ(dialog->property("title").toString(), "Settings");
    EXPECT_EQ(teal->property("tip").toString(), "Teal");

    QQuickItem *resume = item("resumeSwitch", dialog);
    click(resume);
    EXPECT_FALSE(Settings::instance()->resume());
    EXPECT_FALSE(resume->property("checked").toBool());
    // A change made elsewhere shows while the dialog is open.
    Settings::instance()->update(Settings::Changes{.resume = true});
    // The click made the switch change its own state; this shows that it still takes the value
    // from the settings afterwards.
    EXPECT_TRUE(resume->property("checked").toBool());

    // Seek-bar previews: on by default, off with the switch.
    QQuickItem *previews = item("previewsSwitch", dialog);
    ASSERT_TRUE(previews);
    EXPECT_TRUE(previews->property("checked").toBool());
    click(previews);
    EXPECT_FALSE(Settings::instance()->previews());
    EXPECT_FALSE(previews->property("checked").toBool());
    // Also restores the default for tests that run later in this process, since SetUp does not set
    // it.
    Settings::instance()->update(Settings::Changes{.previews = true});
    EXPECT_TRUE(previews->property("checked").toBool());

    // Saved on each run, not just after a failure.
    shot(QStringLiteral("settings-dialog"));
    click(item("settingsOk", dialog));
    EXPECT_TRUE(waitFor([&] { return !dialog->property("visible").toBool(); }));
}

// Folding the column leaves the 16-wide strip; the page takes the freed width.
TEST_F(ChromeScene, StripFoldsAndUnfoldsTheSideColumn)
{
    QQuickItem *holder = item("sideBarHolder");
    QQuickItem *strip = item("sideStrip");
    QQuickItem *page = item("page");
    ASSERT_TRUE(holder && strip && page);
    EXPECT_EQ(holder->width(), 240);
    // The picture of the language, really loaded (Image.Ready), at the size it is shown (half its own).
    const auto picture = [&] {
        // Empty until the image is ready and has the expected size, so the waits below cannot pass
        // on an address that is set but not yet loaded.
        QQuickItem *image = item("sideImage");
        return image->property("status").toInt() == 1 && image->implicitWidth() == 216 && image->implicitHeight() == 332
                   ? image->property("source").toUrl().toString()
                   : QString();
    };
    EXPECT_TRUE(waitFor([&] { return picture() == "image://picture/side.jpg"; })) << picture().toStdString();
    // Measured rather than written down, so the later check depends only on the page gaining
    // exactly the column's 240.
    const qreal pageWidth = page->width();

    click(strip);
    // The setting is read straight after the click, while the width is waited for, as it may take
    // some frames to reach 0.
    EXPECT_FALSE(Settings::instance()->sidebar());
    ASSERT_TRUE(waitFor([&] { return holder->width() == 0; }));
    EXPECT_EQ(strip->width(), 16);
    // The strip has to stay when the column is folded, since it is what the next click uses to
    // bring it back.
    EXPECT_TRUE(strip->isVisible());
    // Awaited separately: the page's width depends on its x, which the Row sets in a later layout
    // pass than the holder's own change.
    EXPECT_TRUE(waitFor([&] { return page->width() == pageWidth + 240; })) << page->width();

    click(strip);
    ASSERT_TRUE(waitFor([&] { return holder->width() == 240; }));
    EXPECT_TRUE(Settings::instance()->sidebar());

    Settings::instance()->update(Settings::Changes{.lang = QStringLiteral("en")});
    // The picture is chosen by language, so the new address has to load fully as well.
    EXPECT_TRUE(waitFor([&] { return picture() == "image://picture/side_en.jpg"; })) << picture().toStdString();
}

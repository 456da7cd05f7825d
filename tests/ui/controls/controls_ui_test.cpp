// The shared controls in a real window under Xvfb: the pop-up menu opens against its trigger,
// answers the keyboard and the pointer, and hands the keyboard back before it reports a choice;
// icon buttons never take the keyboard and a disabled one ignores clicks.
#include "icons.h"
#include "settings.h"
#include "wait_for.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

// By objectName through both trees: a popup's items hang under the window's overlay, not under
// the popup's QObject parent.
QObject *search(QObject *object, const QString &name)
{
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

// A screen that owns the keyboard (as the player view does), a bar of controls along its bottom
// and a menu of three entries: an untouched one, a ticked one, one with its own icon.
const char *kScene = R"(
import QtQuick
import Kavro

Rectangle {
    id: root
    property var keys: []
    property var choices: []
    property bool focusBackAtChoice: false
    property int disabledClicks: 0
    property int buttonClicks: 0
    color: "#202020"

    FocusScope {
        id: screen
        objectName: "screen"
        anchors.fill: parent
        focus: true
        Keys.onPressed: event => root.keys = root.keys.concat([event.key])
    }

    Row {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        x: 40
        spacing: 12

        IconButton {
            objectName: "plainButton"
            glyph: Icons.skipNext
            tip: "Next"
            onClicked: root.buttonClicks++
        }
        IconButton {
            objectName: "disabledButton"
            glyph: Icons.skipPrevious
            enabled: false
            onClicked: root.disabledClicks++
        }
        IconButton {
            id: trigger
            objectName: "menuTrigger"
            glyph: Icons.closedCaption
            onClicked: menu.toggle()

            PopupMenu {
                id: menu
                objectName: "menu"
                trigger: trigger
                above: true
                entries: [
                    { value: "no", label: "Off" },
                    { value: 7, label: "Track 1", ticked: true },
                    { value: "file", label: "Add a subtitle file…", icon: "add" }
                ]
                onChosen: value => {
                    root.focusBackAtChoice = screen.activeFocus
                    root.choices = root.choices.concat([value])
                }
            }
        }
        Pill {
            objectName: "pill"
            text: "× 1.5"
            highlighted: true
        }
    }
}
)";

class ControlsScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Settings::instance()->update(Settings::Changes{.accent = QStringLiteral("emerald"), .dark = true});
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        window = std::make_unique<QQuickWindow>();
        window->resize(800, 600);
        QQmlComponent component(&engine);
        component.setData(kScene, QUrl(QStringLiteral("qrc:/test/ControlsScene.qml")));
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        root->setParentItem(window->contentItem());
        root->setSize(window->size());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->requestActivate();
        ASSERT_TRUE(waitFor([&] { return item("screen")->hasActiveFocus(); }));
    }

    void TearDown() override
    {
        if (HasFailure()) {
            QDir dir(QDir::current().filePath(QStringLiteral("ui-failures")));
            dir.mkpath(QStringLiteral("."));
            window->grabWindow().save(dir.filePath(
                QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png"));
        }
        root.reset();
        window.reset();
    }

    QQuickItem *item(const QString &name) const
    {
        return qobject_cast<QQuickItem *>(search(window->contentItem(), name));
    }

    QObject *menu() const { return search(root.get(), QStringLiteral("menu")); }
    bool menuOpen() const { return menu()->property("opened").toBool(); }
    bool menuVisible() const { return menu()->property("visible").toBool(); }

    QPoint centre(QQuickItem *i) const
    {
        return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint();
    }

    void click(QQuickItem *i) { QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(i)); }
    void key(Qt::Key k) { QTest::keyClick(window.get(), k); }

    QVariantList choices() const { return root->property("choices").toList(); }

    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> root;
};

} // namespace

TEST_F(ControlsScene, MenuOpensAboveItsTriggerWithTicksAndIcons)
{
    QQuickItem *trigger = item("menuTrigger");
    click(trigger);
    ASSERT_TRUE(waitFor([&] { return menuOpen(); }));

    // Above the trigger, clear of it, inside the window.
    QQuickItem *first = item("menuRow_0");
    QQuickItem *last = item("menuRow_2");
    ASSERT_TRUE(first && last);
    const qreal triggerTop = trigger->mapToScene(QPointF(0, 0)).y();
    const qreal menuBottom = last->mapToScene(QPointF(0, last->height())).y();
    EXPECT_LT(menuBottom, triggerTop);
    EXPECT_GE(first->mapToScene(QPointF(0, 0)).y(), 0);
    EXPECT_EQ(first->height(), 38);

    // The tick goes to the ticked entry, an entry's own icon otherwise, nothing for the rest.
    auto slot = [&](const char *row) {
        QObject *found = search(item(QString::fromLatin1(row)), QStringLiteral("menuRowSlot"));
        return found ? found->property("text").toString() : QStringLiteral("(no slot)");
    };
    EXPECT_EQ(slot("menuRow_0"), QString());
    EXPECT_EQ(slot("menuRow_1"), Icons::check());
    EXPECT_EQ(slot("menuRow_2"), Icons::add());

    // The trigger closes what it opened.
    click(trigger);
    EXPECT_TRUE(waitFor([&] { return !menuVisible(); }));
    EXPECT_TRUE(choices().isEmpty());
}

TEST_F(ControlsScene, KeyboardChoiceIsReportedOnceTheScreenHasTheKeysAgain)
{
    click(item("menuTrigger"));
    ASSERT_TRUE(waitFor([&] { return menuOpen(); }));
    // While open, the menu has the keys; the screen sees none of them.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return choices().size() == 1; }));
    EXPECT_EQ(choices().first().toInt(), 7);
    EXPECT_TRUE(root->property("focusBackAtChoice").toBool());
    EXPECT_TRUE(item("screen")->hasActiveFocus());
    EXPECT_TRUE(root->property("keys").toList().isEmpty());

    // Up from nowhere starts at the last entry; a pointer click chooses too.
    click(item("menuTrigger"));
    ASSERT_TRUE(waitFor([&] { return menuOpen(); }));
    key(Qt::Key_Up);
    key(Qt::Key_Enter);
    ASSERT_TRUE(waitFor([&] { return choices().size() == 2; }));
    EXPECT_EQ(choices().at(1).toString(), "file");

    click(item("menuTrigger"));
    ASSERT_TRUE(waitFor([&] { return menuOpen(); }));
    ASSERT_TRUE(item("menuRow_0"));
    click(item("menuRow_0"));
    ASSERT_TRUE(waitFor([&] { return choices().size() == 3; }));
    EXPECT_EQ(choices().at(2).toString(), "no");
    EXPECT_TRUE(item("screen")->hasActiveFocus());
}

TEST_F(ControlsScene, EscapeClosesWithoutAChoiceAndGivesTheKeysBack)
{
    click(item("menuTrigger"));
    ASSERT_TRUE(waitFor([&] { return menuOpen(); }));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !menuVisible(); }));
    EXPECT_TRUE(waitFor([&] { return item("screen")->hasActiveFocus(); }));
    key(Qt::Key_Space);
    EXPECT_EQ(root->property("keys").toList(), QVariantList{int(Qt::Key_Space)});
    EXPECT_TRUE(choices().isEmpty());
}

// A clicked icon button leaves the keyboard where it was, so Space reaches the screen and does not
// press the button again; a disabled button does nothing.
TEST_F(ControlsScene, IconButtonsNeverTakeTheKeyboard)
{
    click(item("plainButton"));
    EXPECT_EQ(root->property("buttonClicks").toInt(), 1);
    EXPECT_TRUE(item("screen")->hasActiveFocus());
    key(Qt::Key_Space);
    EXPECT_EQ(root->property("buttonClicks").toInt(), 1);
    EXPECT_EQ(root->property("keys").toList(), QVariantList{int(Qt::Key_Space)});

    click(item("disabledButton"));
    click(item("pill"));
    EXPECT_EQ(root->property("disabledClicks").toInt(), 0);
    EXPECT_TRUE(item("screen")->hasActiveFocus());
}

// The hover fill shows on an enabled button only.
TEST_F(ControlsScene, HoverFillOnEnabledButtonsOnly)
{
    auto cornerLight = [&](QQuickItem *button) {
        // Just inside the round background, left of the glyph.
        const QPoint at = button->mapToScene(QPointF(4, button->height() / 2)).toPoint();
        return qGray(window->grabWindow().pixel(at));
    };
    QQuickItem *plain = item("plainButton");
    QQuickItem *disabled = item("disabledButton");
    const int plainAtRest = cornerLight(plain);
    const int disabledAtRest = cornerLight(disabled);

    QTest::mouseMove(window.get(), centre(plain));
    EXPECT_TRUE(waitFor([&] { return cornerLight(plain) > plainAtRest + 20; }));
    QTest::mouseMove(window.get(), centre(disabled));
    EXPECT_TRUE(waitFor([&] { return cornerLight(plain) == plainAtRest; }));
    EXPECT_EQ(cornerLight(disabled), disabledAtRest);
}

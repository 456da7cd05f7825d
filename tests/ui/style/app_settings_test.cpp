// The settings as QML sees them (AppSettings) and the theme following the settings.
#include "app_settings.h"
#include "settings.h"
#include "theme.h"
#include "wait_for.h"

#include <QDeadlineTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<QObject> build(QQmlEngine &engine, const QByteArray &qml)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/test/Probe.qml")));
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << component.errorString().toStdString();
    return object;
}

QString str(const QObject *o, const char *name)
{
    return o->property(name).toString();
}

} // namespace

// A binding that calls AppSettings.tr is re-evaluated when the language changes, like every other
// binding on the settings: the whole interface follows at once.
TEST(AppSettings, BindingsFollowLanguageAccentAndMode)
{
    Settings *settings = Settings::instance();
    settings->update(
        Settings::Changes{.accent = QStringLiteral("emerald"), .dark = true, .lang = QStringLiteral("fr")});

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    const auto probe = build(engine, R"(
        import QtQuick
        import Kavro
        QtObject {
            property string title: AppSettings.tr("Réglages", "Settings")
            property string violet: AppSettings.accentNames["violet"]
            property string firstAccent: AppSettings.accentNames[AppSettings.palette[0].key]
            property bool dark: AppSettings.dark
            property color primary: Theme.primary
        }
    )");
    ASSERT_TRUE(probe);
    EXPECT_EQ(str(probe.get(), "title"), "Réglages");
    EXPECT_EQ(str(probe.get(), "violet"), "Violet");
    EXPECT_EQ(str(probe.get(), "firstAccent"), "Émeraude");
    EXPECT_TRUE(probe->property("dark").toBool());

    settings->update(Settings::Changes{.lang = QStringLiteral("en")});
    EXPECT_EQ(str(probe.get(), "title"), "Settings");
    EXPECT_EQ(str(probe.get(), "violet"), "Purple");
    EXPECT_EQ(str(probe.get(), "firstAccent"), "Emerald");

    settings->update(Settings::Changes{.accent = QStringLiteral("blue"), .dark = false});
    EXPECT_FALSE(probe->property("dark").toBool());
    // Light mode: the primary colour is the accent itself, reached once the 200 ms glide ends.
    EXPECT_TRUE(waitFor([&] {
        return probe->property("primary").value<QColor>() == QColor::fromRgba(0xFF2F6BFF);
    })) << probe->property("primary").value<QColor>().name().toStdString();

    // Writes from QML go through Settings::update.
    const auto writer = build(engine, R"(
        import QtQuick
        import Kavro
        QtObject {
            function pick() { AppSettings.lang = "fr"; AppSettings.update({ accent: "teal", sidebar: false }) }
        }
    )");
    ASSERT_TRUE(writer);
    QMetaObject::invokeMethod(writer.get(), "pick");
    EXPECT_EQ(settings->lang(), "fr");
    EXPECT_EQ(settings->accent(), "teal");
    EXPECT_FALSE(settings->sidebar());
    EXPECT_EQ(str(probe.get(), "title"), "Réglages");
}

// Choosing the value already in use still goes through Settings::update (which saves and
// notifies); nothing else changes.
TEST(AppSettings, SettersUpdateEvenWithTheCurrentValue)
{
    QTemporaryDir dir;
    Settings settings(dir.path(), QStringLiteral("fr_FR"));
    AppSettings app(&settings);
    QSignalSpy changed(&app, &AppSettings::changed);

    app.setLang(QStringLiteral("fr"));
    app.setDark(true);
    app.setSidebar(true);
    app.setResume(true);
    app.setAccent(QStringLiteral("emerald"));
    EXPECT_EQ(changed.count(), 5);
    EXPECT_TRUE(settings.savePending());
    EXPECT_EQ(app.lang(), "fr");
    EXPECT_EQ(app.accent(), "emerald");

    app.setResume(false);
    EXPECT_FALSE(settings.resume());
    app.setPreviews(false);
    EXPECT_FALSE(settings.previews());
    EXPECT_FALSE(app.previews());
    app.setLang(QStringLiteral("en"));
    EXPECT_FALSE(app.isFr());
    EXPECT_EQ(app.accentName(QStringLiteral("teal")), "Teal");
    EXPECT_EQ(app.accentName(QStringLiteral("nope")), "nope");
    // Without an engine there is no tr function; C++ uses i18n::tr.
    EXPECT_TRUE(app.tr().isUndefined());
}

TEST(Theme, FollowsTheSettingsAccentAndMode)
{
    QTemporaryDir dir;
    Settings settings(dir.path(), QStringLiteral("en_GB"));
    settings.update(Settings::Changes{.accent = QStringLiteral("orange"), .dark = false});
    Theme theme(&settings);
    // The first theme is there at once.
    EXPECT_FALSE(theme.animating());
    EXPECT_TRUE(theme.colors() == ThemeColors::derive(QColor::fromRgba(0xFFF57C00), false));

    settings.update(Settings::Changes{.dark = true});
    EXPECT_TRUE(theme.dark());
    EXPECT_TRUE(theme.target() == ThemeColors::derive(QColor::fromRgba(0xFFF57C00), true));
    EXPECT_TRUE(waitFor([&] { return !theme.animating(); }));
    EXPECT_TRUE(theme.colors() == theme.target());

    // An accent that is not in the palette shows as emerald.
    settings.update(Settings::Changes{.accent = QStringLiteral("mauve")});
    EXPECT_TRUE(theme.target() == ThemeColors::derive(QColor::fromRgba(0xFF087A55), true));
}

// Settings: defaults, loading of good and bad files, the exact file bytes, the 400 ms coalesced
// save, the data folders, the bilingual helpers, the duration text and the accent colours.
#include "accent.h"
#include "settings.h"
#include "test_files.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The destructor puts the old value back, so a test that fails or returns early does not leak its
// environment into the next one. Several in one scope are undone in reverse order.
struct Env
{
    // Sets or unsets an environment variable for the scope of the object.
    Env(const char *name, const char *value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~Env()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char *m_name;
    // Needed besides m_old, because qgetenv gives an empty array both for an unset variable and
    // for one set to nothing.
    bool m_had;
    QByteArray m_old;
};

QString settingsFile(const QTemporaryDir &dir)
{
    return dir.path() + "/settings.json";
}

} // namespace

TEST(Settings, DefaultsWithoutAFileFollowTheSystemLocale)
{
    // The data folder is a subfolder that does not exist yet, so the check further down can tell
    // whether load() created it.
    QTemporaryDir dir;
    Settings fr(dir.path() + "/data", "fr_FR");
    fr.load();
    EXPECT_EQ(fr.lang(), "fr");
    EXPECT_EQ(fr.accent(), "emerald");
    EXPECT_TRUE(fr.sidebar());
    EXPECT_TRUE(fr.dark());
    EXPECT_EQ(fr.volume(), 80.0);
    EXPECT_TRUE(fr.resume());
    EXPECT_TRUE(fr.previews());
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/data")) << "reading must not create the data folder";

    Settings en(dir.path() + "/data", "en_US");
    en.load();
    EXPECT_EQ(en.lang(), "en");
    // No load() here: the constructor alone already derives the language from the locale.
    Settings plain(dir.path() + "/data", "C");
    EXPECT_EQ(plain.lang(), "en");
}

TEST(Settings, LoadTakesValidMembersAndIgnoresTheRest)
{
    // These are the defaults under the fr_FR locale used in the loop, so a case names only the
    // members its file changes, and {} means that nothing in the file was taken.
    struct Expect
    {
        QString lang = "fr";
        QString accent = "emerald";
        bool sidebar = true, dark = true;
        double volume = 80.0;
        bool resume = true;
        bool previews = true;
    };
    const struct
    {
        const char *name;
        // Raw bytes rather than a QString, so that a case can hold invalid UTF-8 or a zero byte;
        // the binary case gives its length because its first byte is zero.
        QByteArray file;
        Expect want;
    } cases[] = {
        {"full",
         R"({"lang":"en","accent":"violet","sidebar":false,"dark":false,"volume":42.5,"resume":false,"previews":false})",
         {"en", "violet", false, false, 42.5, false, false}},
        {"previews as text", R"({"previews":"no"})", {}},
        {"bad lang, loud volume", R"({"lang":"de","volume":250})", {.volume = 100.0}},
        {"negative volume", R"({"volume":-3})", {.volume = 0.0}},
        {"integer volume", R"({"volume":37})", {.volume = 37.0}},
        {"huge volume", R"({"volume":1e308})", {.volume = 100.0}},
        {"string where a bool belongs", R"({"dark":"true","resume":false})", {.resume = false}},
        {"number where a bool belongs", R"({"sidebar":0,"dark":null})", {}},
        {"volume as text", R"({"volume":"50"})", {}},
        {"unknown accent", R"({"accent":"purple"})", {}},
        {"accent in capitals", R"({"accent":"Violet"})", {}},
        {"lang in capitals", R"({"lang":"EN"})", {}},
        {"unknown members", R"({"zoom":3,"lang":"en"})", {.lang = "en"}},
        {"nested wrong types", R"({"lang":["en"],"accent":{"k":"red"}})", {}},
        {"empty file", "", {}},
        // One bad member costs that member only: the others are kept.
        {"number beyond a double",
         R"({"lang":"fr","volume":1e999,"accent":"blue"})",
         {.lang = "fr", .accent = "blue", .volume = 100.0}},
        {"negative number beyond a double",
         R"({"volume":-1e999,"lang":"en"})",
         {.lang = "en", .volume = 0.0}},
        {"a stray word",
         R"({"accent":"teal","dark":tru,"resume":false})",
         {.accent = "teal", .resume = false}},
        {"a bad escape",
         R"({"lang":"\q","accent":"red" , "sidebar" : false })",
         {.accent = "red", .sidebar = false}},
        {"cut short after a member", R"({"lang":"en",)", {.lang = "en"}},
        {"cut short inside a member", R"({"lang":"en","accent":"vio)", {.lang = "en"}},
        {"trailing garbage", R"({"lang":"en"} x)", {.lang = "en"}},
        {"top level array", R"([{"lang":"en"}])", {}},
        {"top level string", R"("en")", {}},
        {"non-UTF-8 bytes", "{\"lang\":\"en\",\"accent\":\"\xE9meraude\"}", {.lang = "en"}},
        {"binary junk", QByteArray("\x00\x01\xFF\xFE{\"lang\":\"en\"}", 18), {}},
        {"deep nesting", QByteArray(100000, '[') + QByteArray(100000, ']'), {}},
    };
    for (const auto &c : cases) {
        // A fresh folder for each case, so no file from the case before can be loaded.
        QTemporaryDir dir;
        // Without this stop, a failed write would look like a file whose members were all ignored,
        // and the {} cases would pass for nothing.
        ASSERT_TRUE(testfiles::write(settingsFile(dir), c.file));
        Settings s(dir.path(), "fr_FR");
        // Attached before load() because the signal comes from within it. One announcement is
        // expected even when the file gives nothing usable.
        QSignalSpy changed(&s, &Settings::changed);
        s.load();
        EXPECT_EQ(s.lang(), c.want.lang) << c.name;
        EXPECT_EQ(s.accent(), c.want.accent) << c.name;
        EXPECT_EQ(s.sidebar(), c.want.sidebar) << c.name;
        EXPECT_EQ(s.dark(), c.want.dark) << c.name;
        // Out-of-range volumes are clamped, not dropped: 250 and 1e999 give 100, -3 and -1e999
        // give 0. A volume of the wrong type keeps 80.
        EXPECT_EQ(s.volume(), c.want.volume) << c.name;
        EXPECT_EQ(s.resume(), c.want.resume) << c.name;
        EXPECT_EQ(s.previews(), c.want.previews) << c.name;
        EXPECT_EQ(changed.count(), 1) << c.name;
        EXPECT_FALSE(s.savePending()) << c.name << ": loading writes nothing";
    }
}

TEST(Settings, UnreadableOrHugeFilesKeepTheDefaults)
{
    QTemporaryDir dir;
    // settings.json is a folder.
    QDir().mkpath(settingsFile(dir));
    Settings folder(dir.path(), "en_GB");
    folder.load();
    EXPECT_EQ(folder.lang(), "en");

    // A file far larger than any settings file (sparse: costs no disk) is not read at all.
    QTemporaryDir big;
    // The content is valid and says "fr" while the locale gives "en", so the language shows
    // whether the file was read. The zeros added by truncate would not hide it, since a good
    // member before trailing garbage is kept.
    ASSERT_TRUE(testfiles::write(settingsFile(big), R"({"lang":"fr"})"));
    ASSERT_EQ(truncate(qPrintable(settingsFile(big)), qint64(1) << 30), 0);
    Settings huge(big.path(), "en_GB");
    huge.load();
    EXPECT_EQ(huge.lang(), "en");
}

TEST(Settings, FileHoldsExactlyTheSevenMembersCompactWithVolumeAsFloatingPoint)
{
    QTemporaryDir dir;
    // None of these folders exist yet, so saveNow() has to create the whole path.
    const QString data = dir.path() + "/deep/er/KAVRO PLAYER";
    Settings s(data, "fr_CA");
    s.saveNow();
    EXPECT_EQ(
        testfiles::read(data + "/settings.json"),
        QByteArray(
            R"({"lang":"fr","accent":"emerald","sidebar":true,"dark":true,"volume":80.0,"resume":true,"previews":true})"));

    QSignalSpy changed(&s, &Settings::changed);
    // Changes the value and schedules a save like update() does, but without the changed signal.
    s.rememberVolume(42.5);
    EXPECT_EQ(changed.count(), 0) << "the volume is not announced";
    EXPECT_TRUE(s.savePending());
    s.saveNow();
    EXPECT_FALSE(s.savePending());
    EXPECT_EQ(
        testfiles::read(data + "/settings.json"),
        QByteArray(
            R"({"lang":"fr","accent":"emerald","sidebar":true,"dark":true,"volume":42.5,"resume":true,"previews":true})"));

    // Clamping happens before writing, so 150 is stored as 100.0. The sum 0.1 + 0.2 needs all 17
    // digits to read back as the same double, and it stays last because the reload at the end of
    // this test expects it.
    const struct
    {
        double given;
        const char *written;
    } volumes[] = {{80, "80.0"}, {150, "100.0"}, {-1, "0.0"}, {0.1 + 0.2, "0.30000000000000004"}};
    for (const auto &v : volumes) {
        s.rememberVolume(v.given);
        s.saveNow();
        const QByteArray text = testfiles::read(data + "/settings.json").value_or("");
        // The comma after the number makes the match exact: without it, 0.3 would also match
        // 0.30000000000000004.
        EXPECT_TRUE(text.contains(QByteArray("\"volume\":") + v.written + ",")) << text.toStdString();
    }

    // An accent that is not a palette key shows as emerald, is written as given, and is ignored
    // by the next load.
    s.update({.accent = "magenta", .lang = "en"});
    EXPECT_EQ(s.color(), Settings::color("emerald"));
    s.saveNow();
    EXPECT_TRUE(testfiles::read(data + "/settings.json").value_or("").contains(R"("accent":"magenta")"));
    // The locale says French and the file says English, so "en" below can only come from the file.
    Settings again(data, "fr_FR");
    again.load();
    EXPECT_EQ(again.accent(), "emerald");
    EXPECT_EQ(again.lang(), "en");
    EXPECT_EQ(again.volume(), 0.30000000000000004);
}

TEST(Settings, BurstOfUpdatesIsWrittenOnce400msAfterTheLast)
{
    QTemporaryDir dir;
    Settings s(dir.path(), "fr_FR");
    QSignalSpy changed(&s, &Settings::changed);
    QSignalSpy saved(&s, &Settings::saved);

    // Three updates of different members, about 100 ms apart, each restart the delay. Were it
    // counted from the first one, the save would come some 200 ms after the last and fail the 395
    // ms check.
    s.update({.dark = false});
    QTest::qWait(100);
    // The map form skips keys it does not know: "bogus" neither reaches the file nor prevents the
    // accent from being taken.
    s.update(QVariantMap{{"accent", "blue"}, {"bogus", 1}});
    QTest::qWait(100);
    s.update({.previews = false, .resume = false, .sidebar = false});
    QElapsedTimer sinceLast;
    // Started after the last update, so it can read slightly less than the real delay; the check
    // for 395 instead of 400 leaves room for that and for timer granularity.
    sinceLast.start();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(saved.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(settingsFile(dir)));

    // Waiting runs the event loop, which the delayed save depends on; 5000 is only the limit for
    // giving up.
    ASSERT_TRUE(saved.wait(5000));
    EXPECT_GE(sinceLast.elapsed(), 395);
    EXPECT_EQ(saved.count(), 1);
    EXPECT_FALSE(s.savePending()) << "nothing else is scheduled";
    EXPECT_EQ(
        testfiles::read(settingsFile(dir)),
        QByteArray(
            R"({"lang":"fr","accent":"blue","sidebar":false,"dark":false,"volume":80.0,"resume":false,"previews":false})"));
}

TEST(Settings, PaletteAndColours)
{
    const QStringList keys{"emerald", "orange", "red", "pink", "violet", "blue", "teal", "graphite"};
    // Must stop on a mismatch, because the loop and the checks below index the palette by
    // position.
    ASSERT_EQ(Settings::palette().size(), keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        EXPECT_EQ(Settings::palette()[i].key, keys[i]);
    // The key is "violet" though the English label is Purple, which is why a file with the accent
    // "purple" is ignored on load.
    EXPECT_EQ(Settings::palette()[4].fr, "Violet");
    EXPECT_EQ(Settings::palette()[4].en, "Purple");
    EXPECT_EQ(Settings::palette()[0].fr, QString::fromUtf8("\u00c9meraude"));
    EXPECT_EQ(Settings::color("teal").rgba(), 0xFF00A3A3u);
    EXPECT_EQ(Settings::color("graphite").rgba(), 0xFF7A7F8Cu);
    // An unknown key falls back to the emerald colour instead of an invalid one.
    EXPECT_EQ(Settings::color("nope").rgba(), 0xFF087A55u);
    EXPECT_EQ(Settings::color("").rgba(), 0xFF087A55u);
}

TEST(Settings, DerivedAccentColoursInterpolateEachChannel)
{
    const QColor emerald = Settings::color("emerald");
    // Worked by hand: 0x26 + (0x08 - 0x26) * 0.08 = 35.6 -> 35, and so on, truncated.
    EXPECT_EQ(Accent::tile(emerald, true).rgba(), 0xFF232930u);
    EXPECT_EQ(Accent::tile(emerald, false).rgba(), 0xFFE3E7EBu);
    EXPECT_EQ(Accent::workspace(emerald, true).rgba(), 0xFF0E1315u);
    EXPECT_EQ(Accent::workspace(emerald, false).rgba(), 0xFFCED1D8u);
    const QList<QColor> g = Accent::titleGradient(emerald);
    ASSERT_EQ(g.size(), 3);
    // Channels are truncated, not rounded. The green of emerald is 122: three quarters of it is
    // 91.5, giving 91 (0x5B) here, and 12% of the way to white is 137.96, giving 137 (0x89) in the
    // last stop.
    EXPECT_EQ(g[0].rgba(), 0xFF065B3Fu);
    EXPECT_EQ(g[1].rgba(), emerald.rgba());
    EXPECT_EQ(g[2].rgba(), 0xFF258969u);
    // Alpha is interpolated like the colours: 127.5 becomes 127 (0x7F) in all four channels.
    EXPECT_EQ(Accent::lerp(QColor(0, 0, 0, 0), QColor(255, 255, 255, 255), 0.5).rgba(), 0x7F7F7F7Fu);
    // 0.62 * 255 = 158.1, cut to 158.
    EXPECT_EQ(Accent::withOpacity(QColor(10, 20, 30), 0.62).alpha(), 158);
}

TEST(Settings, DataAndProfileFoldersFollowTheEnvironment)
{
    {
        Env appdata("APPDATA", "/tmp/x/AppData/Roaming");
        EXPECT_EQ(Settings::defaultDataDir(), "/tmp/x/AppData/Roaming/KAVRO PLAYER");
    }
    {
        // APPDATA comes first when set, so it must be out of the way before XDG_DATA_HOME is
        // consulted.
        Env appdata("APPDATA", nullptr);
        Env xdg("XDG_DATA_HOME", "/tmp/xdg");
        EXPECT_EQ(Settings::defaultDataDir(), "/tmp/xdg/KAVRO PLAYER");
    }
    {
        // An empty APPDATA counts as unset, and a relative XDG_DATA_HOME is passed over, which
        // leaves the folder under the home directory.
        Env appdata("APPDATA", "");
        Env xdg("XDG_DATA_HOME", "relative/ignored");
        Env home("HOME", "/tmp/home");
        EXPECT_EQ(Settings::defaultDataDir(), QDir::homePath() + "/.local/share/KAVRO PLAYER");
    }
    {
        Env profile("USERPROFILE", "/tmp/profile");
        EXPECT_EQ(Settings::profileDir(), "/tmp/profile");
    }
    {
        Env profile("USERPROFILE", nullptr);
        Env home("HOME", "/tmp/home");
        EXPECT_EQ(Settings::profileDir(), "/tmp/home");
    }
}

TEST(Settings, BilingualTextFollowsTheInstancesLanguage)
{
    Settings *s = Settings::instance();
    EXPECT_EQ(s->dataDir(), Settings::defaultDataDir());
    // The instance is shared by the whole process and saves to the default data folder, so its
    // language is put back at the end.
    const QString before = s->lang();
    s->update({.lang = "fr"});
    EXPECT_TRUE(i18n::isFr());
    EXPECT_EQ(i18n::tr("Oui", "Yes"), "Oui");
    s->update({.lang = "en"});
    EXPECT_FALSE(i18n::isFr());
    EXPECT_EQ(i18n::tr("Oui", "Yes"), "Yes");
    s->update({.lang = before});
    // Writes the restored language now, so that no delayed save is left pending after the test.
    s->saveNow();
}

TEST(Settings, FmtDurationClockText)
{
    // Part seconds are dropped (999 is 0:00). Hours appear from 3600000 on, and only then are
    // minutes padded to two digits: 3725000 is 1 h, 2 min, 5 s, so 1:02:05. Hours do not wrap at a
    // day: 90000000 is 25:00:00.
    const struct
    {
        qint64 ms;
        const char *text;
    } cases[] = {
        {0, "0:00"},          {999, "0:00"},          {9000, "0:09"},         {59999, "0:59"},
        {75000, "1:15"},      {600000, "10:00"},      {3599000, "59:59"},     {3600000, "1:00:00"},
        {3725000, "1:02:05"}, {36000000, "10:00:00"}, {90000000, "25:00:00"}, {-1000, "0:59"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fmtDuration(c.ms), QString(c.text)) << c.ms;
}

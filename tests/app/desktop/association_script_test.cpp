// The Windows registry scripts as text: format, escaping, section order, and input that must not
// change what a script does. The import itself is tested under Wine (desktop_registry_test_win).
#include "association_script.h"
#include "instance_record.h"
#include "media_extensions.h"
#include "store_install.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// The scripts' text as UTF-8, for readable failures; a test text is never malformed.
std::string utf8(std::u16string_view text)
{
    // The fallback matches no expected text, so malformed UTF-16 shows up as an ordinary mismatch
    // in the failure message.
    return instance::toUtf8(text).value_or("<malformed UTF-16>");
}

// Widens byte by byte, which is right for ASCII alone: the two UTF-8 bytes of "é" would become two
// wrong code units.
std::u16string u16(std::string_view ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// A script cut into its sections: the bracketed line and the value lines under it.
struct Section
{
    std::string header;
    std::vector<std::string> values;
};

// Checks the line format while it cuts the script up. It uses EXPECT throughout because a gtest
// ASSERT can only return from a void function, and this one returns the sections. For example,
// "[A]\r\n@=\"x\"\r\n\r\n" gives one section with the header "[A]" and one value line.
std::vector<Section> sections(std::u16string_view script)
{
    const std::string text = utf8(script);
    std::vector<Section> out;
    std::size_t pos = 0;
    // True from a bracketed line until the empty line that closes its section, so a missing or
    // doubled empty line is noticed at the next line read.
    bool open = false;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        // Needed to end the loop: npos + 2 wraps round to 1, so going on would read the same text
        // again without end.
        if (end == std::string::npos)
            break;
        const std::string line = text.substr(pos, end - pos);
        EXPECT_EQ(line.find('\n'), std::string::npos) << "no bare line feed";
        EXPECT_EQ(line.find('\r'), std::string::npos) << "no bare carriage return";
        pos = end + 2;
        if (line.empty()) {
            EXPECT_TRUE(open) << "one empty line after each section";
            open = false;
        } else if (line.front() == '[') {
            EXPECT_FALSE(open) << "sections are separated by an empty line: " << line;
            // The brackets stay in the header, so a deletion section "[-HKEY...]" can't be
            // mistaken for one that writes a key.
            out.push_back({line, {}});
            open = true;
        } else {
            EXPECT_TRUE(open) << "value outside a section: " << line;
            // A value line ahead of the first header has already failed above; the guard keeps
            // back() off an empty vector.
            if (!out.empty())
                out.back().values.push_back(line);
        }
    }
    // The text must end in CR LF CR LF. An empty script passes and gives no sections, so callers
    // check the count before they index.
    EXPECT_FALSE(open) << "the last section ends with an empty line";
    return out;
}

const std::u16string kExe = u"C:\\Program Files\\KAVRO PLAYER\\kavro_player.exe";
// These are the value lines as they stand in the script, where the data between the outer quotes
// is escaped: a path backslash appears twice and an inner quote as \". As a raw string, the
// constant shows exactly those characters.
const std::string kOpen = R"(@="\"C:\\Program Files\\KAVRO PLAYER\\kavro_player.exe\" \"%1\"")";
const std::string kAdd = R"(@="\"C:\\Program Files\\KAVRO PLAYER\\kavro_player.exe\" --add \"%1\"")";
// Only the data part, without a name, so that the tests can put "@=" or "\"Icon\"=" in front of
// it.
const std::string kIcon = R"("\"C:\\Program Files\\KAVRO PLAYER\\kavro_player.exe\",0")";
// The folder in lower case, the file time in milliseconds and the language. The script function
// takes it as finished text, so it needs no real file behind it.
const std::u16string kStamp = u"c:\\program files\\kavro player|1700000000123|en";

// In the bracketed line a path keeps its single backslashes; doubling them belongs to the quoted
// values alone.
std::string key(std::string_view path)
{
    return "[HKEY_CURRENT_USER\\"s + std::string(path) + "]";
}

TEST(AssociationScript, EscapingDoublesBackslashesFirstThenEscapesQuotes)
{
    struct Case
    {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"", u""},
        {u"plain", u"plain"},
        {u"C:\\a\\b", u"C:\\\\a\\\\b"},
        {u"\"x\"", u"\\\"x\\\""},
        {u"\\\"", u"\\\\\\\""}, // a backslash before a quote: both escaped, each once
        {u"é\\ü", u"é\\\\ü"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(utf8(assoc::q(c.in)), utf8(c.out)) << utf8(c.in);
}

TEST(AssociationScript, StampJoinsFolderTimeAndLanguage)
{
    EXPECT_EQ(utf8(assoc::stamp(u"c:\\kavro", 1700000000123, u"fr")), "c:\\kavro|1700000000123|fr");
    // A file time before 1970 is negative and keeps its sign.
    EXPECT_EQ(utf8(assoc::stamp(u"c:\\kavro", -5, u"en")), "c:\\kavro|-5|en");
}

TEST(AssociationScript, FileIsUtf16LittleEndianWithMarkAndHeader)
{
    const std::string bytes = assoc::regFileBytes(u"[é]\r\n");
    std::string expected = "\xFF\xFE"s;
    // The s suffix makes this a std::string, so the loop stops before the terminating zero that a
    // plain literal would include. The last character, '[', already belongs to the script text
    // passed in.
    for (char c : "Windows Registry Editor Version 5.00\r\n\r\n["s) {
        expected += c;
        expected += '\0';
    }
    // The s suffix is needed here too: without it the literal would end at its first zero byte.
    // "é" is U+00E9, hence E9 and then 00.
    expected += "\xE9\0]\0\r\0\n\0"s;
    EXPECT_EQ(bytes, expected);
    // A character outside the basic plane is two code units, each low byte first.
    const std::string emoji = assoc::regFileBytes(u"\U0001F600");
    // U+1F600 is the surrogate pair D83D DE00, so its bytes are 3D D8 00 DE.
    EXPECT_EQ(emoji.substr(emoji.size() - 4), "\x3D\xD8\x00\xDE"s);
}

TEST(AssociationScript, RegistrationWritesEverySectionInOrder)
{
    const auto s = sections(assoc::registrationScript(kExe, u"en", kStamp));
    // Twelve fixed sections, three for each extension and three at the end. It must be an ASSERT,
    // because the indexes below rely on this size.
    ASSERT_EQ(s.size(), 12u + 3u * media::kAssociatedExtensions.size() + 3u);

    const std::string progId = "Software\\Classes\\KAVRO.Player.Media";
    const std::string app = "Software\\Classes\\Applications\\kavro_player.exe";
    const std::string caps = "Software\\KAVRO\\KAVRO PLAYER\\Capabilities";
    // The first eight sections, at indexes 0 to 7; the failure messages count them from 1.
    struct Expected
    {
        std::string header;
        std::vector<std::string> values;
    } fixed[] = {
        {key(progId),
         {R"~(@="Media file (KAVRO PLAYER)")~", R"~("FriendlyTypeName"="Media file (KAVRO PLAYER)")~"}},
        {key(progId + "\\DefaultIcon"), {"@=" + kIcon}},
        {key(progId + "\\shell"), {R"(@="open")"}},
        {key(progId + "\\shell\\open"),
         {R"(@="Play with KAVRO PLAYER")", R"("Icon"=)" + kIcon, R"("MultiSelectModel"="Player")"}},
        {key(progId + "\\shell\\open\\command"), {kOpen}},
        {key(app), {R"("FriendlyAppName"="KAVRO PLAYER")"}},
        {key(app + "\\shell\\open"), {R"("MultiSelectModel"="Player")"}},
        {key(app + "\\shell\\open\\command"), {kOpen}},
    };
    for (std::size_t i = 0; i < std::size(fixed); ++i) {
        EXPECT_EQ(s[i].header, fixed[i].header) << "section " << i + 1;
        EXPECT_EQ(s[i].values, fixed[i].values) << "section " << i + 1;
    }

    // 9 and 11: one value per extension, in list order.
    EXPECT_EQ(s[8].header, key(app + "\\SupportedTypes"));
    EXPECT_EQ(s[10].header, key(caps + "\\FileAssociations"));
    ASSERT_EQ(s[8].values.size(), media::kAssociatedExtensions.size());
    ASSERT_EQ(s[10].values.size(), media::kAssociatedExtensions.size());
    for (std::size_t i = 0; i < media::kAssociatedExtensions.size(); ++i) {
        const std::string dotted = "\"." + std::string(media::kAssociatedExtensions[i]) + "\"";
        EXPECT_EQ(s[8].values[i], dotted + "=\"\"");
        EXPECT_EQ(s[10].values[i], dotted + "=\"KAVRO.Player.Media\"");
    }
    // The loop compares the script with the extension list itself, so these two literals pin the
    // first and last entries independently of that list.
    EXPECT_EQ(s[8].values.front(), R"(".3g2"="")");
    EXPECT_EQ(s[10].values.back(), R"(".wpl"="KAVRO.Player.Media")");

    EXPECT_EQ(s[9].header, key(caps));
    EXPECT_EQ(s[9].values, (std::vector<std::string>{R"("ApplicationName"="KAVRO PLAYER")",
                                                     R"("ApplicationDescription"="KAVRO PLAYER")",
                                                     R"("ApplicationIcon"=)" + kIcon}));
    EXPECT_EQ(s[11].header, key("Software\\RegisteredApplications"));
    EXPECT_EQ(s[11].values,
              std::vector<std::string>{R"("KAVRO PLAYER"="Software\\KAVRO\\KAVRO PLAYER\\Capabilities")"});

    // 13 to 15: the three sections of one extension before the next extension.
    for (std::size_t i = 0; i < media::kAssociatedExtensions.size(); ++i) {
        const std::string ext = "." + std::string(media::kAssociatedExtensions[i]);
        const std::string verb = "Software\\Classes\\SystemFileAssociations\\" + ext + "\\shell\\KavroPlayer";
        // The sections of extension i start at 12 + 3 * i: the first has 12 to 14, the second 15
        // to 17.
        const Section *three = &s[12 + 3 * i];
        EXPECT_EQ(three[0].header, key("Software\\Classes\\" + ext + "\\OpenWithProgids"));
        // An empty value of type REG_NONE: the value's name carries the ProgID, and no data goes
        // with it.
        EXPECT_EQ(three[0].values, std::vector<std::string>{R"("KAVRO.Player.Media"=hex(0):)"});
        EXPECT_EQ(three[1].header, key(verb));
        EXPECT_EQ(three[1].values,
                  (std::vector<std::string>{R"(@="Add to KAVRO PLAYER playlist")", R"("Icon"=)" + kIcon,
                                            R"("MultiSelectModel"="Player")"}));
        EXPECT_EQ(three[2].header, key(verb + "\\command"));
        EXPECT_EQ(three[2].values, std::vector<std::string>{kAdd});
    }

    // The index just past the last extension's sections, where the folder verb begins.
    const std::size_t tail = 12 + 3 * media::kAssociatedExtensions.size();
    EXPECT_EQ(s[tail].header, key("Software\\Classes\\Directory\\shell\\KavroPlayer"));
    EXPECT_EQ(s[tail].values,
              (std::vector<std::string>{R"(@="Play with KAVRO PLAYER")", R"("Icon"=)" + kIcon}));
    EXPECT_EQ(s[tail + 1].header, key("Software\\Classes\\Directory\\shell\\KavroPlayer\\command"));
    EXPECT_EQ(s[tail + 1].values, std::vector<std::string>{kOpen}) << "a folder opens without --add";
    // The stamp stands in the last section, after the keys it vouches for, so a script cut short
    // holds no stamp.
    EXPECT_EQ(s[tail + 2].header, key("Software\\KAVRO\\KAVRO PLAYER"));
    EXPECT_EQ(s[tail + 2].values,
              std::vector<std::string>{R"("Assoc"="c:\\program files\\kavro player|1700000000123|en")"});
}

TEST(AssociationScript, LanguageChoosesTheTexts)
{
    struct Case
    {
        std::u16string lang;
        std::string typeName, playVerb, addVerb;
    } cases[] = {
        {u"fr", "Fichier multimédia (KAVRO PLAYER)", "Lire avec KAVRO PLAYER",
         "Ajouter à la liste KAVRO PLAYER"},
        {u"en", "Media file (KAVRO PLAYER)", "Play with KAVRO PLAYER", "Add to KAVRO PLAYER playlist"},
    };
    for (const Case &c : cases) {
        const auto s = sections(assoc::registrationScript(kExe, c.lang, kStamp));
        // Covers the fixed indexes up to 13, the playlist verb of the first extension (12 + 3 * 0
        // + 1). The folder verb is counted from the end, so its place doesn't depend on the length
        // of the list.
        ASSERT_GT(s.size(), 14u);
        EXPECT_EQ(s[0].values[0], "@=\"" + c.typeName + "\"");
        EXPECT_EQ(s[0].values[1], "\"FriendlyTypeName\"=\"" + c.typeName + "\"");
        EXPECT_EQ(s[3].values[0], "@=\"" + c.playVerb + "\"");
        EXPECT_EQ(s[13].values[0], "@=\"" + c.addVerb + "\"");
        EXPECT_EQ(s[s.size() - 3].values[0], "@=\"" + c.playVerb + "\"");
    }
}

TEST(AssociationScript, OutsideInputCannotAddLinesOrValues)
{
    // A quote in the path stays inside its value; a line break anywhere refuses the whole script.
    const auto quoted = sections(assoc::registrationScript(u"C:\\a\"b\\kavro_player.exe", u"en", kStamp));
    // The same count as for an ordinary path shows that the quote opened no section of its own.
    ASSERT_EQ(quoted.size(), 12u + 3u * media::kAssociatedExtensions.size() + 3u);
    EXPECT_EQ(quoted[4].values, std::vector<std::string>{R"(@="\"C:\\a\"b\\kavro_player.exe\" \"%1\"")"});

    // Written out unchanged, the CR LF would end the command value and the bracketed text would
    // begin a section for a foreign key.
    const std::u16string injected =
        u"C:\\x\r\n[HKEY_CURRENT_USER\\Software\\Evil]\r\n@=\"1\"\\kavro_player.exe";
    struct Case
    {
        const char *what;
        // One of the three inputs is bad in each case and the other two stay valid, so a failure
        // points at the input named in `what`.
        std::u16string exe, lang, stamp;
    } cases[] = {
        {"path", injected, u"en", kStamp},
        {"language", kExe, u"en\r\n[HKEY_CURRENT_USER\\Software\\Evil]", kStamp},
        {"stamp", kExe, u"en", u"c:\\x|1|en\n@=\"1\""},
        {"tab-free control character", kExe, u"en", u"c:\\x\x01|1|en"},
        {"empty path", u"", u"en", kStamp},
    };
    // Refusal means an empty string, not a shortened or cleaned script, so a caller can test for
    // it with empty().
    for (const Case &c : cases)
        EXPECT_TRUE(assoc::registrationScript(c.exe, c.lang, c.stamp).empty()) << c.what;
}

TEST(AssociationScript, RemovalTakesBackWhatRegistrationWrote)
{
    const auto s = sections(assoc::removalScript());
    // Four deleted keys, the shared list of registered applications, then two sections for each
    // extension.
    ASSERT_EQ(s.size(), 5u + 2u * media::kAssociatedExtensions.size());
    // A minus after the bracket deletes the key with everything below it, which is why these
    // sections carry no value lines.
    EXPECT_EQ(s[0].header, "[-HKEY_CURRENT_USER\\Software\\Classes\\KAVRO.Player.Media]");
    EXPECT_EQ(s[1].header, "[-HKEY_CURRENT_USER\\Software\\Classes\\Applications\\kavro_player.exe]");
    // This takes the capabilities and the stamp away together, so a later registration finds no
    // stamp and imports again. The parent key Software\KAVRO isn't deleted.
    EXPECT_EQ(s[2].header, "[-HKEY_CURRENT_USER\\Software\\KAVRO\\KAVRO PLAYER]");
    EXPECT_EQ(s[3].header, "[-HKEY_CURRENT_USER\\Software\\Classes\\Directory\\shell\\KavroPlayer]");
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(s[i].values.empty());
    EXPECT_EQ(s[4].header, key("Software\\RegisteredApplications"));
    // "name"=- deletes a single value. The key is shared with other programs, so it must not be
    // deleted whole.
    EXPECT_EQ(s[4].values, std::vector<std::string>{R"("KAVRO PLAYER"=-)"});
    for (std::size_t i = 0; i < media::kAssociatedExtensions.size(); ++i) {
        const std::string ext = "." + std::string(media::kAssociatedExtensions[i]);
        EXPECT_EQ(s[5 + 2 * i].header, "[-HKEY_CURRENT_USER\\Software\\Classes\\SystemFileAssociations\\" +
                                           ext + "\\shell\\KavroPlayer]");
        EXPECT_TRUE(s[5 + 2 * i].values.empty());
        // Other programs list their ProgIDs under this key as well, so just our value goes.
        EXPECT_EQ(s[6 + 2 * i].header, key("Software\\Classes\\" + ext + "\\OpenWithProgids"));
        EXPECT_EQ(s[6 + 2 * i].values, std::vector<std::string>{R"("KAVRO.Player.Media"=-)"});
    }
}

TEST(StoreInstall, PathUnderWindowsAppsInAnyCase)
{
    // The name has to fill a whole path component between two backslashes: "WindowsAppsX" and "My
    // WindowsApps" contain the word but don't count, while "\windowsapps\" is the shortest text
    // that does.
    struct Case
    {
        std::string path;
        bool store;
    } cases[] = {
        {R"(C:\Program Files\WindowsApps\Kavro_1.0.6_x64\kavro_player.exe)", true},
        {R"(c:\program files\windowsapps\kavro\kavro_player.exe)", true},
        {R"(D:\WINDOWSAPPS\k\kavro_player.exe)", true},
        {R"(C:\Program Files\KAVRO PLAYER\kavro_player.exe)", false},
        {R"(C:\WindowsAppsX\kavro_player.exe)", false},
        {R"(C:\My WindowsApps\kavro_player.exe)", false},
        {"C:/Program Files/WindowsApps/k/kavro_player.exe", false}, // the system's paths use backslashes
        {R"(\windowsapps\)", true},
        {"", false},
    };
    for (const Case &c : cases) {
        // The 8-bit and the UTF-16 overload must agree on the same path.
        EXPECT_EQ(desktop::isStorePath(c.path), c.store) << c.path;
        EXPECT_EQ(desktop::isStorePath(u16(c.path)), c.store) << c.path;
    }
    // Non-ASCII text around the folder name does not hide it.
    EXPECT_TRUE(desktop::isStorePath(u"C:\\Prögram\\WindowsApps\\é\\kavro_player.exe"));
    // Here "ö" is the two UTF-8 bytes C3 B6; bytes above 7F must pass through the case comparison
    // without upsetting the search.
    EXPECT_TRUE(desktop::isStorePath(std::string_view("C:\\Pr\xC3\xB6gram\\WindowsApps\\kavro_player.exe")));
}

} // namespace

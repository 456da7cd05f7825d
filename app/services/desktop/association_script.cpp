/*
 * Builds the .reg text that registers the player for its associated extensions and for folders,
 * and the text that undoes it. Both builders feed a Script, which appends sections in call order
 * and gives up its text at the end; regFileBytes then encodes such text for the import. Script
 * escapes nothing, so data that can hold backslashes or quotes goes through q first. The two
 * builders share key names and the extension list, so a key added to one needs its counterpart in
 * the other.
 */
#include "association_script.h"

#include "media_extensions.h"

#include <algorithm>

namespace assoc {

namespace {

constexpr std::u16string_view kRoot = u"HKEY_CURRENT_USER\\";
constexpr std::u16string_view kEol = u"\r\n";
constexpr std::u16string_view kVerbKey = u"KavroPlayer";

constexpr Texts kFrench{u"Fichier multimédia (KAVRO PLAYER)", u"Lire avec KAVRO PLAYER",
                        u"Ajouter à la liste KAVRO PLAYER"};
constexpr Texts kEnglish{u"Media file (KAVRO PLAYER)", u"Play with KAVRO PLAYER",
                         u"Add to KAVRO PLAYER playlist"};

// Copies each byte into one UTF-16 unit, which is right only for ASCII; callers give it digits and
// file extensions.
std::u16string widen(std::string_view ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

bool hasControlCharacter(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; });
}

// One script under construction: sections of value lines.
class Script
{
public:
    void key(std::u16string_view path)
    {
        m_text += u"[";
        m_text += kRoot;
        m_text += path;
        m_text += u"]";
        m_text += kEol;
    }
    // The minus deletes the key with all its subkeys. It takes no value lines, so it closes its
    // own section, unlike key, whose caller must call end.
    void removeKey(std::u16string_view path)
    {
        m_text += u"[-";
        m_text += kRoot;
        m_text += path;
        m_text += u"]";
        m_text += kEol;
        end();
    }
    // The name between quotes, or "@" for the key's default value.
    void name(std::u16string_view name)
    {
        if (name.empty()) {
            m_text += u"@";
        } else {
            m_text += u"\"";
            m_text += name;
            m_text += u"\"";
        }
    }
    // A string value; `data` is written as given (escaped by the caller where it needs it).
    void text(std::u16string_view valueName, std::u16string_view data)
    {
        name(valueName);
        m_text += u"=\"";
        m_text += data;
        m_text += u"\"";
        m_text += kEol;
    }
    // A value of type REG_NONE with no data: under OpenWithProgids the value's name alone carries
    // the information.
    void none(std::u16string_view valueName)
    {
        name(valueName);
        m_text += u"=hex(0):";
        m_text += kEol;
    }
    void removeValue(std::u16string_view valueName)
    {
        name(valueName);
        m_text += u"=-";
        m_text += kEol;
    }
    void end() { m_text += kEol; }
    std::u16string take() { return std::move(m_text); }

private:
    std::u16string m_text;
};

std::u16string concat(std::initializer_list<std::u16string_view> parts)
{
    std::u16string out;
    for (std::u16string_view part : parts)
        out += part;
    return out;
}

} // namespace

const Texts &textsFor(std::u16string_view lang)
{
    // Exact match: a tag such as fr_FR gets the English texts.
    return lang == u"fr" ? kFrench : kEnglish;
}

std::u16string q(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size() + 8);
    // Example: "C:\K\p.exe" "%1" becomes \"C:\\K\\p.exe\" \"%1\". Working one character at a time
    // keeps the added backslashes from being escaped again.
    for (char16_t c : text) {
        if (c == u'\\')
            out += u"\\\\";
        else if (c == u'"')
            out += u"\\\"";
        else
            out += c;
    }
    return out;
}

std::u16string stamp(std::u16string_view lowerFolder, std::int64_t modifiedMs, std::u16string_view lang)
{
    // Backslashes stay single here; registrationScript escapes them when it writes the stamp.
    return concat({lowerFolder, u"|", widen(std::to_string(modifiedMs)), u"|", lang});
}

std::u16string registrationScript(std::u16string_view exe, std::u16string_view lang,
                                  std::u16string_view stampText)
{
    // Checked before anything is written, so a refused text yields an empty script rather than
    // half of one.
    if (exe.empty() || hasControlCharacter(exe) || hasControlCharacter(lang) ||
        hasControlCharacter(stampText))
        return {};

    const Texts &texts = textsFor(lang);
    const std::u16string quotedExe = concat({u"\"", exe, u"\""});
    // Two layers of quoting: the inner quotes keep a path with spaces as one argument on the
    // command line, then q escapes the whole for the .reg string.
    const std::u16string open = q(concat({quotedExe, u" \"%1\""}));
    const std::u16string add = q(concat({quotedExe, u" --add \"%1\""}));
    const std::u16string icon = q(concat({quotedExe, u",0"}));
    const std::u16string progIdKey = concat({u"Software\\Classes\\", kProgId});
    const std::u16string appKey = u"Software\\Classes\\Applications\\kavro_player.exe";
    const std::u16string capabilities = concat({kProgramKey, u"\\Capabilities"});

    Script s;
    s.key(progIdKey); // 1
    s.text({}, texts.typeName);
    s.text(u"FriendlyTypeName", texts.typeName);
    s.end();
    s.key(progIdKey + u"\\DefaultIcon"); // 2
    s.text({}, icon);
    s.end();
    s.key(progIdKey + u"\\shell"); // 3
    s.text({}, u"open");
    s.end();
    s.key(progIdKey + u"\\shell\\open"); // 4
    s.text({}, texts.playVerb);
    s.text(u"Icon", icon);
    s.text(u"MultiSelectModel", u"Player");
    s.end();
    s.key(progIdKey + u"\\shell\\open\\command"); // 5
    s.text({}, open);
    s.end();
    s.key(appKey); // 6
    s.text(u"FriendlyAppName", u"KAVRO PLAYER");
    s.end();
    s.key(appKey + u"\\shell\\open"); // 7
    s.text(u"MultiSelectModel", u"Player");
    s.end();
    s.key(appKey + u"\\shell\\open\\command"); // 8
    s.text({}, open);
    s.end();
    s.key(appKey + u"\\SupportedTypes"); // 9
    for (std::string_view ext : media::kAssociatedExtensions)
        s.text(u"." + widen(ext), {});
    s.end();
    s.key(capabilities); // 10
    s.text(u"ApplicationName", u"KAVRO PLAYER");
    s.text(u"ApplicationDescription", u"KAVRO PLAYER");
    s.text(u"ApplicationIcon", icon);
    s.end();
    s.key(capabilities + u"\\FileAssociations"); // 11
    for (std::string_view ext : media::kAssociatedExtensions)
        s.text(u"." + widen(ext), kProgId);
    s.end();
    s.key(u"Software\\RegisteredApplications"); // 12
    // Data, unlike a section path, needs its backslashes doubled, so the same path goes through q
    // here and not in section 10.
    s.text(u"KAVRO PLAYER", q(capabilities));
    s.end();
    // Under OpenWithProgids only a value named after the ProgID is added; the extension's own
    // default value is not touched.
    for (std::string_view ext : media::kAssociatedExtensions) { // 13 to 15, one extension at a time
        const std::u16string dotted = u"." + widen(ext);
        s.key(concat({u"Software\\Classes\\", dotted, u"\\OpenWithProgids"}));
        s.none(kProgId);
        s.end();
        const std::u16string verb =
            concat({u"Software\\Classes\\SystemFileAssociations\\", dotted, u"\\shell\\", kVerbKey});
        s.key(verb);
        s.text({}, texts.addVerb);
        s.text(u"Icon", icon);
        s.text(u"MultiSelectModel", u"Player");
        s.end();
        s.key(verb + u"\\command");
        s.text({}, add);
        s.end();
    }
    const std::u16string folderVerb = concat({u"Software\\Classes\\Directory\\shell\\", kVerbKey});
    s.key(folderVerb); // 16
    s.text({}, texts.playVerb);
    s.text(u"Icon", icon);
    s.end();
    s.key(folderVerb + u"\\command"); // 17
    s.text({}, open);
    s.end();
    // Import works from top to bottom, so one that breaks off earlier has not yet written the new
    // stamp.
    s.key(kProgramKey); // 18
    s.text(kStampValue, q(stampText));
    s.end();
    return s.take();
}

std::u16string removalScript()
{
    Script s;
    s.removeKey(concat({u"Software\\Classes\\", kProgId}));
    s.removeKey(u"Software\\Classes\\Applications\\kavro_player.exe");
    // Takes Capabilities and the stamp along, since both lie under this key.
    s.removeKey(kProgramKey);
    s.removeKey(concat({u"Software\\Classes\\Directory\\shell\\", kVerbKey}));
    // RegisteredApplications is shared with other programs, so only this player's value goes,
    // never the key.
    s.key(u"Software\\RegisteredApplications");
    s.removeValue(u"KAVRO PLAYER");
    s.end();
    // OpenWithProgids may list other programs too, so it loses one value; the verb key is the
    // player's own and goes whole.
    for (std::string_view ext : media::kAssociatedExtensions) {
        const std::u16string dotted = u"." + widen(ext);
        s.removeKey(concat({u"Software\\Classes\\SystemFileAssociations\\", dotted, u"\\shell\\", kVerbKey}));
        s.key(concat({u"Software\\Classes\\", dotted, u"\\OpenWithProgids"}));
        s.removeValue(kProgId);
        s.end();
    }
    return s.take();
}

std::string regFileBytes(std::u16string_view script)
{
    const std::u16string text = concat({u"Windows Registry Editor Version 5.00", kEol, kEol, script});
    std::string bytes;
    bytes.reserve(2 + text.size() * 2);
    bytes += char(0xFF);
    bytes += char(0xFE);
    // Low byte first, whatever the machine's byte order: W (0x0057) becomes 57 00. Surrogate pairs
    // pass through as two units.
    for (char16_t unit : text) {
        bytes += char(unit & 0xFF);
        bytes += char(unit >> 8);
    }
    return bytes;
}

} // namespace assoc

#pragma once

// The registry scripts of the Windows file associations, as text: what `reg import` is given to
// offer the player for its media and playlist types and for folders, and to take the offer back.
// Pure and Qt-free, so it is tested on every system and the Windows code under Wine builds the same
// text. Every key is under HKEY_CURRENT_USER.

#include <cstdint>
#include <string>
#include <string_view>

namespace assoc {

// Where the stamp lives (value "Assoc"): the folder, file time and language of the last import.
inline constexpr std::u16string_view kProgramKey = u"Software\\KAVRO\\KAVRO PLAYER";
inline constexpr std::u16string_view kStampValue = u"Assoc";
inline constexpr std::u16string_view kProgId = u"KAVRO.Player.Media";
inline constexpr std::u16string_view kRegisterFileName = u"kavro-player-assoc.reg";
inline constexpr std::u16string_view kUnregisterFileName = u"kavro-player-unassoc.reg";

// The texts Explorer shows, in the interface language: French for "fr", English otherwise.
struct Texts
{
    std::u16string_view typeName;
    std::u16string_view playVerb;
    std::u16string_view addVerb;
};
const Texts &textsFor(std::u16string_view lang);

// String data of a .reg file: every backslash doubled, then every double quote preceded by one.
std::u16string q(std::u16string_view text);

// "<lower-cased program folder>|<program file time, ms since 1970 UTC>|<language>". The caller
// lower-cases the folder (the system's own case mapping).
std::u16string stamp(std::u16string_view lowerFolder, std::int64_t modifiedMs, std::u16string_view lang);

// The registration script for the program at `exe` (sections in import order, the stamp last),
// CR LF line ends, each section followed by an empty line. Empty when the path, the language or the
// stamp holds a control character: the format cannot escape a line break, and such a text would
// add lines of its own to the script.
std::u16string registrationScript(std::u16string_view exe, std::u16string_view lang,
                                  std::u16string_view stamp);

// The removal script: the keys and values registrationScript writes, except the extension keys
// themselves and Software\KAVRO.
std::u16string removalScript();

// The bytes of the file given to `reg import`: the byte-order mark FF FE, the header line, an empty
// line, then the script, in UTF-16 little-endian.
std::string regFileBytes(std::u16string_view script);

} // namespace assoc

#pragma once
// The hand-off record: what a second start sends to the running instance. The receiver answers one
// byte: 1 accepted, 0 refused.
//
// Windows (a WM_COPYDATA record, tag kRecordTag): UTF-16LE text, every item followed by one line
// feed (the last one included). No Windows file name holds a line feed.
//
// Other systems (the instance socket): a 12-byte header (tag kSocketRecordTag, byte count, both
// little-endian), then the items' bytes exactly as the command line held them, each followed by a
// NUL byte. A Unix file name is any byte string without NUL: line feeds and names in a legacy 8-bit
// encoding must arrive intact, which neither a line-feed separator nor UTF-16 allows.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace instance {

inline constexpr std::uint64_t kRecordTag = 0x4B56504C;       // "KVPL"
inline constexpr std::uint64_t kSocketRecordTag = 0x4B56504E; // "KVPN": NUL-ended byte items
inline constexpr std::size_t kSocketHeaderSize = 12;          // tag (8 bytes) + byte count (4 bytes)
// The socket receiver refuses anything larger: a command line never comes close (Windows caps one
// at 32 767 UTF-16 units; Linux at a few MiB), and an unbounded count would let a peer exhaust memory.
inline constexpr std::uint32_t kMaxSocketPayload = 64u << 20;
inline constexpr unsigned char kReplyAccepted = 1;
inline constexpr unsigned char kReplyRefused = 0;

// Windows: true for arguments forwarded as they are: switches ("--add", "--") and links (anything
// holding "://"). Other systems forward only the switches they know (NormaliseArguments).
bool passesUnchanged(std::u16string_view arg);

// The forwarded text: every item followed by a line feed; empty items are left out.
std::u16string joinItems(const std::vector<std::u16string> &items);
// The non-empty pieces between line feeds, in order; a last piece without a final line feed counts.
std::vector<std::u16string> splitItems(std::u16string_view text);

// Strict conversions: a lone surrogate or a malformed UTF-8 sequence gives std::nullopt.
std::optional<std::string> toUtf8(std::u16string_view text);
std::optional<std::u16string> toUtf16(std::string_view text);

// Payload bytes (little-endian UTF-16) <-> text. An odd byte count ignores the last byte.
std::string payloadBytes(std::u16string_view text);
std::u16string textOfPayload(const unsigned char *data, std::size_t size);

// Items of one received payload as UTF-8: pieces that are not valid UTF-16 or hold a NUL are dropped.
std::vector<std::string> decodeItems(const unsigned char *data, std::size_t size);

// Socket payload: every non-empty item followed by one NUL byte.
std::string joinByteItems(const std::vector<std::string> &items);
// The non-empty pieces between NUL bytes; a last piece without its NUL counts.
std::vector<std::string> splitByteItems(const unsigned char *data, std::size_t size);

// A command-line argument of a Unix system as the application's text (UTF-8). Valid UTF-8 stays as it
// is. Other bytes (a name in a legacy 8-bit encoding) cannot become text without changing the name,
// so they become a file:// link of the absolute path (made so against `cwd`) whose percent escapes
// keep every byte; the media engine opens it as that very file. std::nullopt only for such a name
// that is relative while `cwd` is empty.
std::optional<std::string> argumentText(std::string_view arg, std::string_view cwd);
// True when `text` is valid UTF-8.
bool isUtf8(std::string_view text);

// Items of one received socket payload as the application's text (argumentText, no working folder).
std::vector<std::string> decodeSocketItems(const unsigned char *data, std::size_t size);

// Socket framing of a record.
std::string socketHeader(std::uint64_t tag, std::uint32_t size);
void parseSocketHeader(const unsigned char *header, std::uint64_t &tag, std::uint32_t &size);

} // namespace instance

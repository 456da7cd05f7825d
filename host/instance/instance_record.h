#pragma once
// The hand-off record shared by both platforms: what a second start sends to the running instance.
// Payload: UTF-16LE text, every item followed by one line feed (the last one included). On Windows
// it travels in a WM_COPYDATA record; on other systems over the instance socket, behind a header
// that carries the same two fields (tag, byte count) in little-endian order. The receiver answers
// one byte: 1 accepted, 0 refused.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace instance {

inline constexpr std::uint64_t kRecordTag = 0x4B56504C; // "KVPL"
inline constexpr std::size_t kSocketHeaderSize = 12;    // tag (8 bytes) + byte count (4 bytes)
// The socket receiver refuses anything larger: a command line never comes close (Windows caps one
// at 32 767 UTF-16 units; Linux at a few MiB), and an unbounded count would let a peer exhaust memory.
inline constexpr std::uint32_t kMaxSocketPayload = 64u << 20;
inline constexpr unsigned char kReplyAccepted = 1;
inline constexpr unsigned char kReplyRefused = 0;

// True for arguments forwarded as they are: switches ("--add", "--") and links (anything holding "://").
bool passesUnchanged(std::u16string_view arg);
bool passesUnchanged(std::string_view arg);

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

// Items of one received payload as UTF-8: pieces that are not valid UTF-16 are dropped.
std::vector<std::string> decodeItems(const unsigned char *data, std::size_t size);

// Socket framing of a record.
std::string socketHeader(std::uint64_t tag, std::uint32_t size);
void parseSocketHeader(const unsigned char *header, std::uint64_t &tag, std::uint32_t &size);

} // namespace instance

// The Linux instance socket's record as the running player reads it from a peer: the 12-byte
// header, then the NUL-ended items. Whatever a peer sends, the items handed to the player are
// non-empty text, and an honest sender's items come back exactly.

#include "instance_record.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < instance::kSocketHeaderSize)
        return 0;
    std::uint64_t tag = 0;
    std::uint32_t count = 0;
    instance::parseSocketHeader(data, tag, count);
    if (instance::socketHeader(tag, count) != std::string(reinterpret_cast<const char *>(data), 12))
        abort();
    if (tag != instance::kSocketRecordTag || count > instance::kMaxSocketPayload)
        return 0;
    const std::size_t available = size - instance::kSocketHeaderSize;
    const std::size_t payloadSize = count < available ? count : available;
    const std::uint8_t *payload = data + instance::kSocketHeaderSize;

    const std::vector<std::string> items = instance::decodeSocketItems(payload, payloadSize);
    for (const std::string &item : items) {
        if (item.empty() || item.find('\0') != std::string::npos || !instance::isUtf8(item))
            abort();
    }
    // The pieces themselves survive a second trip through the record.
    const std::vector<std::string> pieces = instance::splitByteItems(payload, payloadSize);
    const std::string again = instance::joinByteItems(pieces);
    if (instance::splitByteItems(reinterpret_cast<const std::uint8_t *>(again.data()), again.size()) !=
        pieces)
        abort();
    // Only a relative name that is not UTF-8 is dropped (a sender makes every name absolute).
    std::size_t kept = 0;
    for (const std::string &piece : pieces)
        kept += instance::isUtf8(piece) || piece.starts_with('/');
    if (items.size() != kept)
        abort();
    return 0;
}

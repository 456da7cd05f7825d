// The Windows hand-off record (WM_COPYDATA payload: UTF-16LE items ended by line feeds) as the
// receiver decodes it. Every item handed on is non-empty UTF-8 without a line feed or a NUL, and
// encoding the decoded items again gives the same items back.

#include "instance_record.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<std::string> items = instance::decodeItems(data, size);
    std::vector<std::u16string> wide;
    for (const std::string &item : items) {
        if (item.empty() || item.find('\n') != std::string::npos || item.find('\0') != std::string::npos)
            abort();
        auto utf16 = instance::toUtf16(item);
        if (!utf16)
            abort();
        wide.push_back(std::move(*utf16));
    }
    const std::string bytes = instance::payloadBytes(instance::joinItems(wide));
    if (instance::decodeItems(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()) != items)
        abort();
    return 0;
}

#pragma once

#include "grab_policy.h"

#include <objidl.h>

// The file content Explorer hands over, as libmpv reads it. The stream stays owned by the Provider.
class IStreamReader final : public MediaReader
{
public:
    explicit IStreamReader(IStream *stream) : m_stream(stream) {}

    bool Read(char *buffer, uint32_t count, uint32_t *got) override;
    bool Seek(int64_t offset, uint64_t *position) override;
    bool Size(uint64_t *size) override;

private:
    IStream *m_stream;
};

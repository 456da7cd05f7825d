/*
 * Adapts a COM IStream to the reader calls, turning each HRESULT into true or false and filling
 * the output value only on success.
 */
#include "istream_reader_win.h"

bool IStreamReader::Read(char *buffer, uint32_t count, uint32_t *got)
{
    ULONG read = 0;
    // S_FALSE: fewer bytes than asked, at the end of the stream.
    if (FAILED(m_stream->Read(buffer, count, &read)))
        return false;
    *got = read;
    return true;
}

bool IStreamReader::Seek(int64_t offset, uint64_t *position)
{
    LARGE_INTEGER move;
    move.QuadPart = offset;
    ULARGE_INTEGER now{};
    if (FAILED(m_stream->Seek(move, STREAM_SEEK_SET, &now)))
        return false;
    *position = now.QuadPart;
    return true;
}

bool IStreamReader::Size(uint64_t *size)
{
    // STATFLAG_NONAME keeps Stat from allocating a name string that this code would have to free.
    STATSTG stat{};
    if (FAILED(m_stream->Stat(&stat, STATFLAG_NONAME)))
        return false;
    *size = stat.cbSize.QuadPart;
    return true;
}

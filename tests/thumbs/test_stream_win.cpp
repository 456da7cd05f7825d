/*
 * Serves the bytes given to the constructor as a COM stream for tests. Read and Seek share one
 * position, and a set fail flag makes its call return an error before anything changes. The count
 * kept by AddRef and Release is there to be looked at; reaching zero deletes nothing.
 */
#include "test_stream_win.h"

#include <algorithm>
#include <cstring>

STDMETHODIMP TestStream::QueryInterface(REFIID interfaceId, void **object)
{
    if (IsEqualIID(interfaceId, IID_IUnknown) || IsEqualIID(interfaceId, IID_IStream) ||
        IsEqualIID(interfaceId, IID_ISequentialStream)) {
        *object = static_cast<IStream *>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) TestStream::AddRef()
{
    return ULONG(InterlockedIncrement(&m_refCount));
}

STDMETHODIMP_(ULONG) TestStream::Release()
{
    return ULONG(InterlockedDecrement(&m_refCount));
}

STDMETHODIMP TestStream::Read(void *buffer, ULONG count, ULONG *read)
{
    if (failRead)
        return STG_E_READFAULT;
    // Seek accepts a target past the end, and there the unsigned subtraction would wrap: 10 bytes
    // at position 12 must give 0.
    const uint64_t left = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
    const ULONG n = ULONG(std::min<uint64_t>(left, count));
    std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += n;
    if (read)
        *read = n;
    // With 3 bytes left and 8 asked for, 3 are copied and S_FALSE reports the short read.
    return n == count ? S_OK : S_FALSE;
}

STDMETHODIMP TestStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *position)
{
    if (failSeek)
        return STG_E_SEEKERROR;
    int64_t base = 0;
    if (origin == STREAM_SEEK_CUR)
        base = int64_t(m_position);
    else if (origin == STREAM_SEEK_END)
        base = int64_t(m_bytes.size());
    const int64_t target = base + move.QuadPart;
    if (target < 0)
        return STG_E_INVALIDFUNCTION;
    m_position = uint64_t(target);
    if (position)
        position->QuadPart = m_position;
    return S_OK;
}

STDMETHODIMP TestStream::Stat(STATSTG *stat, DWORD)
{
    if (failStat)
        return STG_E_ACCESSDENIED;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = m_bytes.size();
    return S_OK;
}

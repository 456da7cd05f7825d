#pragma once

#include <windows.h>

#include <objidl.h>

#include <string>

// An IStream over bytes in memory whose reads, seeks or Stat can be made to fail, and whose
// reference count a test can read.
class TestStream final : public IStream
{
public:
    explicit TestStream(std::string bytes) : m_bytes(std::move(bytes)) {}

    bool failRead = false;
    bool failSeek = false;
    bool failStat = false;

    LONG References() const { return m_refCount; }
    uint64_t Position() const { return m_position; }

    STDMETHODIMP QueryInterface(REFIID interfaceId, void **object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP Read(void *buffer, ULONG count, ULONG *read) override;
    STDMETHODIMP Write(const void *, ULONG, ULONG *) override { return STG_E_ACCESSDENIED; }
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *position) override;
    STDMETHODIMP SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    STDMETHODIMP CopyTo(IStream *, ULARGE_INTEGER, ULARGE_INTEGER *, ULARGE_INTEGER *) override
    {
        return E_NOTIMPL;
    }
    STDMETHODIMP Commit(DWORD) override { return S_OK; }
    STDMETHODIMP Revert() override { return E_NOTIMPL; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Stat(STATSTG *stat, DWORD flags) override;
    STDMETHODIMP Clone(IStream **) override { return E_NOTIMPL; }

private:
    // Stack objects in tests: the count only has to be observable, never to free anything.
    LONG m_refCount = 1;
    std::string m_bytes;
    uint64_t m_position = 0;
};

#pragma once

#include <windows.h>

#include <propsys.h>
#include <thumbcache.h>

// The thumbnail object Explorer creates for one file: it is handed the file's content once, as a
// stream, and then asked for one or more thumbnails of it.
class Provider final : public IInitializeWithStream, public IThumbnailProvider
{
public:
    // A new Provider queried for interfaceId; a failed query destroys it again.
    static HRESULT Create(REFIID interfaceId, void **object);

    STDMETHODIMP QueryInterface(REFIID interfaceId, void **object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP Initialize(IStream *stream, DWORD accessMode) override;
    STDMETHODIMP GetThumbnail(UINT cx, HBITMAP *bitmap, WTS_ALPHATYPE *alphaType) override;

private:
    Provider();
    ~Provider();

    LONG m_refCount = 1;
    IStream *m_stream = nullptr;
};

/*
 * Implements a reference-counted COM object that keeps one stream and makes bitmaps from it.
 * Create hands it out, Initialize must store the stream before GetThumbnail can succeed, and the
 * last Release deletes it. Its lifetime is also counted in the module counter.
 */
#include "provider_win.h"

#include "extraction_win.h"
#include "module_win.h"

#include <new>
#include <shlwapi.h>

HRESULT Provider::Create(REFIID interfaceId, void **object)
{
    auto *provider = new (std::nothrow) Provider;
    if (!provider)
        return E_OUTOFMEMORY;
    const HRESULT result = provider->QueryInterface(interfaceId, object);
    // Drops the reference the object starts with: after a successful query the count goes 1, 2, 1
    // and the caller holds the one left.
    provider->Release();
    return result;
}

Provider::Provider()
{
    ModuleAddRef();
}

Provider::~Provider()
{
    if (m_stream)
        m_stream->Release();
    ModuleRelease();
}

STDMETHODIMP Provider::QueryInterface(REFIID interfaceId, void **object)
{
    static const QITAB interfaces[] = {
        QITABENT(Provider, IInitializeWithStream),
        QITABENT(Provider, IThumbnailProvider),
        {nullptr, 0},
    };
    return QISearch(this, interfaces, interfaceId, object);
}

STDMETHODIMP_(ULONG) Provider::AddRef()
{
    return ULONG(InterlockedIncrement(&m_refCount));
}

STDMETHODIMP_(ULONG) Provider::Release()
{
    // The count is kept in a local because the member no longer exists after the delete.
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0)
        delete this;
    return ULONG(count);
}

STDMETHODIMP Provider::Initialize(IStream *stream, DWORD)
{
    if (m_stream)
        return HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED);
    if (!stream)
        return E_INVALIDARG;
    m_stream = stream;
    m_stream->AddRef();
    return S_OK;
}

STDMETHODIMP Provider::GetThumbnail(UINT cx, HBITMAP *bitmap, WTS_ALPHATYPE *alphaType)
{
    if (!bitmap || !alphaType)
        return E_POINTER;
    *bitmap = nullptr;
    *alphaType = WTSAT_RGB;
    if (!m_stream || !LoadMpv())
        return E_FAIL;
    return ThumbnailFromStream(m_stream, cx, bitmap);
}

#pragma once

#include <unknwn.h>

// The provider's class factory: one static object, not reference counted, which does not keep the
// module loaded by itself (only server locks do).
class Factory final : public IClassFactory
{
public:
    static Factory *Instance();

    STDMETHODIMP QueryInterface(REFIID interfaceId, void **object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP CreateInstance(IUnknown *outer, REFIID interfaceId, void **object) override;
    STDMETHODIMP LockServer(BOOL lock) override;

private:
    Factory() = default;
};

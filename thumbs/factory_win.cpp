/*
 * Answers COM's requests for a thumbnail provider: QueryInterface finds the factory interface in a
 * table, CreateInstance hands creation to Provider::Create, and LockServer turns locks into module
 * references, which callers must balance.
 */
#include "factory_win.h"

#include "module_win.h"
#include "provider_win.h"

#include <shlwapi.h>

Factory *Factory::Instance()
{
    static Factory factory;
    return &factory;
}

STDMETHODIMP Factory::QueryInterface(REFIID interfaceId, void **object)
{
    static const QITAB interfaces[] = {
        QITABENT(Factory, IClassFactory),
        {nullptr, 0},
    };
    return QISearch(this, interfaces, interfaceId, object);
}

// Fixed counts: the object is static, so Release never deletes it.
STDMETHODIMP_(ULONG) Factory::AddRef()
{
    return 2;
}

STDMETHODIMP_(ULONG) Factory::Release()
{
    return 1;
}

STDMETHODIMP Factory::CreateInstance(IUnknown *outer, REFIID interfaceId, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    return Provider::Create(interfaceId, object);
}

STDMETHODIMP Factory::LockServer(BOOL lock)
{
    if (lock)
        ModuleAddRef();
    else
        ModuleRelease();
    return S_OK;
}

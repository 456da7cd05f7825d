// The four exports of the in-process server and its entry point.

#include "module_win.h"
#include "factory_win.h"

namespace {

HMODULE g_module = nullptr;
// Changed only through the Interlocked functions, so counts from different threads are not lost.
LONG g_moduleCount = 0;

} // namespace

HMODULE ModuleHandle()
{
    return g_module;
}

void ModuleAddRef()
{
    InterlockedIncrement(&g_moduleCount);
}

void ModuleRelease()
{
    InterlockedDecrement(&g_moduleCount);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        // DllMain does nothing per thread, so the attach and detach calls for threads are turned
        // off.
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

STDAPI DllCanUnloadNow()
{
    // Exchanging 0 for 0 changes nothing: it is an atomic read of the counter.
    return InterlockedCompareExchange(&g_moduleCount, 0, 0) == 0 ? S_OK : S_FALSE;
}

STDAPI DllGetClassObject(REFCLSID classId, REFIID interfaceId, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualCLSID(classId, kProviderClassId))
        return CLASS_E_CLASSNOTAVAILABLE;
    return Factory::Instance()->QueryInterface(interfaceId, object);
}

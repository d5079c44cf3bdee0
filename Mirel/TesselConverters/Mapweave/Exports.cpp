#include "ClassTable.h"
#include "framework/Module.h"
#include "framework/Registration.h"

#define MAPWEAVE_EXPORT extern "C" [[gnu::visibility("default")]]

using namespace mapweave;

namespace {

HRESULT ForEachClass(bool (*step)(TextView className, const CLSID& classID)) {
    return Guarded([&] {
        for (const ClassRow& row : ClassTable()) {
            if (!step(row.name, row.classID)) return SELFREG_E_CLASS;
        }
        return S_OK;
    });
}

}  // namespace

MAPWEAVE_EXPORT bool DllMain(HMODULE module, uint32_t reason, void*) {
    Guarded([&] {
        if (reason == DLL_PROCESS_ATTACH) AttachModule(module);
        if (reason == DLL_PROCESS_DETACH) DetachModule();
        return S_OK;
    });
    return true;
}

MAPWEAVE_EXPORT HRESULT DllGetClassObject(const CLSID& classID, const IID& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Guarded([&] {
        // Built once, under the lock that guards a local static; read without one afterwards.
        static const ClassIndex index(ClassTable());
        const ClassRow* row = index.Find(classID);
        return row ? row->factory->QueryInterface(iid, out) : CLASS_E_CLASSNOTAVAILABLE;
    });
}

MAPWEAVE_EXPORT HRESULT DllCanUnloadNow() {
    return IsModuleInUse() ? S_FALSE : S_OK;
}

MAPWEAVE_EXPORT HRESULT olvanDllRegisterServer() {
    return ForEachClass(RegisterClassRow);
}

MAPWEAVE_EXPORT HRESULT olvanDllUnregisterServer() {
    return ForEachClass(UnregisterClassRow);
}

// The host's installer registers through the two entries above; the standard ones must leave the registry
// alone.
MAPWEAVE_EXPORT HRESULT DllRegisterServer() {
    return S_OK;
}

MAPWEAVE_EXPORT HRESULT DllUnregisterServer() {
    return S_OK;
}

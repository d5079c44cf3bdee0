#pragma once

#include "com/ClassRegistry.h"
#include "com/Text.h"

// What the code of a loaded module knows about itself.
struct ModuleInstance {
    String path;
};
using HMODULE = const ModuleInstance*;

inline constexpr uint32_t DLL_PROCESS_DETACH = 0;
inline constexpr uint32_t DLL_PROCESS_ATTACH = 1;

// An in-process server, loaded for the life of this object. Its classes can be created by class ID meanwhile.
class ServerModule {
public:
    // Throws std::runtime_error, with the reason, when the file is no server.
    explicit ServerModule(const std::string& path);
    ServerModule(const ServerModule&) = delete;
    ~ServerModule();

    HRESULT GetClassObject(const CLSID& classID, const IID& iid, void** out) const;

    // Calls an export without arguments, such as DllCanUnloadNow; E_NOTIMPL when there is none.
    HRESULT Call(const char* exportName) const;

private:
    using EntryPoint = bool (*)(HMODULE module, uint32_t reason, void* reserved);

    ModuleInstance m_instance;
    void* m_library;
    EntryPoint m_entryPoint;
    ClassObjectGetter m_getClassObject;
};

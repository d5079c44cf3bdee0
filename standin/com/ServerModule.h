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
    using EntryPoint = bool (*)(HMODULE module, uint32_t reason, void* reserved);

    // Throws std::runtime_error, with the reason, when the file is no server.
    explicit ServerModule(const std::string& path);
    // A server whose code is linked in with the caller's, entered as the one loaded from path would be.
    ServerModule(const std::string& path, EntryPoint entryPoint, ClassObjectGetter getClassObject);
    ServerModule(const ServerModule&) = delete;
    ~ServerModule();

    HRESULT GetClassObject(const CLSID& classID, const IID& iid, void** out) const;

    // Calls an export without arguments, such as DllCanUnloadNow; E_NOTIMPL when there is none, as for a
    // server linked in, which exports nothing.
    HRESULT Call(const char* exportName) const;

private:
    void Attach(const std::string& path);

    ModuleInstance m_instance;
    void* m_library;
    EntryPoint m_entryPoint;
    ClassObjectGetter m_getClassObject;
};

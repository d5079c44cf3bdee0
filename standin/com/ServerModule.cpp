#include "com/ServerModule.h"

#include <dlfcn.h>

#include <stdexcept>

// The code stays mapped after dlclose: statics of the stand-in and leak reports may still point into it.
// Functions are bound at their first call, since a command calls few of the module's thousands of imports;
// the link already refuses a module with an unresolved one.
ServerModule::ServerModule(const std::string& path)
    : m_instance{FromUtf8(path)}, m_library(dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE)) {
    if (!m_library) throw std::runtime_error(dlerror());

    m_entryPoint = reinterpret_cast<EntryPoint>(dlsym(m_library, "DllMain"));
    m_getClassObject = reinterpret_cast<ClassObjectGetter>(dlsym(m_library, "DllGetClassObject"));
    Attach(path);
}

ServerModule::ServerModule(const std::string& path, EntryPoint entryPoint, ClassObjectGetter getClassObject)
    : m_instance{FromUtf8(path)},
      m_library(nullptr),
      m_entryPoint(entryPoint),
      m_getClassObject(getClassObject) {
    Attach(path);
}

void ServerModule::Attach(const std::string& path) {
    if (!m_entryPoint || !m_getClassObject || !m_entryPoint(&m_instance, DLL_PROCESS_ATTACH, nullptr)) {
        if (m_library) dlclose(m_library);
        throw std::runtime_error(path + ": not a COM server");
    }
    AddServer(m_getClassObject);
}

ServerModule::~ServerModule() {
    RemoveServer(m_getClassObject);
    m_entryPoint(&m_instance, DLL_PROCESS_DETACH, nullptr);
    if (m_library) dlclose(m_library);
}

HRESULT ServerModule::GetClassObject(const CLSID& classID, const IID& iid, void** out) const {
    return m_getClassObject(classID, iid, out);
}

HRESULT ServerModule::Call(const char* exportName) const {
    if (!m_library) return E_NOTIMPL;
    const auto function = reinterpret_cast<HRESULT (*)()>(dlsym(m_library, exportName));
    return function ? function() : E_NOTIMPL;
}

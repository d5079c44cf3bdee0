#include "platform/runtime/OutsideLibrary.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace platform {

// Opened once, and never closed: the library may keep threads or handlers of its own.
void* OutsideLibrary::Handle() const {
    if (auto* handle = m_handle.load(std::memory_order_acquire)) return handle;
    auto* handle = dlopen(m_soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) throw std::runtime_error(std::string("cannot load ") + m_soname + ": " + dlerror());
    m_handle.store(handle, std::memory_order_release);
    return handle;
}

void* OutsideLibrary::Find(const char* name) const {
    auto* function = dlsym(Handle(), name);
    if (!function) throw std::runtime_error(std::string(m_soname) + " lacks " + name);
    return function;
}

}  // namespace platform

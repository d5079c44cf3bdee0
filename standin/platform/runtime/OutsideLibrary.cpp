#include "platform/runtime/OutsideLibrary.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/runtime/Debugging.h"

namespace platform {
namespace {

// The status with which the loader refuses a program whose library is missing or lacks a symbol.
constexpr int kUnloadable = 127;

// Linked, the library would have kept the program from starting at all. Opened late, it stops the program
// at the first call in the same way: an exception would reach a barrier that answers only E_FAIL, which
// many callers take for "no answer" and go on without, so that a command would succeed with a coordinate
// system or a text symbol missing from what it writes. Since the program has run, and may have begun to write
// by then, what the host gave std::at_quick_exit takes its files away, and nothing else runs.
[[noreturn]] void Stop(const std::string& reason) {
    std::fflush(nullptr);
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, reason.c_str());
    std::quick_exit(kUnloadable);
}

// Whether the library needs the shared C++ library, itself or through another, as the build found it.
bool IsBuiltOnCxx(const char* soname) {
    constexpr std::string_view kListed = ":" MAPWEAVE_CXX_BUILT ":";
    return kListed.find(std::string(":") + soname + ":") != std::string_view::npos;
}

}  // namespace

// Opened once, and never closed: the library may keep threads or handlers of its own. The program links the C++
// library in itself, and a library built on the shared one brings that in: opened with it, the shared one would be
// bound in full at once, and its own lookups would search the libraries opened with it before itself. Opened by
// itself first and bound as it is called, as when the program loaded it at its start, it costs what it did then:
// libxml2 with it 2.5 M instructions, where it took 4.3 M. The library and those that it needs are bound as the
// program itself is, each function at its first call, but for those built to be bound in full as they load: the
// loader stops the program at a call that it cannot bind with the status 127, as at the start of a program that
// links them. Binding FreeType and HarfBuzz with theirs at once took 0.1 M instructions more for one text.
void* OutsideLibrary::Handle() const {
    if (auto* handle = m_handle.load(std::memory_order_acquire)) return handle;
    if (IsBuiltOnCxx(m_soname)) dlopen(MAPWEAVE_CXX_LIBRARY, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    auto* handle = dlopen(m_soname, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) Stop(std::string("cannot load ") + m_soname + ": " + dlerror());
    OutputDebugStringW(u"opened " + FromUtf8(m_soname) + u"\n");
    m_handle.store(handle, std::memory_order_release);
    return handle;
}

void* OutsideLibrary::Find(const char* name) const {
    auto* function = dlsym(Handle(), name);
    if (!function) Stop(std::string(m_soname) + " lacks " + name);
    return function;
}

}  // namespace platform

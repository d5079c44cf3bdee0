#include "host/Library.h"

#include <dlfcn.h>

#include "platform/runtime/Paths.h"

namespace host {
namespace {

std::string LibraryPath() {
    Dl_info own{};
    dladdr(reinterpret_cast<void*>(&LibraryPath), &own);
    return NativePath(JoinPath(FolderOf(ResolvePath(FromUtf8(own.dli_fname))), u"libMapweave.so"));
}

}  // namespace

Library::Library() : ServerModule(LibraryPath()) {}

}  // namespace host

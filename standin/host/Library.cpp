#include "host/Library.h"

#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <optional>
#include <string_view>

#include "model/older/web_content.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/runtime/Paths.h"

namespace host {
namespace {

// The first folder that an object's run path names, as the loader reads it: `$ORIGIN` is the object's own folder.
// Nothing when it has no run path.
std::optional<String> RunPathFolder(link_map* object) {
    const char* strings = nullptr;
    std::optional<ElfW(Xword)> entry;
    for (const ElfW(Dyn)* tag = object->l_ld; tag->d_tag != DT_NULL; ++tag) {
        if (tag->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(tag->d_un.d_ptr);
        if (tag->d_tag == DT_RUNPATH) entry = tag->d_un.d_val;
    }
    if (!strings || !entry) return std::nullopt;
    // The loader moves the table's address by where it put the object, where the dynamic section is writable.
    if (reinterpret_cast<ElfW(Addr)>(strings) < object->l_addr) strings += object->l_addr;
    std::string_view folder(strings + *entry);
    folder = folder.substr(0, folder.find(':'));
    for (const std::string_view name : {"$ORIGIN", "${ORIGIN}"}) {
        if (!folder.starts_with(name)) continue;
        char origin[PATH_MAX] = {};
        if (dlinfo(object, RTLD_DI_ORIGIN, origin) != 0) return std::nullopt;
        return ResolvePath(FromUtf8(origin + std::string(folder.substr(name.size()))));
    }
    return ResolvePath(FromUtf8(std::string(folder)));
}

// The folder of the COM stand-in's library. A program that links the stand-in in itself answers where it would load
// that library from: the first folder of its run path, the product folder in the build tree, which is written over
// with the installed one when the program is installed.
String HostFolder() {
    Dl_info own{};
    link_map* object = nullptr;
    dladdr1(reinterpret_cast<void*>(&AddServer), &own, reinterpret_cast<void**>(&object), RTLD_DL_LINKMAP);
    link_map* program = nullptr;
    if (void* handle = dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD)) {
        dlinfo(handle, RTLD_DI_LINKMAP, &program);
        dlclose(handle);
    }
    if (object && object == program) {
        if (auto folder = RunPathFolder(object)) return *folder;
    }
    return FolderOf(ResolvePath(FromUtf8(own.dli_fname)));
}

class InstalledProduct : public model::Stored<IProductInformation> {
    HRESULT get_ProductFolder(BSTR* out) override { return HandOut(HostFolder() + u'/', out); }
};

const model::Behaviour<InstalledProduct> kInstalledProduct;

}  // namespace

Library::Library() : ServerModule(ModulePath()) {}

std::string ModulePath() {
    return NativePath(JoinPath(HostFolder(), u"libMapweave.so"));
}

}  // namespace host

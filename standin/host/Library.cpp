#include "host/Library.h"

#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <optional>
#include <vector>

#include "model/older/web_content.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"

namespace host {
namespace {

// The folders that an object's run path names, in order, as the loader reads them: `$ORIGIN` is the object's
// own folder, and the older RPATH counts where there is no RUNPATH.
std::vector<String> RunPathFolders(link_map* object) {
    const char* strings = nullptr;
    std::optional<ElfW(Xword)> runPath;
    std::optional<ElfW(Xword)> olderRunPath;
    for (const ElfW(Dyn)* tag = object->l_ld; tag->d_tag != DT_NULL; ++tag) {
        if (tag->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(tag->d_un.d_ptr);
        if (tag->d_tag == DT_RUNPATH) runPath = tag->d_un.d_val;
        if (tag->d_tag == DT_RPATH) olderRunPath = tag->d_un.d_val;
    }
    const auto entry = runPath ? runPath : olderRunPath;
    if (!strings || !entry) return {};
    // The loader moves the table's address by where it put the object, where the dynamic section is writable.
    if (reinterpret_cast<ElfW(Addr)>(strings) < object->l_addr) strings += object->l_addr;
    char origin[PATH_MAX] = {};
    const bool known = dlinfo(object, RTLD_DI_ORIGIN, origin) == 0;
    std::vector<String> folders;
    for (String folder : Split(FromUtf8(strings + *entry), u":")) {
        for (const TextView name : {u"$ORIGIN", u"${ORIGIN}"}) {
            if (folder.starts_with(name))
                folder = known ? FromUtf8(origin) + folder.substr(name.size()) : String();
        }
        if (!folder.empty()) folders.push_back(ResolvePath(folder));
    }
    return folders;
}

// The folder of the COM stand-in's library. A program that links the stand-in in itself answers where it
// would load that library from: the first folder of its run path that holds it, the product folder in the
// build tree, which is written over with the installed one when the program is installed.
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
        for (const String& folder : RunPathFolders(object)) {
            if (FileExists(JoinPath(folder, u"libStandinCom.so"))) return folder;
        }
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

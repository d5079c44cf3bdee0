#include "host/Library.h"

#include <dlfcn.h>

#include "model/older/web_content.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/runtime/Paths.h"

namespace host {
namespace {

// The folder of the COM stand-in's library, which a program that links the rest of the stand-in in itself
// loads from there too.
String HostFolder() {
    Dl_info own{};
    dladdr(reinterpret_cast<void*>(&AddServer), &own);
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

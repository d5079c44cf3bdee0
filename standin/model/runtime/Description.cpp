#include "model/runtime/Description.h"

#include <unordered_map>

#include "com/ClassRegistry.h"
#include "model/runtime/InterfaceIndex.h"
#include "model/runtime/Object.h"

namespace model {
namespace {

struct Catalogue {
    std::unordered_map<std::string_view, const ClassInfo*> byName;
    std::unordered_map<CLSID, const ClassInfo*, GuidHash> byClassID;
    std::unordered_map<IID, const ClassInfo*, GuidHash> listByInterface;

    Catalogue() {
        for (const ClassInfo& info : DeclaredClasses()) {
            byName.emplace(info.name, &info);
            byClassID.emplace(info.classID, &info);
            if (info.described)
                RegisterClass(info.classID, [&info] {
                    return Ref<IUnknown>::Adopt(Object::New(info).Detach()->AsUnknown());
                });
            if (!info.isList) continue;
            for (const InterfaceInfo* answered : info.interfaces)
                listByInterface.emplace(answered->iid, &info);
        }
    }
};

const Catalogue kCatalogue;

template <class Index, class Key>
const ClassInfo* LookUp(const Index& index, const Key& key) {
    const auto found = index.find(key);
    return found == index.end() ? nullptr : found->second;
}

}  // namespace

const InterfaceInfo* ClassInfo::FindInterface(const IID& iid) const {
    if (interfaces.count == 0) return nullptr;  // a coclass, which has no index
    const int place = IndexOf(*this).Find(iid);
    return place < 0 ? nullptr : interfaces.rows[place];
}

const InterfaceInfo* ClassInfo::FindInterface(std::string_view interfaceName) const {
    for (const InterfaceInfo* answered : interfaces) {
        if (answered->name == interfaceName) return answered;
    }
    return nullptr;
}

const Property* ClassInfo::FindMember(std::string_view key) const {
    for (const Member& member : members) {
        if (member.key == key) return member.property;
    }
    return nullptr;
}

const ClassInfo* FindClass(std::string_view name) {
    return LookUp(kCatalogue.byName, name);
}

const ClassInfo* FindClass(const CLSID& classID) {
    return LookUp(kCatalogue.byClassID, classID);
}

const ClassInfo* FindListClass(const IID& iid) {
    return LookUp(kCatalogue.listByInterface, iid);
}

}  // namespace model

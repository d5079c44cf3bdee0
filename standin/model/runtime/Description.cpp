#include "model/runtime/Description.h"

#include <algorithm>
#include <cstring>

#include "com/ClassRegistry.h"
#include "model/runtime/InterfaceIndex.h"
#include "model/runtime/Object.h"

namespace model {
namespace {

bool Before(const GUID& first, const GUID& second) {
    return std::memcmp(&first, &second, sizeof(GUID)) < 0;
}

const ClassInfo& At(uint16_t place) {
    return DeclaredClasses().rows[place];
}

// Objects of the described classes come from here, once no registration names the class.
ObjectMaker DescribedMaker(const CLSID& classID) {
    const ClassInfo* info = FindClass(classID);
    if (!info || !info->described) return nullptr;
    return [info] { return Ref<IUnknown>::Adopt(Object::New(*info).Detach()->AsUnknown()); };
}

const bool kFinderAdded = (AddClassFinder(DescribedMaker), true);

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
    const Table<uint16_t> order = DeclaredOrders().byName;
    const uint16_t* found = std::lower_bound(
        order.begin(), order.end(), name,
        [](uint16_t place, std::string_view key) { return std::string_view(At(place).name) < key; });
    return found != order.end() && At(*found).name == name ? &At(*found) : nullptr;
}

const ClassInfo* FindClass(const CLSID& classID) {
    const Table<uint16_t> order = DeclaredOrders().byClassID;
    const uint16_t* found =
        std::lower_bound(order.begin(), order.end(), classID,
                         [](uint16_t place, const CLSID& key) { return Before(At(place).classID, key); });
    return found != order.end() && At(*found).classID == classID ? &At(*found) : nullptr;
}

const ClassInfo* FindListClass(const IID& iid) {
    const Table<ListClass> lists = DeclaredOrders().lists;
    const ListClass* found = std::lower_bound(
        lists.begin(), lists.end(), iid,
        [](const ListClass& list, const IID& key) { return Before(list.answered->iid, key); });
    return found != lists.end() && found->answered->iid == iid ? &At(found->place) : nullptr;
}

}  // namespace model

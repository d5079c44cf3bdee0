#include "model/runtime/Description.h"

#include <algorithm>
#include <cstring>

#include "com/ClassRegistry.h"
#include "model/runtime/InterfaceIndex.h"
#include "model/runtime/Object.h"
#include "model/runtime/SameGuid.h"

namespace model {

// The classes by identity in open addressing, at most half full: objects are made by the million, each found
// by its class's identity. In the generated classes.cpp, reckoned as the program is built, so that the
// program neither builds it nor reads every class's identity as it starts.
Table<uint16_t> DeclaredIdentitySlots();

namespace {

// As the bytes compare, in memory's order: each half read as a big-endian number. Objects are made by the
// million, so this is no call to memcmp.
bool Before(const GUID& first, const GUID& second) {
    uint64_t one[2], other[2];
    std::memcpy(one, &first, sizeof one);
    std::memcpy(other, &second, sizeof other);
    if (one[0] != other[0]) return __builtin_bswap64(one[0]) < __builtin_bswap64(other[0]);
    return __builtin_bswap64(one[1]) < __builtin_bswap64(other[1]);
}

// The tables, as a lookup searches them.
struct Tables {
    const ClassInfo* classes = DeclaredClasses().rows;
    ClassOrders orders = DeclaredOrders();
};

const Tables& Searched() {
    static const Tables tables;
    return tables;
}

constexpr uint16_t kNoClass = 0xFFFF;

// Identities are random or digests, so a few bits of both halves spread them well. The generator reckons
// the same.
size_t IdentityHash(const GUID& guid) {
    uint64_t halves[2];
    std::memcpy(halves, &guid, sizeof halves);
    return (halves[0] ^ halves[1]) * 0x9E3779B97F4A7C15u >> 32;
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
    return place < 0 ? nullptr : interfaces[place];
}

const InterfaceInfo* ClassInfo::FindInterface(std::string_view interfaceName) const {
    for (const InterfaceInfo* answered : interfaces) {
        if (answered->Name() == interfaceName) return answered;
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
    const auto& [classes, orders] = Searched();
    const uint16_t* found = std::lower_bound(orders.byName.begin(), orders.byName.end(), name,
                                             [classes](uint16_t place, std::string_view key) {
                                                 return std::string_view(classes[place].Name()) < key;
                                             });
    return found != orders.byName.end() && classes[*found].Name() == name ? &classes[*found] : nullptr;
}

const ClassInfo* FindClass(const CLSID& classID) {
    static const Table<uint16_t> slots = DeclaredIdentitySlots();
    const ClassInfo* classes = Searched().classes;
    const size_t mask = slots.count - 1;
    for (size_t slot = IdentityHash(classID) & mask;; slot = (slot + 1) & mask) {
        const uint16_t place = slots.rows[slot];
        if (place == kNoClass) return nullptr;
        if (SameGuid(classes[place].classID, classID)) return &classes[place];
    }
}

const ClassInfo* FindListClass(const IID& iid) {
    const auto& [classes, orders] = Searched();
    const ListClass* found =
        std::lower_bound(orders.lists.begin(), orders.lists.end(), iid,
                         [](const ListClass& list, const IID& key) { return Before(list.answered, key); });
    return found != orders.lists.end() && found->answered == iid ? &classes[found->place] : nullptr;
}

}  // namespace model

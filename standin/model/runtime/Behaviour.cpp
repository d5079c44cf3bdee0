#include "model/runtime/Behaviour.h"

#include <atomic>
#include <stdexcept>
#include <unordered_map>

namespace model {
namespace {

using Key = std::pair<IID, CLSID>;

struct KeyHash {
    size_t operator()(const Key& key) const { return GuidHash()(key.first) * 31 ^ GuidHash()(key.second); }
};

// One table of all, with room for them from the start: the program registers some 220 before main.
std::unordered_map<Key, PartMaker, KeyHash>& Behaviours() {
    static std::unordered_map<Key, PartMaker, KeyHash> behaviours(1'024);
    return behaviours;
}

}  // namespace

std::atomic<uint64_t> behavioursRegistered{0};

void RegisterBehaviour(const IID& iid, const CLSID& classID, PartMaker maker) {
    if (!Behaviours().emplace(Key{iid, classID}, maker).second) {
        throw std::logic_error("two behaviours for interface " +
                               ToUtf8(GuidText(iid) + u" of " + GuidText(classID)));
    }
    behavioursRegistered.fetch_add(1, std::memory_order_release);
}

PartMaker FindPartMaker(const ClassInfo& info, const InterfaceInfo& answered) {
    for (const CLSID& classID : {info.classID, GUID_NULL}) {
        if (const auto found = Behaviours().find({answered.iid, classID}); found != Behaviours().end())
            return found->second;
    }
    return answered.MakeStored();
}

}  // namespace model

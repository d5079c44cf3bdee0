#include "model/runtime/Behaviour.h"

#include <atomic>
#include <stdexcept>
#include <unordered_map>

namespace model {
namespace {

using MakersByClass = std::unordered_map<CLSID, PartMaker, GuidHash>;

std::unordered_map<IID, MakersByClass, GuidHash>& Behaviours() {
    static std::unordered_map<IID, MakersByClass, GuidHash> behaviours;
    return behaviours;
}

}  // namespace

std::atomic<uint64_t> behavioursRegistered{0};

void RegisterBehaviour(const IID& iid, const CLSID& classID, PartMaker maker) {
    if (!Behaviours()[iid].emplace(classID, maker).second) {
        throw std::logic_error("two behaviours for interface " +
                               ToUtf8(GuidText(iid) + u" of " + GuidText(classID)));
    }
    behavioursRegistered.fetch_add(1, std::memory_order_release);
}

PartMaker FindPartMaker(const ClassInfo& info, const InterfaceInfo& answered) {
    if (const auto makers = Behaviours().find(answered.iid); makers != Behaviours().end()) {
        for (const CLSID& classID : {info.classID, GUID_NULL}) {
            if (const auto found = makers->second.find(classID); found != makers->second.end())
                return found->second;
        }
    }
    return answered.makeStored;
}

}  // namespace model

#include "model/runtime/Behaviour.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "model/runtime/SameGuid.h"

namespace model {
namespace {

// The behaviours by interface and class, in open addressing at most half full, in one block. The program
// registers some 220 before main, which fit in the first block: a table of nodes, each allocated apart and
// hashed field by field, cost a run's start some 30,000 instructions and four pages of memory more.
class BehaviourTable {
public:
    // False where the pair has one already.
    bool Add(const IID& iid, const CLSID& classID, PartMaker maker) {
        if (2 * (m_count + 1) > m_slots.size()) Grow();
        Slot& slot = m_slots[PlaceOf(iid, classID)];
        if (slot.maker) return false;
        slot = {iid, classID, maker};
        ++m_count;
        return true;
    }

    PartMaker Find(const IID& iid, const CLSID& classID) const {
        return m_slots.empty() ? nullptr : m_slots[PlaceOf(iid, classID)].maker;
    }

private:
    struct Slot {
        IID iid{};
        CLSID classID{};
        PartMaker maker = nullptr;  // null in an empty slot
    };

    // Identities are random or digests, so a few bits of the halves of both spread them well.
    static size_t Hash(const IID& iid, const CLSID& classID) {
        uint64_t one[2], other[2];
        std::memcpy(one, &iid, sizeof one);
        std::memcpy(other, &classID, sizeof other);
        return (one[0] ^ one[1] ^ (other[0] ^ other[1]) * 31) * 0x9E3779B97F4A7C15u >> 32;
    }

    static constexpr size_t kFirstSize = 512;

    // The place of the pair's slot, or of the empty one where it would go.
    size_t PlaceOf(const IID& iid, const CLSID& classID) const {
        const size_t mask = m_slots.size() - 1;
        for (size_t place = Hash(iid, classID) & mask;; place = (place + 1) & mask) {
            const Slot& slot = m_slots[place];
            if (!slot.maker || (SameGuid(slot.iid, iid) && SameGuid(slot.classID, classID))) return place;
        }
    }

    // Written whole as it is made, so that each of its pages is taken once, for writing, where a page that a
    // lookup reads first is taken twice.
    void Grow() {
        std::vector<Slot> kept(m_slots.empty() ? kFirstSize : 2 * m_slots.size());
        kept.swap(m_slots);
        for (const Slot& slot : kept) {
            if (slot.maker) m_slots[PlaceOf(slot.iid, slot.classID)] = slot;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

BehaviourTable& Behaviours() {
    static BehaviourTable behaviours;
    return behaviours;
}

// A host may register behaviours on threads of its own, as it loads a library, while others make objects: a
// table that grows moves every slot, so each registration and each lookup holds this. A small run takes it a few
// hundred times: once for each registration and for each interface of a class whose index is made.
std::mutex behavioursGuard;

}  // namespace

std::atomic<uint64_t> behavioursRegistered{0};
std::atomic<uint64_t> behavedInterfaces[64]{};

void RegisterBehaviour(const IID& iid, const CLSID& classID, PartMaker maker) {
    const std::scoped_lock lock(behavioursGuard);
    if (!Behaviours().Add(iid, classID, maker)) {
        throw std::logic_error("two behaviours for interface " +
                               ToUtf8(GuidText(iid) + u" of " + GuidText(classID)));
    }
    const uint64_t bit = BehavedBit(iid);
    behavedInterfaces[bit >> 6].fetch_or(uint64_t{1} << (bit & 63), std::memory_order_release);
    behavioursRegistered.fetch_add(1, std::memory_order_release);
}

PartMaker FindPartMaker(const ClassInfo& info, const InterfaceInfo& answered) {
    const std::scoped_lock lock(behavioursGuard);
    for (const CLSID& classID : {info.classID, GUID_NULL}) {
        if (const PartMaker maker = Behaviours().Find(answered.iid, classID)) return maker;
    }
    return answered.MakeStored();
}

}  // namespace model

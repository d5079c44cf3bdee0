#pragma once

#include <cstring>
#include <vector>

#include "model/runtime/Behaviour.h"

namespace model {

// An identity as the index compares it: two words.
struct IndexedIdentity {
    uint64_t words[2];

    explicit IndexedIdentity(const GUID& guid) {
        static_assert(sizeof(GUID) == sizeof words);
        std::memcpy(words, &guid, sizeof words);
    }

    // GUIDs are random, or derived from a name by a digest, so a few bits of both words spread them well.
    size_t Hash(size_t mask) const { return ((words[0] ^ words[1]) * 0x9E3779B97F4A7C15u >> 32) & mask; }
};

// Which of a class's interfaces an identity is, and what makes that interface's part: QueryInterface asks
// this millions of times, of classes that answer up to dozens of interfaces, and most often of an interface
// that the class does not answer at all.
class InterfaceIndex {
public:
    InterfaceIndex(const ClassInfo& info, uint64_t behaviours);

    // The place of the interface in the class's table, or -1.
    int Find(const IID& iid) const {
        const IndexedIdentity identity(iid);
        const size_t mask = m_slots.size() - 1;
        for (size_t slot = identity.Hash(mask);; slot = (slot + 1) & mask) {
            const Slot& candidate = m_slots[slot];
            if (candidate.place < 0) return -1;
            if (((candidate.identity[0] ^ identity.words[0]) | (candidate.identity[1] ^ identity.words[1])) ==
                0)
                return candidate.place;
        }
    }

    PartMaker MakerAt(int place) const { return m_answered[place].maker; }
    // Whether a behaviour makes the part, rather than the stored implementation.
    bool BehavedAt(int place) const { return m_answered[place].behaved; }

    // How many behaviours had been registered when the makers were looked up.
    uint64_t Behaviours() const { return m_behaviours; }

private:
    struct Slot {
        uint64_t identity[2];
        int place;  // -1 in an empty slot
    };

    // What makes each interface's part, in the class's order, with whether that is a behaviour: told once here
    // rather than from the generated arrays on every part found.
    struct Answered {
        PartMaker maker;
        bool behaved;
    };

    std::vector<Slot> m_slots;  // open addressing, at most half full
    std::vector<Answered> m_answered;
    uint64_t m_behaviours;
};

// Made when the class is first asked, and again after a behaviour has been registered.
const InterfaceIndex& MakeIndex(const ClassInfo& info);

inline const InterfaceIndex& IndexOf(const ClassInfo& info) {
    ClassCell* const cell = info.Cell();
    const InterfaceIndex* index = cell ? cell->index.load(std::memory_order_acquire) : nullptr;
    if (index && index->Behaviours() == BehavioursRegistered()) [[likely]]
        return *index;
    return MakeIndex(info);
}

}  // namespace model

/*
 * Builds the hash table that tells which of a class's interfaces an IID names, and keeps the
 * finished tables. The constructor fills the slots that Find probes; MakeIndex, the slow path of
 * IndexOf, returns the current index or makes another once the count of registered behaviours has
 * changed.
 */
#include "model/runtime/InterfaceIndex.h"

#include <bit>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace model {
namespace {

// Replaced indexes stay, as a lookup may still be reading one.
struct Indexes {
    std::mutex guard;
    std::vector<std::unique_ptr<InterfaceIndex>> made;
    std::unordered_map<const ClassInfo*, const InterfaceIndex*> cellless;  // of classes outside the table
};

Indexes& AllIndexes() {
    static Indexes indexes;
    return indexes;
}

}  // namespace

InterfaceIndex::InterfaceIndex(const ClassInfo& info, uint64_t behaviours) : m_behaviours(behaviours) {
    // Three interfaces give bit_ceil(7), so 8 slots; none gives 1. At least one slot stays empty,
    // and that is where Find stops for an unknown identity.
    m_slots.resize(std::bit_ceil(2 * info.interfaces.count + 1), Slot{{0, 0}, -1});
    const size_t mask = m_slots.size() - 1;
    for (size_t place = 0; place < info.interfaces.count; ++place) {
        const InterfaceInfo& answered = *info.interfaces[place];
        const PartMaker maker = FindPartMaker(info, answered);
        // Added before duplicates are skipped, so that m_answered stays indexed by place.
        m_answered.push_back({maker, maker != answered.MakeStored()});
        if (Find(answered.iid) >= 0) continue;  // the first of two alike is the one that answers
        const IndexedIdentity identity(answered.iid);
        size_t slot = identity.Hash(mask);
        while (m_slots[slot].place >= 0) slot = (slot + 1) & mask;
        m_slots[slot] = {{identity.words[0], identity.words[1]}, static_cast<int>(place)};
    }
}

const InterfaceIndex& MakeIndex(const ClassInfo& info) {
    Indexes& indexes = AllIndexes();
    const std::scoped_lock lock(indexes.guard);
    // Read before the makers are looked up: a behaviour registered meanwhile leaves this count
    // behind, and the next lookup builds again.
    const uint64_t behaviours = BehavioursRegistered();
    ClassCell* const cell = info.Cell();
    const InterfaceIndex*& cellless = indexes.cellless[cell ? nullptr : &info];
    const InterfaceIndex* index = cell ? cell->index.load(std::memory_order_relaxed) : cellless;
    if (!index || index->Behaviours() != behaviours) {
        index = indexes.made.emplace_back(std::make_unique<InterfaceIndex>(info, behaviours)).get();
        // Pairs with the acquire load in IndexOf, which takes no lock.
        cell ? cell->index.store(index, std::memory_order_release) : void(cellless = index);
    }
    return *index;
}

}  // namespace model

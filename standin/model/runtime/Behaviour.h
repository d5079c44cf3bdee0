#pragma once

#include <atomic>
#include <cstring>

#include "model/runtime/Part.h"

namespace model {

// GUID_NULL stands for every class that answers the interface.
void RegisterBehaviour(const IID& iid, const CLSID& classID, PartMaker maker);

// How many have been registered so far: what is looked up before may have changed when this has.
extern std::atomic<uint64_t> behavioursRegistered;
inline uint64_t BehavioursRegistered() {
    return behavioursRegistered.load(std::memory_order_acquire);
}

// Whether a behaviour may answer the interface, for some class: most interfaces have none, and each member
// that an interface inherits asks of its ancestor, by the hundred thousand, before it is read or written. A
// bit for each interface, by a hash of its identity, so that a few others share one and look further.
extern std::atomic<uint64_t> behavedInterfaces[64];
inline uint64_t BehavedBit(const IID& iid) {
    uint64_t halves[2];
    std::memcpy(halves, &iid, sizeof halves);
    return (halves[0] ^ halves[1]) * 0x9E3779B97F4A7C15u >> 52;
}
inline bool MayBeBehaved(const IID& iid) {
    const uint64_t bit = BehavedBit(iid);
    return behavedInterfaces[bit >> 6].load(std::memory_order_acquire) >> (bit & 63) & 1;
}

// The behaviour for the class, else the one for every class, else the stored implementation.
PartMaker FindPartMaker(const ClassInfo& info, const InterfaceInfo& answered);

// At namespace scope, puts the hand-written T, derived from Stored<I>, in the place of Stored<I>: for the
// given classes, or for all that answer I. Interfaces derived from I reach it too, so T overrides only
// members that I itself declares. Fields of T are neither cloned nor persisted; lasting state belongs in
// properties.
//     const model::Behaviour<HsvValues, HsvColor> kHsvValues;
template <class T, class... Classes>
struct Behaviour {
    Behaviour() {
        if (sizeof...(Classes) == 0) RegisterBehaviour(T::Interface::kIID, GUID_NULL, MakePart<T>);
        (RegisterBehaviour(T::Interface::kIID, Classes::kClassID, MakePart<T>), ...);
    }
};

}  // namespace model

#pragma once

#include <atomic>

#include "model/runtime/Part.h"

namespace model {

// GUID_NULL stands for every class that answers the interface.
void RegisterBehaviour(const IID& iid, const CLSID& classID, PartMaker maker);

// How many have been registered so far: what is looked up before may have changed when this has.
extern std::atomic<uint64_t> behavioursRegistered;
inline uint64_t BehavioursRegistered() {
    return behavioursRegistered.load(std::memory_order_acquire);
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

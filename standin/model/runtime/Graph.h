#pragma once

#include <functional>

#include "model/runtime/Types.h"

// What can be done to an object together with everything that it holds.
namespace model {

class Object;

// A shared object stays shared in the copy. A weak reference follows its target when that is copied too.
Ref<Object> CopyGraph(Object& root);

// By value: a property that was never set equals one set to what it reads as. Weak references do not count.
bool AreEqualGraphs(Object& a, Object& b);

// The same of two objects through any of their interfaces, as IClone::IsEqual answers, and false where that
// fails; but objects of described classes are not asked for IClone, which each would answer by a part made
// for it.
bool AreEqualGraphs(IUnknown* a, IUnknown* b);

// Equal for equal graphs. Null, and any object that is not of a described class, hashes to 0.
size_t HashGraph(IUnknown* root);

// Visits the root and all that it holds, each once and in no particular order.
void ForEachObject(Object& root, const std::function<void(Object&)>& visit);

// Whatever points weakly to `former` from below `root` points to `root` afterwards.
void RedirectWeakReferences(Object& root, Object& former);

// The objects that the value holds directly, weak ones aside, in order.
struct Value;
std::vector<IUnknown*> HeldObjects(const Value& value);

}  // namespace model

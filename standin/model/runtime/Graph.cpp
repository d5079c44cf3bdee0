#include "model/runtime/Graph.h"

#include <algorithm>
#include <ranges>
#include <unordered_map>
#include <unordered_set>

#include "com/Limits.h"
#include "com/Nesting.h"
#include "model/runtime/JsonTree.h"
#include "model/runtime/Object.h"

namespace model {
namespace {

// The objects that a walk is inside of, on this thread: copies and comparisons also come back through the
// clones and comparisons of hand-written objects.
struct GraphLevels;

// One more level of a copy or a comparison, which throws past the depth: a clone or a comparison then fails,
// and objects compare as different.
class GraphLevel : public Nesting {
public:
    GraphLevel() : Nesting(ThreadNesting<GraphLevels>(), limits::kObjectWalkDepth) {
        if (TooDeep()) throw JsonError("the objects are nested too deeply");
    }
};

template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
// Spelled out for compilers that do not deduce an aggregate's arguments.
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

void CollectObjects(const VARIANT& value, std::vector<IUnknown*>& objects) {
    if (IUnknown* object = value.AsObject()) objects.push_back(object);
    const SAFEARRAY* array = value.AsArray();
    if (!array) return;
    // Arrays inside arrays in a loop, each where it lies, as a host can nest them to any depth. What is left of
    // each array that the walk is inside of, the innermost last.
    std::vector<std::span<const Variant>> unseen{array->Elements()};
    while (!unseen.empty()) {
        std::span<const Variant>& rest = unseen.back();
        if (rest.empty()) {
            unseen.pop_back();
            continue;
        }
        const Variant& element = rest.front();
        rest = rest.subspan(1);
        if (IUnknown* object = element.AsObject()) objects.push_back(object);
        if (const SAFEARRAY* inner = element.AsArray()) unseen.push_back(inner->Elements());
    }
}

void CollectObjects(const Value& value, std::vector<IUnknown*>& objects) {
    if (const auto* object = GetIf<Ref<IUnknown>>(&value); object && *object)
        objects.push_back(*object);
    if (const auto* variant = GetIf<Variant>(&value)) CollectObjects(*variant, objects);
    if (const auto* dictionary = GetIf<Dictionary>(&value)) {
        for (const auto& entry : *dictionary) CollectObjects(entry.second, objects);
    }
    if (const auto* elements = GetIf<Elements>(&value)) {
        for (const Value& element : *elements) CollectObjects(element, objects);
    }
}

using Replacements = std::unordered_map<Object*, Ref<Object>>;

void Redirect(Value& value, const Replacements& replacements) {
    if (auto* elements = GetIf<Elements>(&value)) {
        for (Value& element : *elements) Redirect(element, replacements);
    } else if (WeakRef& weak = Get<WeakRef>(value)) {
        if (const auto found = replacements.find(*weak); found != replacements.end())
            weak = found->second->Weak();
    }
}

void RedirectMembers(Object& object, const Replacements& replacements) {
    for (const auto& [key, property] : object.Class().members) {
        if (property->weak && object.Find(*property)) Redirect(object.Edit(*property), replacements);
    }
}

class Copier {
public:
    Ref<Object> Run(Object& root) {
        Ref<Object> copy = CopyObject(root);
        for (const auto& [original, each] : m_copies) RedirectMembers(*each, m_copies);
        return copy;
    }

private:
    Ref<Object> CopyObject(Object& original) {
        if (const auto found = m_copies.find(&original); found != m_copies.end()) return found->second;
        const GraphLevel level;
        const Ref<Object> copy = m_copies[&original] = Object::New(original.Class());
        for (const auto& [key, property] : original.Class().members) {
            if (const Value* value = original.FindContent(*property))
                copy->Set(*property, Copy(*value, *property));
        }
        for (const std::string& name : original.Refused()) copy->Refuse(name);
        return copy;
    }

    Ref<IUnknown> CloneOnce(IUnknown* object) {
        if (!object) return nullptr;
        const auto [clone, first] = m_clones.try_emplace(Identity(object));
        if (first) clone->second = CloneOf(object);
        return clone->second;
    }

    // A hand-written object that cannot be cloned is shared between the two graphs.
    Ref<IUnknown> CopyInterface(IUnknown* object, const IID& iid) {
        Object* described = Object::From(object);
        const Ref<IUnknown> copy =
            described ? Ref<IUnknown>(CopyObject(*described)->AsUnknown()) : CloneOnce(object);
        Ref<IUnknown> answer;
        return copy && SUCCEEDED(copy->QueryInterface(iid, answer.PutVoid())) ? answer : Ref(object);
    }

    Variant CopyVariant(const Variant& value) {
        if (value.HoldsObject()) {
            Variant copy = CopyInterface(value.object, IUnknown::kIID);
            copy.vt = value.vt;
            return copy;
        }
        const SAFEARRAY* array = value.AsArray();
        if (!array || array->ElementType() == VT_UI1) return value;
        const GraphLevel level;
        SAFEARRAY copy(array->ElementType());
        for (const Variant& element : array->Elements()) copy.Append(CopyVariant(element));
        return copy;
    }

    Value Copy(const Value& value, const Property& property) {
        Value copy = value;
        std::visit(Overloaded{
                       [&](Ref<IUnknown>& object) { object = CopyInterface(object, property.iid); },
                       [&](Boxed<Variant>& variant) { variant = CopyVariant(*std::as_const(variant)); },
                       [&](Boxed<Dictionary>& dictionary) {
                           for (auto& entry : *dictionary) entry.second = CopyVariant(entry.second);
                       },
                       [&](Boxed<Elements>& elements) {
                           for (Value& element : *elements) element = Copy(element, property);
                       },
                       [](auto&) {},
                   },
                   copy);
        return copy;
    }

    Replacements m_copies;
    std::unordered_map<IUnknown*, Ref<IUnknown>> m_clones;  // of hand-written objects
};

bool Same(double a, double b) {
    return a == b || (a != a && b != b);
}

bool Same(const Ref<IUnknown>& a, const Ref<IUnknown>& b) {
    Object* first = Object::From(a);
    Object* second = Object::From(b);
    return first && second ? AreEqualGraphs(*first, *second) : AreEqualObjects(a, b);
}

bool Same(const Variant& a, const Variant& b) {
    if (a.vt != b.vt) return false;
    if (a.HoldsObject()) return Same(Ref(a.object), Ref(b.object));
    if (a.HoldsReal()) return Same(a.real, b.real);
    if (!a.AsArray() || a.array->ElementType() == VT_UI1) return a == b;
    if (a.array->Count() != b.array->Count()) return false;
    const GraphLevel level;
    return std::ranges::equal(a.array->Elements(), b.array->Elements(),
                              [](const Variant& x, const Variant& y) { return Same(x, y); });
}

bool Same(const Dictionary::value_type& a, const Dictionary::value_type& b) {
    return a.first == b.first && Same(a.second, b.second);
}

template <class T>
const T& Unboxed(const T& value) {
    return value;
}

template <class T>
const T& Unboxed(const Boxed<T>& value) {
    return *value;
}

bool Same(const Value& a, const Value& b) {
    const auto compare = [&]<class H>(const H& held) {
        const auto& first = Unboxed(held);
        using T = std::remove_cvref_t<decltype(first)>;
        const T& second = Get<T>(b);
        const auto same = [](const auto& x, const auto& y) { return Same(x, y); };
        if constexpr (std::is_same_v<T, Elements>) {
            // From the end: a symbol's layers are listed topmost first, and the symbols of a drawing's shapes
            // mostly share the outline on top and differ in the fills below it.
            return std::ranges::equal(first | std::views::reverse, second | std::views::reverse, same);
        } else if constexpr (std::is_same_v<T, Dictionary> || std::is_same_v<T, std::vector<double>>) {
            return std::ranges::equal(first, second, same);
        } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, Variant> ||
                             std::is_same_v<T, Ref<IUnknown>>) {
            return Same(first, second);
        } else {
            return first == second;
        }
    };
    return std::visit(compare, a);
}

size_t Mix(size_t hash, size_t more) {
    return hash * 1099511628211U + more;
}

// What an unset property reads as hashes to 0, and so does everything that is left to equality to tell apart.
size_t Hash(const Value& value, const Property& property) {
    return std::visit(
        Overloaded{
            [&](int64_t number) { return size_t(number) - Truncate<int64_t>(property.initial.number); },
            [&](double number) {
                const bool plain = number != number || Same(value, ElementValue(property, property.initial));
                return plain ? 0 : std::hash<double>()(number);
            },
            [&](const Boxed<String>& text) {
                return TextView(*text) == TextView(property.initial.Text()) ? 0 : std::hash<String>()(*text);
            },
            [](const Ref<IUnknown>& object) { return HashGraph(object); },
            [&](const Boxed<Elements>& elements) {
                size_t hash = 0;
                for (const Value& element : *elements) hash = Mix(hash, Hash(element, property));
                return hash;
            },
            [](const auto&) { return size_t{0}; },
        },
        value);
}

// Objects made alike hold their properties in the same order, as most that are compared do.
bool HaveEntriesAlike(const Object& a, const Object& b) {
    // A member pointer as the projection would be called, not inlined.
    const auto number = [](const Object::Entry& entry) { return entry.number(); };
    return std::ranges::equal(a.Entries(), b.Entries(), {}, number, number);
}

}  // namespace

std::vector<IUnknown*> HeldObjects(const Value& value) {
    std::vector<IUnknown*> objects;
    CollectObjects(value, objects);
    return objects;
}

Ref<Object> CopyGraph(Object& root) {
    return Copier().Run(root);
}

bool AreEqualGraphs(Object& a, Object& b) {
    if (&a == &b) return true;
    if (&a.Class() != &b.Class()) return false;
    const GraphLevel level;
    // What the other reads as, for a property that one of them has set.
    const auto read = [](Object& other, const Property& property, Value& unset) -> const Value& {
        const Value* value = other.Find(property);
        if (!value) value = other.Get(property);
        return value ? *value : unset = UnsetValue(property);
    };
    if (HaveEntriesAlike(a, b)) {
        // Each property is where it is in the other, so what either has set is read from the other's entry.
        for (size_t i = 0; i < a.Entries().size(); ++i) {
            const Object::Entry& first = a.Entries()[i];
            const Object::Entry& second = b.Entries()[i];
            if (first.property()->weak || (!a.HasContent(first) && !b.HasContent(second))) continue;
            if (!Same(first.value, second.value)) return false;
        }
        return true;
    }
    Value unset;
    // Only what one of them has set can differ. Get may add entries to the other of the two, so these go by
    // index.
    for (size_t i = 0; i < a.Entries().size(); ++i) {
        const Object::Entry& entry = a.Entries()[i];
        const Property& property = *entry.property();
        if (!property.weak && a.HasContent(entry) && !Same(entry.value, read(b, property, unset)))
            return false;
    }
    for (size_t i = 0; i < b.Entries().size(); ++i) {
        const Object::Entry& entry = b.Entries()[i];
        const Property& property = *entry.property();
        if (!property.weak && b.HasContent(entry) && !a.FindContent(property) &&
            !Same(read(a, property, unset), entry.value))
            return false;
    }
    return true;
}

bool AreEqualGraphs(IUnknown* a, IUnknown* b) {
    Object* first = Object::From(a);
    Object* second = Object::From(b);
    // An object may refuse IClone.
    if (!first || !second || !first->Refused().empty() || !second->Refused().empty())
        return AreEqualObjects(a, b);
    return Guarded([&] { return AreEqualGraphs(*first, *second) ? S_OK : S_FALSE; }) == S_OK;
}

// What lies past the depth hashes to 0, which equal graphs share all the same.
size_t HashGraph(IUnknown* root) {
    Object* object = Object::From(root);
    const Nesting level(ThreadNesting<GraphLevels>(), limits::kObjectWalkDepth);
    if (!object || level.TooDeep()) return 0;
    size_t hash = 0;
    for (const auto& [key, property] : object->Class().members) {
        const Value* value =
            property->kind == Kind::Object ? object->Get(*property) : object->Find(*property);
        hash = Mix(hash, value ? Hash(*value, *property) : 0);
    }
    return hash;
}

void RedirectWeakReferences(Object& root, Object& former) {
    const Replacements replacements{{&former, &root}};
    ForEachObject(root, [&](Object& object) { RedirectMembers(object, replacements); });
}

void ForEachObject(Object& root, const std::function<void(Object&)>& visit) {
    std::unordered_set<Object*> seen{&root};
    for (std::vector<Object*> pending{&root}; !pending.empty();) {
        Object& object = *pending.back();
        pending.pop_back();
        visit(object);
        for (const auto& [key, property] : object.Class().members) {
            const Value* value = object.Find(*property);
            for (IUnknown* held : value ? HeldObjects(*value) : std::vector<IUnknown*>()) {
                if (Object* child = Object::From(held); child && seen.insert(child).second)
                    pending.push_back(child);
            }
        }
    }
}

}  // namespace model

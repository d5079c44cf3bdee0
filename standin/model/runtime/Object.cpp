/*
 * Keeps an object's property values in one compact block of entries and answers for its
 * interfaces, mostly through parts that are made when first asked for. The parts hang on a chain
 * that ends at the object, and they share its reference count. A sub-object declared `new` is made
 * when it is first read and marked implicit, so that it counts as content only once something in
 * it has changed. Setters mark the object touched, which settles that question, and dirty, which a
 * successful Load or Save may clear. Persistence goes through JSON text, copying and comparing
 * through graphs of objects.
 */
#include "model/runtime/Object.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <stdexcept>

#include "model/runtime/Behaviour.h"
#include "model/runtime/Graph.h"
#include "model/runtime/InterfaceIndex.h"
#include "model/runtime/JsonForm.h"
#include "model/runtime/PartLink.h"
#include "model/runtime/SameGuid.h"

namespace model {

// A Part is no larger than its link, so it has no room for a virtual table; that is why
// Parts::Free needs the key to know what it deletes.
static_assert(sizeof(Object) == 32 && sizeof(Value) == 16 && sizeof(Part) == sizeof(void*),
              "the sizes that the layouts are made for");

namespace {

// What every object answers besides the interfaces of its class.
constexpr std::pair<std::string_view, IID> kCommonInterfaces[] = {
    {"IPersist", IPersist::kIID},
    {"IPersistStream", IPersistStream::kIID},
    {"IClone", IClone::kIID},
    {"IClassID", IClassID::kIID},
};

// The interfaces of the class come before the common ones; a name that neither has gives no value.
std::optional<IID> InterfaceNamed(const ClassInfo& info, std::string_view name) {
    if (const InterfaceInfo* found = info.FindInterface(name)) return found->iid;
    for (const auto& [commonName, iid] : kCommonInterfaces) {
        if (commonName == name) return iid;
    }
    return std::nullopt;
}

// The class of a `new` sub-object, by the constant that names it. Sub-objects are made by the hundred
// thousand, of few classes, and searching the names took longer than making one.
const ClassInfo* NewClassNamed(const char* name) {
    struct Known {
        const char* name;
        const ClassInfo* info;
    };
    // Slots are chosen and compared by the address of the name, not by its characters, so the name
    // must be a constant that stays in place. Addresses 0x1008 and 0x1108 both fall into slot 1
    // (513 and 545, modulo 32); the later one then replaces the earlier, which costs a new search
    // but gives no wrong class. Each thread has its own slots and needs no lock.
    static thread_local std::array<Known, 32> known{};
    Known& slot = known[(reinterpret_cast<uintptr_t>(name) >> 3) % known.size()];
    if (slot.name != name) slot = {name, FindClass(name)};
    return slot.info;
}

// Answers IClone and IClassID for its owner. It keeps no count of its own: a reference to either
// interface holds the whole object.
class CommonPart final : public IClone, public IClassID, public Part {
public:
    HRESULT QueryInterface(const IID& iid, void** out) override { return OwnerQueryInterface(iid, out); }
    uint32_t AddRef() override { return OwnerAddRef(); }
    uint32_t Release() override { return OwnerRelease(); }

    HRESULT GetClassID(CLSID* classID) override { return Owner().GetClassID(classID); }
    HRESULT GetProgID(BSTR* progID) override { return Owner().GetProgID(progID); }

    HRESULT Clone(IClone** copy) override { return Owner().Clone(copy); }
    HRESULT Assign(IClone* source) override { return Owner().Assign(source); }
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) override { return Owner().IsEqual(other, equal); }
    HRESULT IsIdentical(IClone* other, VARIANT_BOOL* identical) override {
        return Owner().IsIdentical(other, identical);
    }

    IUnknown* Match(const IID& iid) {
        IUnknown* found = MatchInterface<IClone>(this, iid);
        return found ? found : MatchInterface<IClassID>(this, iid);
    }
};

}  // namespace

// What few objects need, kept out of Object itself: the names of refused interfaces, and the cell
// that weak references share. EditRare makes it on first use.
struct Object::Rare final : Part {
    std::vector<std::string> refused;
    WeakRef weak;
};

namespace {

// The place of a class in kClasses, which an object holds in two bytes.
uint16_t PlaceOf(const ClassInfo& info) {
    // The place comes from the address, so info must be the element of kClasses itself and not a
    // copy of it.
    const std::ptrdiff_t place = &info - kClasses;
    if (place < 0 || place > UINT16_MAX) throw std::logic_error("a class that is not among the described ones");
    return static_cast<uint16_t>(place);
}

}  // namespace

Ref<Object> Object::New(const ClassInfo& info) {
    return MakeObject<Object>(info);
}

// Finds the Object behind any of its interfaces, or null for a null pointer or an object of
// another kind. The result is borrowed: it lasts only as long as the caller's own reference to the
// object. The cast relies on Object being what answers IDescribedObject.
Object* Object::From(IUnknown* object) {
    void* answer = nullptr;
    if (!object || FAILED(object->QueryInterface(IDescribedObject::kIID, &answer))) return nullptr;
    // Released as an Object, which is final, the count is dropped without a call through the interface.
    auto* const found = static_cast<Object*>(static_cast<IDescribedObject*>(answer));
    found->Release();
    return found;
}

Object::Object(const ClassInfo& info) : m_classAt(PlaceOf(info)) {
    // Sub-objects declared `new` are left out, as Get makes them when they are read. An object
    // with no other initial values allocates nothing here.
    const auto initial = static_cast<size_t>(std::ranges::count_if(
        info.initialisers, [](const Initialiser& each) { return !each.value.newClassAt; }));
    if (initial == 0) return;
    m_entries.reserve(std::max(initial, MostEntries()));
    for (const auto& [property, value] : info.initialisers) {
        if (!value.newClassAt) m_entries.push_back(Entry::KeyOf(*property), ElementValue(*property, value));
    }
}

Object::~Object() {
    // Every weak reference shares this cell, so clearing it once makes them all lead nowhere. It
    // has to happen in the body, since the rare part is freed with the other members afterwards.
    if (Rare* rare = FindRare(); rare && rare->weak) *rare->weak = nullptr;
}

namespace {

// What the entries of an object that holds none lead from: a count and a room of none.
alignas(Value) constexpr uint16_t kNoEntries[4] = {};

}  // namespace

// Points just past the zero words, so that the count and the capacity, which lie right before the
// values, both read as 0 without a test for null. The words are constant: nothing may be written
// through this pointer, and a capacity of 0 tells the store not to free it.
Value* Object::EntryStore::NoEntries() {
    return reinterpret_cast<Value*>(const_cast<uint16_t*>(std::end(kNoEntries)));
}

// The bytes that lie before the values: two words for count and capacity and one for each key,
// rounded up so that the values are aligned. With an alignment of 8, a capacity of 4 takes 12
// bytes, rounded to 16. Freeing a block needs the capacity that it was made with, or its start is
// missed.
size_t Object::EntryStore::Before(size_t capacity) {
    return (sizeof(uint16_t) * (capacity + 2) + alignof(Value) - 1) / alignof(Value) * alignof(Value);
}

Object::EntryStore::~EntryStore() {
    const size_t room = capacity();
    if (room == 0) return;
    std::destroy_n(m_values, size());
    ::operator delete(reinterpret_cast<char*>(m_values) - Before(room));
}

// Only ever grows. The new block is allocated before anything is moved, so a failed allocation
// leaves the entries as they were.
void Object::EntryStore::reserve(size_t capacity) {
    const size_t room = this->capacity();
    if (capacity <= room) return;
    // Count and capacity are kept in 16 bits each.
    if (capacity > UINT16_MAX) throw std::length_error("too many values for one object");
    const size_t count = size();
    char* const block = static_cast<char*>(::operator new(Before(capacity) + capacity * sizeof(Value)));
    auto* const values = reinterpret_cast<Value*>(block + Before(capacity));
    std::uninitialized_move_n(m_values, count, values);
    std::destroy_n(m_values, count);
    uint16_t* const words = reinterpret_cast<uint16_t*>(values);
    // Keys run backwards from the values, with key 0 at words[-3], so their distance from the
    // values does not depend on the capacity. Three keys fill words[-5] to words[-3] and can be
    // copied in one piece. They are still read from the old block here, which is why m_values
    // changes last.
    if (count) std::copy_n(&key(count - 1), count, words - 2 - count);
    words[-1] = static_cast<uint16_t>(count);
    words[-2] = static_cast<uint16_t>(capacity);
    if (room) ::operator delete(reinterpret_cast<char*>(m_values) - Before(room));
    m_values = values;
}

// Closes the gap in place and keeps the order of the rest. Erasing 9 from the keys 5, 9, 7 moves 7
// from place 2 to place 1 and leaves a count of 2; the capacity stays.
void Object::EntryStore::erase(const Property& property) {
    const size_t count = size();
    size_t kept = 0;
    for (size_t at = 0; at < count; ++at) {
        // The implicit mark is masked out, so an entry goes whether it was set or made by reading.
        if ((key(at) & ~Entry::kImplicit) == property.number) continue;
        if (kept != at) {
            m_values[kept] = std::move(m_values[at]);
            key(kept) = key(at);
        }
        ++kept;
    }
    // Also keeps the shared words of an empty store from being written to.
    if (kept == count) return;
    std::destroy(m_values + kept, m_values + count);
    Words()[-1] = static_cast<uint16_t>(kept);
}

void Object::EntryStore::swap(EntryStore& other) noexcept {
    // Count, capacity and keys lie in the block before the values, so the one pointer carries
    // everything.
    std::swap(m_values, other.m_values);
}

Object::Parts::~Parts() {
    while (Part* part = first) {
        // The link is read before the part is freed. The last link leads to the owner, which must
        // not be taken for another part.
        const uintptr_t link = part->m_link;
        first = part_link::IsToOwner(link) ? nullptr : reinterpret_cast<Part*>(part_link::NextOf(link));
        Free(part, part_link::KeyOf(link));
    }
}

// The key must be the one that the part was added with, as it alone tells the type to delete.
void Object::Parts::Free(Part* part, uint32_t key) {
    if (key == kCommonKey) {
        delete static_cast<CommonPart*>(part);
    } else if (key == kRareKey) {
        delete static_cast<Rare*>(part);
    } else {
        Part::Free(part);
    }
}

Part* Object::Parts::Find(uint32_t key) const {
    for (Part* part = first; part;) {
        const uintptr_t link = part->m_link;
        if (part_link::KeyOf(link) == key) return part;
        part = part_link::IsToOwner(link) ? nullptr : reinterpret_cast<Part*>(part_link::NextOf(link));
    }
    return nullptr;
}

// Takes ownership of the part even on failure: one whose link cannot be made is freed before the
// exception leaves.
void Object::Parts::Add(Part* part, Object* owner, uint32_t key) {
    static_assert(kRareKey == part_link::kMostKey, "the rare part's key is the last that a link holds");
    // The first part made is the last of the chain, and leads to the owner.
    const auto next = first ? reinterpret_cast<uintptr_t>(first) : reinterpret_cast<uintptr_t>(owner);
    if (!part_link::CanLink(next, key)) {
        Free(part, key);
        throw std::length_error("a part of an object lies beyond what its chain can hold");
    }
    // A link packs the next address, the key and two marks into one word. The destroyed mark is
    // carried over from the part's earlier link, and the mark for the owner is set while first is
    // still null, so first must change afterwards.
    part->m_link = part_link::Link(next, key, part_link::IsDestroyed(part->m_link), !first);
    first = part;
}

Object::Rare* Object::FindRare() const {
    // The flag spares most objects a walk along the chain.
    return m_hasRare ? static_cast<Rare*>(m_parts.Find(Parts::kRareKey)) : nullptr;
}

// Stays true when the last holder is gone, as the rare part keeps a share of the cell itself.
bool Object::IsReferredWeakly() const {
    const Rare* rare = FindRare();
    return rare && rare->weak;
}

Object::Rare& Object::EditRare() {
    if (Rare* rare = FindRare()) return *rare;
    auto* rare = new Rare();
    m_parts.Add(rare, this, Parts::kRareKey);
    // Set only once the part is in the chain, since Add may throw.
    m_hasRare = true;
    return *rare;
}

// The span looks into the rare part, so a further refusal may leave it dangling.
std::span<const std::string> Object::Refused() const {
    const Rare* rare = FindRare();
    return rare ? rare->refused : std::span<const std::string>();
}

// Gives each caller a share of one cell that holds the object's address. It does not keep the
// object alive; the destructor empties the cell.
WeakRef Object::Weak() {
    WeakRef& weak = EditRare().weak;
    if (!weak) weak = std::make_shared<Object*>(this);
    return weak;
}

// The number of entries that objects of the class have been seen to need, or 0 where the class
// keeps none. It only guides how much to reserve, so relaxed reads are enough.
size_t Object::MostEntries() const {
    const ClassCell* cell = Class().Cell();
    return cell ? cell->entries.load(std::memory_order_relaxed) : 0;
}

// Reserves at once what the class is known to need, and doubles beyond that. With 6 known, the
// first value reserves 6; a seventh records 7, if kMostReserved allows it, and grows this object
// to 12, while the next object starts with 7.
void Object::MakeRoom() {
    if (m_entries.size() == m_entries.capacity()) [[unlikely]] {
        const size_t needed = m_entries.size() + 1;
        const size_t most = MostEntries();
        if (needed <= most) {
            m_entries.reserve(most);
        } else {
            // Racing threads may each lower it to their own count, which only makes it grow again.
            const auto bounded = static_cast<uint32_t>(std::min(needed, kMostReserved));
            if (ClassCell* cell = Class().Cell()) cell->entries.store(bounded, std::memory_order_relaxed);
            m_entries.reserve(std::max(needed, 2 * m_entries.size()));
        }
    }
}

// The caller has already looked for the property, so that it never gets two entries. The reference
// lasts until the entries next move.
Value& Object::Append(const Property& property, Value&& value, bool implicit) {
    MakeRoom();
    return m_entries.push_back(Entry::KeyOf(property, implicit), std::move(value));
}

// Inline, as the search that each setter starts with was before it was written once.
[[gnu::always_inline]] inline Value* Object::FindExplicit(const Property& property) {
    const size_t at = m_entries.Find(property);
    if (at == EntryStore::kNone) return nullptr;
    // A value that is set counts as content from now on, even where reading had made the entry.
    m_entries.key(at) &= ~Entry::kImplicit;
    return m_entries.values() + at;
}

const Value* Object::Find(const Property& property) const {
    const size_t at = m_entries.Find(property);
    return at == EntryStore::kNone ? nullptr : m_entries.values() + at;
}

// An initialiser of the class decides before the property's own initial value.
const char* Object::NewClassOf(const Property& property) const {
    for (const Initialiser& initialiser : Class().initialisers) {
        if (initialiser.property == &property) return initialiser.value.NewClass();
    }
    return property.initial.NewClass();
}

// Gives null for an unset property unless it is declared `new`; then the child is made and kept,
// so later reads find the same one. Neither touched nor dirty is set, as reading must not make an
// object look changed. The pointer lasts until the entries next move.
const Value* Object::Get(const Property& property) {
    if (const Value* value = Find(property)) return value;
    // Only an object is declared `new`, and the values that are read unset are mostly numbers and flags.
    if (property.kind != Kind::Object) return nullptr;
    const char* newClass = NewClassOf(property);
    if (!newClass) return nullptr;

    Ref<IUnknown> child;
    // The temporary holds the new object until the end of the statement, by when child has its own
    // reference.
    New(*NewClassNamed(newClass))->QueryInterface(property.iid, child.PutVoid());
    return &Append(property, std::move(child), true);
}

void Object::Set(const Property& property, Value value) {
    m_touched = m_dirty = true;
    if (Value* set = FindExplicit(property)) {
        // The old value leaves in the parameter and is released on return, when the entry already
        // holds the new one.
        set->swap(value);
    } else {
        Append(property, std::move(value));
    }
}

// Stores a number or reference without making a Value for it first. The argument is always moved
// from, so callers pass only what they can give up.
template <class Held>
void Object::SetHeld(const Property& property, Held&& held) {
    m_touched = m_dirty = true;
    if (Value* set = FindExplicit(property)) {
        *set = std::move(held);
        return;
    }
    MakeRoom();
    m_entries.push_back(Entry::KeyOf(property), std::move(held));
}

void Object::SetNumber(const Property& property, int64_t number) {
    SetHeld(property, std::move(number));
}

void Object::SetNumber(const Property& property, double number) {
    SetHeld(property, std::move(number));
}

void Object::SetObject(const Property& property, Ref<IUnknown> object) {
    SetHeld(property, std::move(object));
}

// Removes the entry altogether. A plain initial value from the class does not come back, as only
// the constructor copies those, but a `new` child is made afresh at the next Get.
void Object::Unset(const Property& property) {
    m_touched = m_dirty = true;
    m_entries.erase(property);
}

// Gives a value to change in place, making it if need be; the object counts as changed even if the
// caller then alters nothing. An implicit entry stays implicit, so whether it is content still
// depends on its child. The reference lasts until the entries next move.
Value& Object::Edit(const Property& property) {
    m_touched = m_dirty = true;
    if (const size_t at = m_entries.Find(property); at != EntryStore::kNone) return m_entries.values()[at];
    // Lists and coordinates are edited by the hundred thousand, each looked for once.
    if (const Value* made = property.kind == Kind::Object ? Get(property) : nullptr)
        return const_cast<Value&>(*made);
    return Append(property, UnsetValue(property));
}

// Whatever was set is content; a child made by reading is content only once it has been touched.
// Get marks nothing but sub-objects implicit, so the value can be read as a reference without
// looking at its kind.
bool Object::HasContent(const Entry& entry) const {
    return !entry.implicit() || !From(model::Get<Ref<IUnknown>>(entry.value))->IsUntouched();
}

const Value* Object::FindContent(const Property& property) const {
    const size_t at = m_entries.Find(property);
    if (at == EntryStore::kNone) return nullptr;
    const Entry entry = Entries()[at];
    return HasContent(entry) ? &entry.value : nullptr;
}

// Asks the implicit children in turn, so a change several levels down counts. Explicit entries
// need no look: they were either set, which marks the object touched, or copied from the class.
bool Object::IsUntouched() const {
    if (m_touched) return false;
    return std::ranges::none_of(Entries(),
                                [&](const Entry& entry) { return entry.implicit() && HasContent(entry); });
}

// Swaps rather than copies, so the old values and refusals end up in the other object and go when
// it does. Entries are known by the numbers of their properties, so both must be of one class, as
// Assign checks.
void Object::MoveValuesFrom(Object& other) {
    m_entries.swap(other.m_entries);
    EditRare().refused.swap(other.EditRare().refused);
    m_touched = m_dirty = true;
    // The children's back-pointers lead to the other object, whose place this one takes.
    RedirectWeakReferences(*this, other);
}

// Accepts only names that the class or the common interfaces have. Marking the object touched
// gives an implicit child content, so that its refusals are written too.
bool Object::Refuse(std::string_view interfaceName) {
    if (!InterfaceNamed(Class(), interfaceName)) return false;
    EditRare().refused.emplace_back(interfaceName);
    m_touched = true;
    return true;
}

bool Object::Refuses(const IID& iid) const {
    for (const std::string& name : Refused()) {
        if (InterfaceNamed(Class(), name) == iid) return true;
    }
    return false;
}

// Null when the class has no such interface; otherwise the part is made if it is not there yet.
Part* Object::FindPart(const IID& iid) {
    const InterfaceIndex& index = IndexOf(Class());
    const int place = index.Find(iid);
    return place < 0 ? nullptr : PartAt(index, place);
}

Part* Object::FindBehavedPart(const IID& iid) {
    const InterfaceIndex& index = IndexOf(Class());
    const int place = index.Find(iid);
    // Looked up before PartAt, so that no part is made just to find that the interface has no
    // behaviour.
    if (place < 0 || !index.BehavedAt(place)) return nullptr;
    return PartAt(index, place);
}

IUnknown* Object::CommonInterface(const IID& iid) {
    if (SameGuid(iid, IPersistStream::kIID) || SameGuid(iid, IPersist::kIID))
        return static_cast<IPersistStream*>(this);
    // Tested before the part is looked for, so an unknown interface allocates nothing.
    if (std::ranges::none_of(kCommonInterfaces, [&](const auto& common) { return common.second == iid; }))
        return nullptr;
    if (Part* part = m_parts.Find(Parts::kCommonKey)) return static_cast<CommonPart*>(part)->Match(iid);
    auto* part = new CommonPart();
    m_parts.Add(part, this, Parts::kCommonKey);
    return part->Match(iid);
}

// Makes the part for an interface once and finds it again afterwards, so repeated queries give the
// same pointer. Place 0 has key 1, and keys must stay below the rare part's, which is the last
// that a link holds.
Part* Object::PartAt(const InterfaceIndex& index, int place) {
    // The parts made so far are fewer than the interfaces of most classes.
    const auto key = static_cast<uint32_t>(place) + 1;
    if (key >= Parts::kRareKey) throw std::length_error("a class has more interfaces than its objects can hold");
    if (Part* part = m_parts.Find(key)) return part;
    Part* part = index.MakerAt(place)();
    m_parts.Add(part, this, key);
    return part;
}

HRESULT Object::QueryInterface(const IID& iid, void** out) {
    if (!out) return E_POINTER;
    // The identity is asked for most, by every lookup of the object behind an interface; no name refuses it.
    if (SameGuid(iid, IUnknown::kIID) || SameGuid(iid, IDescribedObject::kIID)) {
        AddRef();
        *out = AsUnknown();
        return S_OK;
    }
    *out = nullptr;
    // Refusals cover the class's interfaces and those of CommonInterface alike. Objects without a
    // rare part have none and skip the search.
    if (m_hasRare && Refuses(iid)) return E_NOINTERFACE;
    return Guarded([&] {
        Part* part = FindPart(iid);
        IUnknown* answer = part ? part->InterfacePointer() : CommonInterface(iid);
        if (!answer) return E_NOINTERFACE;
        // Counted only when there is an answer, so a failed query leaves the count as it was.
        AddRef();
        *out = answer;
        return S_OK;
    });
}

HRESULT Object::GetClassID(CLSID* classID) {
    return HandOut(Class().classID, classID);
}

HRESULT Object::GetProgID(BSTR* progID) {
    return HandOut(FromUtf8(Class().Name()), progID);
}

HRESULT Object::IsDirty() {
    // S_FALSE is a success code too, so callers must compare with S_OK.
    return m_dirty ? S_OK : S_FALSE;
}

HRESULT Object::Load(IStream* stream) {
    return Guarded([&] {
        Bytes text;
        RETURN_IF_FAILED(ReadBlock(stream, text));
        RETURN_IF_FAILED(AssignJson(AsUnknown(), AsChars(text)));
        // Assigning the values marks the object dirty, so the mark is cleared last, and only when
        // all went well.
        m_dirty = false;
        return S_OK;
    });
}

HRESULT Object::Save(IStream* stream, bool clearDirty) {
    return Guarded([&] {
        RETURN_IF_FAILED(WriteBlock(stream, AsBytes(WriteJson(AsUnknown(), JsonLayout::Compact))));
        // Reached only once the text is written; a failed save leaves the object dirty.
        if (clearDirty) m_dirty = false;
        return S_OK;
    });
}

// Writes the whole text just to measure it, so it costs about as much as saving. A text of 100
// bytes gives 104.
HRESULT Object::GetSizeMax(uint64_t* size) {
    return Guarded(
        [&] { return HandOut(sizeof(uint32_t) + WriteJson(AsUnknown(), JsonLayout::Compact).size(), size); });
}

HRESULT Object::Clone(IClone** copy) {
    return Guarded([&] { return HandOut(Query<IClone>(CopyGraph(*this)->AsUnknown()), copy); });
}

HRESULT Object::Assign(IClone* source) {
    if (!source) return E_INVALIDARG;
    Object* original = From(source);
    // Classes must match exactly; an object of another kind fails likewise.
    if (!original || original->m_classAt != m_classAt) return E_FAIL;
    return Guarded([&] {
        // The copy is complete before anything here changes, so a failure to copy leaves this
        // object as it was, and assigning an object to itself works. The copy then takes the old
        // values with it.
        MoveValuesFrom(*CopyGraph(*original));
        return S_OK;
    });
}

// Null or an object of another kind is an answer of false, not an error.
HRESULT Object::IsEqual(IClone* other, VARIANT_BOOL* equal) {
    Object* object = From(other);
    return Guarded([&] { return HandOut(object && AreEqualGraphs(*this, *object), equal); });
}

// Compares the objects behind the interfaces, so two different interface pointers of one object
// are identical.
HRESULT Object::IsIdentical(IClone* other, VARIANT_BOOL* identical) {
    return HandOut(From(other) == this, identical);
}

}  // namespace model

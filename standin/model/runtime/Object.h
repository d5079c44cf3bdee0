#pragma once

#include "com/ComObject.h"
#include "com/Persistence.h"
#include "model/runtime/Value.h"

namespace model {

class InterfaceIndex;

// Lets generic code find the Object behind any of its interfaces. It is the object's IPersistStream as well.
struct IDescribedObject : IPersistStream {
    using Base = IPersistStream;
    static constexpr IID kIID = MakeGuid("E3A1B7C4-0F62-4D19-8B7E-52C90D64A1F8");
};

// An object of any described class: a store of values, and one Part for each interface that was asked for.
// It answers IPersistStream and IPersist itself, in the word of its own interface, since nearly every object
// that is converted is asked its class through them. IClone and IClassID, which every object answers besides,
// are one part more, made when first asked for: most objects are never asked for them, and each held in the
// object took a word of every one.
class Object final : public ComObject<IDescribedObject> {
public:
    static Ref<Object> New(const ClassInfo& info);

    // Null for an object that is not of a described class. Not counted.
    static Object* From(IUnknown* object);

    explicit Object(const ClassInfo& info);
    ~Object() override;

    const ClassInfo& Class() const { return m_class; }
    WeakRef Weak();

    // Whether a single reference leads here, and no weak one.
    bool HasOneReferrer() const { return ReferenceCount() == 1 && !(m_hasRare && IsReferredWeakly()); }

    // Null while the property is not set.
    const Value* Find(const Property& property) const;

    // The same, but a sub-object that is declared `new` is made first.
    const Value* Get(const Property& property);

    void Set(const Property& property, Value value);
    // The same for a number, as Value holds one, and for an object that is held strongly: drawings set them by
    // the million, and each made a Value that was moved twice and dropped.
    void SetNumber(const Property& property, int64_t number);
    void SetNumber(const Property& property, double number);
    void SetObject(const Property& property, Ref<IUnknown> object);
    void Unset(const Property& property);

    // The value to change in place; it counts as set from now on.
    Value& Edit(const Property& property);

    // Null unless the property is set to something that a new object of the class would not make by itself.
    const Value* FindContent(const Property& property) const;

    // Takes over the values of another object of the same class.
    void MoveValuesFrom(Object& other);

    // Makes this one object refuse an interface of its class; false when it has none of that name.
    bool Refuse(std::string_view interfaceName);
    std::span<const std::string> Refused() const;

    // The part for an interface of the class, refused or not; null for any other interface.
    Part* FindPart(const IID& iid);

    // The same where a behaviour answers the interface; null where its stored part would.
    Part* FindBehavedPart(const IID& iid);

    HRESULT QueryInterface(const IID& iid, void** out) override;

    // IPersistStream's, and what the part of the other common interfaces answers.
    HRESULT GetClassID(CLSID* classID) override;
    HRESULT GetProgID(BSTR* progID);

    HRESULT IsDirty() override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, bool clearDirty) override;
    HRESULT GetSizeMax(uint64_t* size) override;

    HRESULT Clone(IClone** copy);
    HRESULT Assign(IClone* source);
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal);
    HRESULT IsIdentical(IClone* other, VARIANT_BOOL* identical);

    // A property that is set. Drawings hold entries by the million, so whether the value is implicit (a `new`
    // sub-object, made because someone asked for it) rides in the low bit of the property's address.
    class Entry {
    public:
        Entry(const Property* property, Value&& value, bool implicit = false)
            : m_property(reinterpret_cast<uintptr_t>(property) | implicit), value(std::move(value)) {}
        // A value held as it is, which needs no box.
        template <class Held>
            requires std::is_same_v<Held, int64_t> || std::is_same_v<Held, double> ||
                     std::is_same_v<Held, Ref<IUnknown>>
        Entry(const Property* property, Held&& held)
            : m_property(reinterpret_cast<uintptr_t>(property)), value(std::move(held)) {}

        const Property* property() const {
            return reinterpret_cast<const Property*>(m_property & ~kImplicit);
        }
        bool implicit() const { return m_property & kImplicit; }
        void MakeExplicit() { m_property &= ~kImplicit; }

    private:
        static constexpr uintptr_t kImplicit = 1;
        static_assert(alignof(Property) > kImplicit);
        uintptr_t m_property;

    public:
        Value value;
    };

    // The properties that are set, in the order in which they were first set.
    std::span<const Entry> Entries() const { return {m_entries.begin(), m_entries.size()}; }

    // Whether the entry holds what FindContent would give.
    bool HasContent(const Entry& entry) const;

private:
    // A drawing makes objects by the hundred thousand, so what few of them need is kept apart, in a part of
    // their chain that answers no interface.
    struct Rare;
    // Null unless m_hasRare.
    Rare* FindRare() const;
    Rare& EditRare();
    bool IsReferredWeakly() const;

    // Objects of a class mostly hold as many values as each other, so the store is made as large as the most
    // that one of them has held at once, not grown a step at a time; within a bound, for a class of few
    // large objects and many small ones.
    static constexpr size_t kMostReserved = 16;
    size_t MostEntries() const;
    Entry& Append(const Property& property, Value&& value, bool implicit = false);
    // Room for one more entry.
    void MakeRoom();
    template <class Held>
    void SetHeld(const Property& property, Held&& held);

    Entry* FindEntry(const Property& property);
    Part* PartAt(const InterfaceIndex& index, int place);
    // Null for an interface that is not one of the common ones.
    IUnknown* CommonInterface(const IID& iid);
    const char* NewClassOf(const Property& property) const;
    bool IsUntouched() const;
    bool Refuses(const IID& iid) const;

    // Owns a chain of parts, each of which knows the place of its interface in the class's table.
    struct Parts {
        Parts() = default;
        Parts(const Parts&) = delete;
        Parts& operator=(const Parts&) = delete;
        ~Parts();

        // The key of the common interfaces' part, and of the rare things; that of the part of the class's
        // interface at place p is p + 1.
        static constexpr uint32_t kCommonKey = 0;
        static constexpr uint32_t kRareKey = UINT8_MAX;

        Part* Find(uint32_t key) const;
        void Add(Part* part, Object* owner, uint32_t key);

        Part* first = nullptr;
    };

    // The entries in order, as a vector would hold them, in two words instead of three: with the flags in
    // the end of the reference count's word, an object takes 56 bytes where it took 72.
    class EntryStore {
    public:
        EntryStore() = default;
        EntryStore(const EntryStore&) = delete;
        EntryStore& operator=(const EntryStore&) = delete;
        ~EntryStore();

        Entry* begin() const { return m_first; }
        Entry* end() const { return m_first + m_size; }
        size_t size() const { return m_size; }
        size_t capacity() const { return m_capacity; }

        void reserve(size_t capacity);
        Entry& emplace_back(const Property* property, Value&& value, bool implicit = false);
        // Only where there is room.
        template <class Held>
        void push_held(const Property* property, Held&& held) {
            new (m_first + m_size) Entry(property, std::move(held));
            ++m_size;
        }
        // Those of the property; the others keep their order.
        void erase(const Property& property);
        void swap(EntryStore& other) noexcept;

    private:
        Entry* m_first = nullptr;
        uint32_t m_size = 0;
        uint32_t m_capacity = 0;
    };

    bool m_touched = false;
    bool m_dirty = false;
    bool m_hasRare = false;
    const ClassInfo& m_class;
    EntryStore m_entries;
    Parts m_parts;
};

}  // namespace model

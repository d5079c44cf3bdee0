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

    const ClassInfo& Class() const { return kClasses[m_classAt]; }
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

    // A property that is set, as Entries() gives it: the entry's value and the number of its property.
    class Entry {
    public:
        Entry(uint16_t key, const Value& value) : value(value), m_key(key) {}

        const Property* property() const { return &NumberedProperty(number()); }
        // The number of its property, which names it in fewer steps than the property's address.
        uint16_t number() const { return m_key & ~kImplicit; }
        // Whether the value is a `new` sub-object, made because someone asked for it.
        bool implicit() const { return m_key & kImplicit; }

        const Value& value;

    private:
        friend class Object;
        // The entry's key: its property's number, with the implicit flag in the top bit.
        static constexpr uint16_t kImplicit = 0x8000;
        static uint16_t KeyOf(const Property& property, bool implicit = false) {
            return property.number | (implicit ? kImplicit : 0);
        }
        uint16_t m_key;
    };

    // The entries that are set, in the order in which they were first set.
    class EntryRange {
    public:
        class Iterator {
        public:
            using value_type = Entry;
            using difference_type = std::ptrdiff_t;

            Iterator() = default;
            Iterator(const uint16_t* key, const Value* value) : m_key(key), m_value(value) {}
            Entry operator*() const { return {*m_key, *m_value}; }
            // The keys run down from the first.
            Iterator& operator++() {
                --m_key;
                ++m_value;
                return *this;
            }
            Iterator operator++(int) {
                Iterator was = *this;
                ++*this;
                return was;
            }
            friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_value == b.m_value; }

        private:
            const uint16_t* m_key = nullptr;
            const Value* m_value = nullptr;
        };

        EntryRange(const uint16_t* keys, const Value* values, size_t size)
            : m_keys(keys), m_values(values), m_size(size) {}
        Iterator begin() const { return {m_keys, m_values}; }
        Iterator end() const { return {m_keys - m_size, m_values + m_size}; }
        size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        Entry operator[](size_t at) const { return {*(m_keys - at), m_values[at]}; }

    private:
        const uint16_t* m_keys;
        const Value* m_values;
        size_t m_size;
    };

    EntryRange Entries() const { return {&m_entries.key(0), m_entries.values(), m_entries.size()}; }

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
    Value& Append(const Property& property, Value&& value, bool implicit = false);
    // Room for one more entry.
    void MakeRoom();
    template <class Held>
    void SetHeld(const Property& property, Held&& held);

    // The value of the property's entry, made explicit, else null.
    Value* FindExplicit(const Property& property);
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
        static constexpr uint32_t kRareKey = 0x7F;

        Part* Find(uint32_t key) const;
        void Add(Part* part, Object* owner, uint32_t key);
        // Frees a part made for the key.
        static void Free(Part* part, uint32_t key);

        Part* first = nullptr;
    };

    // The entries in order, in one block that the object holds the middle of: their values after it, and
    // before it their count, the room for them and the keys of their properties, two bytes each, running down,
    // where each entry held its property's address and the object the count and the room. Documents hold
    // entries and objects by the hundred thousand, and this takes 18 bytes of each entry where it took 24, and a
    // word of each object. An object with no entries points after a block of none.
    class EntryStore {
    public:
        static constexpr size_t kNone = SIZE_MAX;

        EntryStore() = default;
        EntryStore(const EntryStore&) = delete;
        EntryStore& operator=(const EntryStore&) = delete;
        ~EntryStore();

        Value* values() const { return m_values; }
        uint16_t& key(size_t at) const { return Words()[-3 - static_cast<std::ptrdiff_t>(at)]; }
        size_t size() const { return Words()[-1]; }
        size_t capacity() const { return Words()[-2]; }

        // The place of the entry of the property, else kNone.
        size_t Find(const Property& property) const {
            const uint16_t* const keys = &key(0);
            const uint16_t number = property.number;
            const size_t count = size();
            for (size_t at = 0; at < count; ++at) {
                if ((*(keys - at) & ~Entry::kImplicit) == number) return at;
            }
            return kNone;
        }

        void reserve(size_t capacity);
        // Only where there is room.
        template <class Held>
        Value& push_back(uint16_t key, Held&& held) {
            uint16_t& count = Words()[-1];
            Value* value = new (m_values + count) Value(std::forward<Held>(held));
            this->key(count) = key;
            ++count;
            return *value;
        }
        // Those of the property; the others keep their order.
        void erase(const Property& property);
        void swap(EntryStore& other) noexcept;

    private:
        // The two-byte words before the values: the count at -1, the room at -2, the keys from -3 down.
        uint16_t* Words() const { return reinterpret_cast<uint16_t*>(m_values); }
        // The bytes of a block before its values.
        static size_t Before(size_t capacity);
        static Value* NoEntries();

        Value* m_values = NoEntries();
    };

    // In the end of the reference count's word, with the class's place.
    bool m_touched : 1 = false;
    bool m_dirty : 1 = false;
    bool m_hasRare : 1 = false;
    uint16_t m_classAt;  // in kClasses
    EntryStore m_entries;
    Parts m_parts;
};

}  // namespace model

#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "com/Guid.h"
#include "com/Numbers.h"

// The model as data. The generator writes these records; everything generic about objects reads them.
namespace model {

class InterfaceIndex;
class Part;

// What a described class learns as the program runs: the index of its interfaces once it is made
// (model/runtime/InterfaceIndex.h), and the most values that one of its objects has held.
struct ClassCell {
    std::atomic<const InterfaceIndex*> index{nullptr};
    std::atomic<uint32_t> entries{0};
};

enum class Kind {
    Flag,
    Byte,
    Short,
    Long,
    ULong,
    Int64,
    Float,
    Double,
    Text,
    Guid,
    Variant,
    Dictionary,
    Bytes,
    Longs,
    Doubles,
    Record,
    Object,
};

template <class T>
struct Table {
    const T* rows = nullptr;
    size_t count = 0;

    const T* begin() const { return rows; }
    const T* end() const { return rows + count; }
};

// The generated records hold no pointers: a name is a place in one block of text, a cross reference a place
// in one of the arrays below, so that the loader writes nothing into them as the program starts and their
// pages stay those of the file. The arrays are in the generated classes.cpp.
extern const char kDescribedNames[];      // each name ends with a zero
extern const char16_t kDescribedTexts[];  // likewise; place 0 is no text

inline const char* DescribedName(uint32_t place) {
    return kDescribedNames + place;
}

struct InitialValue {
    double number = 0;
    uint32_t textAt = 0;      // in kDescribedTexts; 0 for none
    uint32_t newClassAt = 0;  // the sub-object's class, made when it is first asked for; 0 for none

    const char16_t* Text() const { return textAt ? kDescribedTexts + textAt : nullptr; }
    const char* NewClass() const { return newClassAt ? DescribedName(newClassAt) : nullptr; }
};

struct Property {
    uint32_t nameAt;
    Kind kind;
    bool indexed = false;
    bool weak = false;
    uint16_t number = 0;      // among all stored properties, in kNumberedProperties
    uint32_t fieldCount = 0;  // of a record
    uint32_t typeNameAt = 0;  // of an object
    IID iid{};                // of an object
    InitialValue initial{};   // what it reads as until it is set

    const char* Name() const { return DescribedName(nameAt); }
    const char* TypeName() const { return typeNameAt ? DescribedName(typeNameAt) : nullptr; }
};

using PartMaker = Part* (*)();

struct InterfaceInfo {
    uint32_t nameAt;
    IID iid;
    bool needsBehaviour;  // it declares operations or computed members

    const char* Name() const { return DescribedName(nameAt); }
    PartMaker MakeStored() const;
};

// The stored implementation's maker of interface I, defined beside it in the generated TOPIC.cpp.
template <class I>
Part* MakeStored();

struct Member {
    std::string_view key;  // in the JSON form
    const Property* property;
};

struct Initialiser {
    const Property* property;
    InitialValue value;
};

// How the generated arrays hold them.
struct PropertyPlace {
    uint16_t topic;  // in kTopicProperties
    uint16_t place;  // in the topic's array
};

struct MemberRow {
    uint32_t keyAt;
    uint16_t keyLength;
    PropertyPlace property;
};

struct InitialiserRow {
    PropertyPlace property;
    InitialValue value;
};

struct ClassInfo;

extern const Property* const kTopicProperties[];  // the stored properties of each topic, in model::topic
extern const PropertyPlace kNumberedProperties[];  // each stored property, at its number
extern const InterfaceInfo kInterfaces[];
extern const PartMaker kPartMakers[];  // of kInterfaces, at the same places
extern const uint16_t kAnsweredInterfaces[];
extern const MemberRow kMembers[];
extern const InitialiserRow kInitialisers[];
extern const ClassInfo kClasses[];
extern ClassCell kClassCells[];  // of the described classes, which come first in kClasses

inline const Property* DescribedProperty(PropertyPlace at) {
    return &kTopicProperties[at.topic][at.place];
}

inline const Property& NumberedProperty(uint16_t number) {
    return *DescribedProperty(kNumberedProperties[number]);
}

inline PartMaker InterfaceInfo::MakeStored() const {
    return kPartMakers[this - kInterfaces];
}

// Reads a row of a generated array as the record that the callers know.
template <class T>
T DescribedRow(uint32_t place);

template <>
inline const InterfaceInfo* DescribedRow(uint32_t place) {
    return &kInterfaces[kAnsweredInterfaces[place]];
}

template <>
inline Member DescribedRow(uint32_t place) {
    const MemberRow& row = kMembers[place];
    return {{DescribedName(row.keyAt), row.keyLength}, DescribedProperty(row.property)};
}

template <>
inline Initialiser DescribedRow(uint32_t place) {
    const InitialiserRow& row = kInitialisers[place];
    return {DescribedProperty(row.property), row.value};
}

// A class's run of rows in one of the generated arrays, read as T.
template <class T>
struct Rows {
    class Iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(uint32_t place) : m_place(place) {}
        T operator*() const { return DescribedRow<T>(m_place); }
        Iterator& operator++() {
            ++m_place;
            return *this;
        }
        Iterator operator++(int) { return Iterator(m_place++); }
        bool operator==(const Iterator&) const = default;

    private:
        uint32_t m_place = 0;
    };

    uint32_t start = 0;
    uint32_t count = 0;

    Iterator begin() const { return Iterator(start); }
    Iterator end() const { return Iterator(start + count); }
    T operator[](size_t place) const { return DescribedRow<T>(start + static_cast<uint32_t>(place)); }
};

struct ClassInfo {
    uint32_t nameAt;
    CLSID classID;
    bool described = false;  // false for a coclass, which is written by hand
    bool isList = false;
    Rows<const InterfaceInfo*> interfaces{};
    Rows<Member> members{};
    Rows<Initialiser> initialisers{};

    const char* Name() const { return DescribedName(nameAt); }
    ClassCell* Cell() const { return described ? &kClassCells[this - kClasses] : nullptr; }

    const InterfaceInfo* FindInterface(const IID& iid) const;
    const InterfaceInfo* FindInterface(std::string_view interfaceName) const;
    const Property* FindMember(std::string_view key) const;
};

Table<ClassInfo> DeclaredClasses();

// A list class by an interface that it answers.
struct ListClass {
    IID answered;
    uint16_t place;  // in DeclaredClasses()
};

// Places in DeclaredClasses() in the order of the classes' names, as bytes, and of their identities, as they
// lie in memory; and the list classes by the identities of the interfaces they answer. Of two alike, the one
// declared first comes first.
struct ClassOrders {
    Table<uint16_t> byName;
    Table<uint16_t> byClassID;
    Table<ListClass> lists;
};
ClassOrders DeclaredOrders();
const ClassInfo* FindClass(std::string_view name);
const ClassInfo* FindClass(const CLSID& classID);

// The first list class that answers the interface: what a bare JSON array stands for. May be null.
const ClassInfo* FindListClass(const IID& iid);

}  // namespace model

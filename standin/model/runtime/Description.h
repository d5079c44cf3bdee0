#pragma once

#include <atomic>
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

struct InitialValue {
    double number = 0;
    const char16_t* text = nullptr;
    const char* newClass = nullptr;  // the sub-object, made when it is first asked for
};

struct Property {
    const char* name;
    Kind kind;
    bool indexed = false;
    bool weak = false;
    size_t fieldCount = 0;           // of a record
    const char* typeName = nullptr;  // of an object
    IID iid{};                       // of an object
    InitialValue initial{};          // what it reads as until it is set
};

struct InterfaceInfo {
    const char* name;
    IID iid;
    bool needsBehaviour;  // it declares operations or computed members
    Part* (*makeStored)();
};

struct Member {
    std::string_view key;  // in the JSON form
    const Property* property;
};

struct Initialiser {
    const Property* property;
    InitialValue value;
};

struct ClassInfo {
    const char* name;
    CLSID classID;
    bool described = false;  // false for a coclass, which is written by hand
    bool isList = false;
    Table<const InterfaceInfo*> interfaces{};
    Table<Member> members{};
    Table<Initialiser> initialisers{};
    ClassCell* cell = nullptr;  // of a described class

    const InterfaceInfo* FindInterface(const IID& iid) const;
    const InterfaceInfo* FindInterface(std::string_view interfaceName) const;
    const Property* FindMember(std::string_view key) const;
};

Table<ClassInfo> DeclaredClasses();

// A list class by an interface that it answers.
struct ListClass {
    const InterfaceInfo* answered;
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

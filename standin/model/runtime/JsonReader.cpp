/*
 * Turns a parsed JSON tree into a graph of runtime objects. ReadObject is the centre: it finds the
 * class, creates the object and reads its members, which lead back to ReadObject for nested
 * objects. A finished object is kept under its "$id" so that a later "$ref" shares it, while weak
 * references are queued and filled in once the whole tree is read. The size and depth that the
 * graph would have with its shared objects repeated are added up on the way and bounded. A node
 * that does not fit throws a JsonError with the source's name and the node's path.
 */
#include <algorithm>
#include <unordered_map>

#include "com/Limits.h"
#include "model/runtime/JsonForm.h"
#include "model/runtime/Object.h"
#include "model/runtime/VariantNames.h"

namespace model {
namespace {

using Type = JsonNode::Type;

// Both ends are allowed values. A Flag written as a number gets the range of a Short, and a kind
// not listed here gets all of int64_t, so its check in ReadInteger always passes.
std::pair<int64_t, int64_t> RangeOf(Kind kind) {
    if (kind == Kind::Byte) return {0, UINT8_MAX};
    if (kind == Kind::Short || kind == Kind::Flag) return {INT16_MIN, INT16_MAX};
    if (kind == Kind::Long) return {INT32_MIN, INT32_MAX};
    if (kind == Kind::ULong) return {0, UINT32_MAX};
    return {INT64_MIN, INT64_MAX};
}

// What an object comes to when the objects that it shares are counted each time they occur.
struct Expansion {
    // An object with nothing inside is {1, 1}. One that holds it once in full and once by "$ref"
    // is {3, 2}: two children of 1 each plus itself, and one level above theirs.
    size_t objects = 0;
    int depth = 0;
};

// Serves one tree. It keeps references and pointers to the tree's nodes and a view of the source's
// name, so both must outlive Run.
class Reader {
public:
    Reader(const JsonNode& root, std::string_view source) : m_root(root), m_source(source) {}

    Ref<IUnknown> Run() {
        Expect(m_root, Type::Object, "an object with a \"$class\"");
        Ref<IUnknown> object = ReadObject(m_root, nullptr);
        // All objects are complete and their values set by now, so a weak reference may lead to an
        // enclosing or a later object, which a counted one cannot.
        for (const auto& [cell, reference] : m_weakReferences) {
            Object* target = Object::From(Named(*reference).object);
            if (!target) Fail(*reference, "this object cannot be referred to weakly");
            cell.Store(target->Weak());
        }
        return object;
    }

private:
    struct NamedObject {
        Ref<IUnknown> object;
        // Kept with the object so that each "$ref" to it can be charged the full size again
        // without walking the object.
        Expansion expansion;
    };

    // A weak reference usually leads to an object that is still being read, so it is filled in last.
    struct WeakCell {
        Ref<Object> owner;
        const Property* property;
        size_t index;

        // The index picks an element of an indexed property, so ReadMember must have set the whole
        // list before this runs.
        void Store(WeakRef weak) const {
            Value& value = owner->Edit(*property);
            (property->indexed ? Get<Elements>(value)[index] : value) = std::move(weak);
        }
    };

    // Compares addresses, not contents, so the wanted node must be the one in the tree and not a
    // copy. The path is put together from its end as the recursion returns: "[2]" first, then
    // ".Items" in front of it, which gives ".Items[2]".
    static bool FindPath(const JsonNode& from, const JsonNode& wanted, std::string& path) {
        for (size_t i = 0; &from != &wanted && i < from.items.size(); ++i) {
            if (!FindPath(from.items[i], wanted, path)) continue;
            path.insert(0,
                        from.type == Type::Object ? "." + from.items[i].key : "[" + std::to_string(i) + "]");
            return true;
        }
        return &from == &wanted;
    }

    // Searches the tree for the path when an error occurs, so the nodes need not know their
    // parents and a good text pays nothing for it.
    [[noreturn]] void Fail(const JsonNode& node, const std::string& reason) const {
        std::string path;
        FindPath(m_root, node, path);
        throw JsonError(std::string(m_source) + ": $" + path + ": " + reason);
    }

    const JsonNode& Expect(const JsonNode& node, Type type, const char* what) const {
        if (node.type != type) Fail(node, std::string("expected ") + what);
        return node;
    }

    const std::string& ReadText(const JsonNode& node) const {
        return Expect(node, Type::Text, "a text").text;
    }

    const std::vector<JsonNode>& ReadItems(const JsonNode& node) const {
        return Expect(node, Type::Array, "an array").items;
    }

    // Checks the number against its kind before a caller narrows it: 300 fails as a Byte, whose
    // range ends at 255. True and false are taken for a Flag alone.
    int64_t ReadInteger(const JsonNode& node, Kind kind) const {
        if (kind == Kind::Flag && node.type == Type::Bool) return ToFlag(node.integer);
        const int64_t value =
            Expect(node, Type::Integer, kind == Kind::Flag ? "true or false" : "a whole number").integer;
        if (value < RangeOf(kind).first || value > RangeOf(kind).second)
            Fail(node, "the number is out of range");
        return value;
    }

    // JSON has no literals for these three values, so they come as texts. Another text fails like
    // a node of a wrong type.
    double ReadReal(const JsonNode& node) const {
        if (node.IsNumber()) return node.real;
        if (node.text == "NaN") return kNaN;
        if (node.text == "Infinity") return kInfinity;
        if (node.text == "-Infinity") return -kInfinity;
        Fail(node, "expected a number");
    }

    Bytes ReadBytes(const JsonNode& node) const {
        auto bytes = DecodeBase64(ReadText(node));
        if (!bytes) Fail(node, "expected base64");
        return std::move(*bytes);
    }

    // The name of a class is tried first, and the text is parsed as a GUID when no class has that
    // name.
    GUID ReadGuid(const JsonNode& node) const {
        if (const ClassInfo* named = FindClass(ReadText(node))) return named->classID;
        if (const auto guid = ParseGuid(node.text)) return *guid;
        Fail(node, "expected a GUID or the name of a class");
    }

    // Types whose exact value matters are read directly, since ReadVariant would turn an integer
    // beyond 32 bits into a double. The others are read by the look of the node and then converted
    // to the type.
    Variant ReadTypedVariant(const JsonNode& node, VARTYPE type) {
        const VARIANT wanted{type, {0}};
        if (type == VT_NULL) return Variant::Null();
        if (type == VT_I8 || type == VT_CY || type == VT_ERROR)
            return Variant::Integer(type, ReadInteger(node, Kind::Int64));
        if (wanted.HoldsReal()) return Variant::Real(type, ReadReal(node));

        Variant value = wanted.HoldsObject() ? Variant(ReadObject(node, nullptr)) : ReadVariant(node);
        // An element of type VT_VARIANT keeps whatever type ReadVariant gave it, so there is
        // nothing to convert.
        if (type != VT_VARIANT && FAILED(value.ChangeType(type)))
            Fail(node, "the value does not fit its \"$type\"");
        return value;
    }

    // Bytes may come as one base64 text in place of an array of numbers. Each item of an array is
    // read as the element type, so one that does not fit fails with its own path.
    Variant ReadArray(const JsonNode& node, VARTYPE type) {
        if (type == VT_UI1 && node.type == Type::Text) return SAFEARRAY(ReadBytes(node));
        SAFEARRAY array(type);
        for (const JsonNode& item : ReadItems(node)) array.Append(ReadTypedVariant(item, type));
        return array;
    }

    // A plain value takes its type from the node, and an object without "$type" is read as a
    // runtime object. "$type" is needed where the plain form would give another type.
    Variant ReadVariant(const JsonNode& node) {
        if (node.type == Type::Null) return {};
        if (node.type == Type::Bool) return node.integer != 0;
        // The cast back and forth tests for 32 bits: 3000000000 becomes -1294967296, which
        // differs, so the next line gives it as a double.
        if (node.type == Type::Integer && node.integer == int32_t(node.integer)) return int32_t(node.integer);
        if (node.IsNumber()) return node.real;
        if (node.type == Type::Text) return FromUtf8(node.text);
        if (node.type == Type::Array) return ReadArray(node, VT_VARIANT);

        const JsonNode* typeName = node.Find("$type");
        if (!typeName) return ReadObject(node, nullptr);
        for (const auto& [type, name] : kVariantNames) {
            if (name != ReadText(*typeName)) continue;
            // "$items" is looked for first, so it decides when both are present.
            if (const JsonNode* items = node.Find("$items")) return ReadArray(*items, type);
            if (const JsonNode* value = node.Find("$value")) return ReadTypedVariant(*value, type);
            Fail(node, "expected \"$value\" or \"$items\"");
        }
        Fail(*typeName, "there is no such variant type");
    }

    Value ReadElement(const JsonNode& node, const Property& property) {
        switch (property.kind) {
            case Kind::Float:
                // Rounds to float and widens again, so the property holds a value that a float can
                // have: 0.1 becomes about 0.100000001.
                return double{static_cast<float>(ReadReal(node))};
            case Kind::Double:
                return ReadReal(node);
            case Kind::Text:
                return FromUtf8(ReadText(node));
            case Kind::Guid:
                return ReadGuid(node);
            case Kind::Variant:
                return ReadVariant(node);
            case Kind::Dictionary: {
                Dictionary entries;
                for (const JsonNode& entry : Expect(node, Type::Object, "an object").items) {
                    entries.emplace_back(FromUtf8(entry.key), ReadVariant(entry));
                }
                return entries;
            }
            case Kind::Bytes:
                return ReadBytes(node);
            case Kind::Longs: {
                std::vector<int32_t> values;
                for (const JsonNode& item : ReadItems(node))
                    values.push_back(int32_t(ReadInteger(item, Kind::Long)));
                return values;
            }
            case Kind::Doubles:
            case Kind::Record: {
                std::vector<double> values;
                for (const JsonNode& item : ReadItems(node)) values.push_back(ReadReal(item));
                // A Record has a fixed number of fields, while Doubles takes a list of any length,
                // even an empty one.
                if (property.kind == Kind::Record && values.size() != property.fieldCount) {
                    Fail(node, "expected " + std::to_string(property.fieldCount) + " numbers");
                }
                return values;
            }
            case Kind::Object:
                return ReadInterface(node, property);
            default:
                return ReadInteger(node, property.kind);
        }
    }

    // The property's interface also tells which list class a bare array stands for. A null node
    // gives a null answer without a query, and an object that lacks the interface is refused here,
    // before it reaches the property.
    Ref<IUnknown> ReadInterface(const JsonNode& node, const Property& property) {
        const Ref<IUnknown> object = ReadObject(node, FindListClass(property.iid));
        Ref<IUnknown> answer;
        if (object && FAILED(object->QueryInterface(property.iid, answer.PutVoid()))) {
            Fail(node, std::string("expected an object that answers ") + property.TypeName());
        }
        return answer;
    }

    // Gives an empty reference to hold the place. For a "$ref" the cell is queued and Run fills it
    // in, and for null it stays empty.
    Value ReadWeak(const JsonNode& node, WeakCell cell) {
        if (const JsonNode* reference = node.Find("$ref")) {
            m_weakReferences.emplace_back(std::move(cell), reference);
        } else if (node.type != Type::Null) {
            Fail(node, "expected a \"$ref\"");
        }
        return WeakRef();
    }

    void ReadMember(const JsonNode& node, Object& object, const Property& property) {
        const auto read = [&](const JsonNode& item, size_t index) {
            return property.weak ? ReadWeak(item, {&object, &property, index}) : ReadElement(item, property);
        };
        if (!property.indexed) return object.Set(property, read(node, 0));
        Elements elements;
        // The size before the item is added is the item's own index, which a weak cell needs to
        // find its element later.
        for (const JsonNode& item : ReadItems(node)) elements.push_back(read(item, elements.size()));
        object.Set(property, std::move(elements));
    }

    // A bare array is the short form of a list and goes whole into "Items", so a list class must
    // have that member.
    Ref<IUnknown> ReadDescribed(const JsonNode& node, const ClassInfo& info) {
        const Ref<Object> object = Object::New(info);
        if (node.type == Type::Array) {
            ReadMember(node, *object, *info.FindMember("Items"));
            return object->AsUnknown();
        }
        std::vector<const Property*> given;
        for (const JsonNode& member : node.items) {
            if (member.key == "$class" || member.key == "$id") continue;
            // Names the interfaces that this one object is to refuse, though its class has them.
            if (member.key == "$without") {
                for (const JsonNode& name : ReadItems(member)) {
                    if (!object->Refuse(ReadText(name)))
                        Fail(name, std::string(info.Name()) + " has no such interface");
                }
                continue;
            }
            const Property* property = info.FindMember(member.key);
            if (!property) Fail(member, std::string(info.Name()) + " has no such property");
            // Compared by property, not by key, so two spellings that FindMember led to the same
            // property would also count as twice.
            if (std::ranges::count(given, property) > 0) Fail(member, "the property is given twice");
            given.push_back(property);
            ReadMember(member, *object, *property);
        }
        return object->AsUnknown();
    }

    // Such a class has no described properties, so its state comes as base64 in "$data" and the
    // object loads it from a stream. Without "$data" the object stays as created.
    Ref<IUnknown> ReadHandWritten(const JsonNode& node, const ClassInfo& info) {
        const auto object = Create<IPersistStream>(info.classID);
        if (!object) Fail(node, std::string(info.Name()) + " cannot be read from JSON");
        for (const JsonNode& member : node.items) {
            if (member.key == "$class" || member.key == "$id") continue;
            if (member.key != "$data") Fail(member, std::string(info.Name()) + " has no such property");
            if (FAILED(object->Load(CreateMemoryStream(ReadBytes(member)))))
                Fail(member, "the data cannot be loaded");
        }
        return Query<IUnknown>(object);
    }

    // A counted "$ref" finds the objects completed so far. A weak one is looked up from Run and so
    // finds any named object.
    const NamedObject& Named(const JsonNode& reference) const {
        const auto found = m_named.find(ReadText(reference));
        if (found == m_named.end()) Fail(reference, "no object that ends before this place has that \"$id\"");
        return found->second;
    }

    // An array can stand for an object only where the caller expects a list. Elsewhere it has no
    // "$class" and fails.
    const ClassInfo& ClassOf(const JsonNode& node, const ClassInfo* listClass) const {
        if (node.type == Type::Array && listClass) return *listClass;
        const JsonNode* name = node.Find("$class");
        if (!name) Fail(node, "expected an object with a \"$class\"");
        const ClassInfo* info = FindClass(ReadText(*name));
        if (!info) Fail(*name, "there is no class " + name->text);
        return *info;
    }

    // Adds a child to the object being read now: sizes add up, while of the depths the greatest
    // counts. Checking after each child stops a short text whose references double at each level,
    // where 30 levels would come to about a billion objects.
    void CountChild(const JsonNode& node, const Expansion& child) {
        m_children.objects += child.objects;
        m_children.depth = std::max(m_children.depth, child.depth);
        if (m_children.objects > limits::kExpandedObjects || m_children.depth > limits::kObjectGraphDepth) {
            Fail(node, "shared objects expand too far");
        }
    }

    // A "$ref" can name only an object that is complete, so counted references never form a cycle.
    Ref<IUnknown> ReadObject(const JsonNode& node, const ClassInfo* listClass) {
        if (node.type == Type::Null) return nullptr;
        if (const JsonNode* reference = node.Find("$ref")) {
            // Charged as if the object were written out here again.
            CountChild(node, Named(*reference).expansion);
            return Named(*reference).object;
        }

        const ClassInfo& info = ClassOf(node, listClass);
        // Sets aside what the enclosing object has counted so far, so that the members read below
        // count from zero. It is put back before this object is added as one more child.
        const Expansion siblings = std::exchange(m_children, {});
        const Ref<IUnknown> object = info.described ? ReadDescribed(node, info) : ReadHandWritten(node, info);
        const Expansion expansion{m_children.objects + 1, m_children.depth + 1};
        m_children = siblings;
        CountChild(node, expansion);

        // Registered after the members are read, so a "$ref" inside an object cannot name that
        // object itself.
        if (const JsonNode* id = node.Find("$id")) {
            if (!m_named.emplace(ReadText(*id), NamedObject{object, expansion}).second)
                Fail(*id, "the id is taken");
        }
        return object;
    }

    const JsonNode& m_root;
    const std::string_view m_source;
    std::unordered_map<std::string, NamedObject> m_named;
    std::vector<std::pair<WeakCell, const JsonNode*>> m_weakReferences;
    // The children counted so far of the object being read.
    Expansion m_children;
};

}  // namespace

Ref<IUnknown> ReadJson(const JsonNode& root, std::string_view source) {
    return Reader(root, source).Run();
}

namespace {

// A parse error has no source in it yet, so it is added here. Reader puts the source into its own
// errors.
JsonNode ParseNamed(std::string_view text, std::string_view source) {
    try {
        return ParseJson(text);
    } catch (const JsonError& error) {
        throw JsonError(std::string(source) + ": " + error.what());
    }
}

}  // namespace

Ref<IUnknown> ReadJson(std::string_view text, std::string_view source) {
    return ReadJson(ParseNamed(text, source), source);
}

Ref<IUnknown> ReadJson(Bytes text, std::string_view source) {
    const JsonNode root = ParseNamed(AsChars(text), source);
    // The nodes own their texts, so the input's memory can go before the objects are built. A swap
    // gives it up, where clear could keep the capacity.
    Bytes().swap(text);
    return ReadJson(root, source);
}

// Reads a whole new object first and moves its values over last, so a text that fails, or
// describes another class, leaves the target as it was.
HRESULT AssignJson(IUnknown* target, std::string_view text) {
    Object* object = Object::From(target);
    if (!object) return E_INVALIDARG;
    return Guarded([&] {
        const Ref<Object> read = Object::From(ReadJson(text, "stream"));
        if (!read || &read->Class() != &object->Class()) return E_FAIL;
        object->MoveValuesFrom(*read);
        return S_OK;
    });
}

}  // namespace model

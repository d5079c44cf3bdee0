#include <charconv>
#include <cmath>
#include <unordered_map>

#include "model/runtime/Graph.h"
#include "model/runtime/JsonForm.h"
#include "model/runtime/Object.h"
#include "model/runtime/VariantNames.h"

namespace model {
namespace {

JsonNode WriteReal(double value) {
    if (std::isfinite(value)) return JsonNode::Real(value);
    return JsonNode::Text(std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity");
}

// 0.1f is written as 0.1, not as the double that it widens to.
JsonNode WriteFloat(double value) {
    char digits[32];
    std::from_chars(digits, std::to_chars(digits, std::end(digits), static_cast<float>(value)).ptr, value);
    return WriteReal(value);
}

JsonNode WriteFlag(int64_t value) {
    return value == VARIANT_TRUE || value == VARIANT_FALSE ? JsonNode::Bool(value) : JsonNode::Integer(value);
}

template <class Values, class Write>
JsonNode WriteEach(const Values& values, Write write) {
    JsonNode array = JsonNode::Array();
    array.items.reserve(values.size());
    for (const auto& value : values) array.items.push_back(write(value));
    return array;
}

JsonNode Tagged(VARTYPE type, std::string_view key, JsonNode content) {
    JsonNode node = JsonNode::Object();
    for (const auto& [known, name] : kVariantNames) {
        if (known == type) node.Add("$type", JsonNode::Text(std::string(name)));
    }
    node.Add(key, std::move(content));
    return node;
}

class Writer {
public:
    JsonNode Run(IUnknown* root) {
        Survey(root);
        for (Object* target : m_weakTargets) {
            if (const auto found = m_objects.find(target->AsUnknown()); found != m_objects.end())
                found->second.shared = true;
        }
        return WriteObject(root, nullptr);
    }

private:
    struct Occurrence {
        bool shared = false;
        bool written = false;
        int id = 0;
    };

    // Finds the objects that need an "$id": those held twice, and those that a weak reference leads to.
    void Survey(IUnknown* object) {
        const auto [occurrence, first] = m_objects.try_emplace(Identity(object));
        occurrence->second.shared = !first;
        Object* described = first ? Object::From(object) : nullptr;
        if (!described) return;

        for (const auto& [key, property] : described->Class().members) {
            const Value* value = described->FindContent(*property);
            if (!value) continue;
            if (property->weak) SurveyWeak(*value);
            for (IUnknown* held : HeldObjects(*value)) Survey(held);
        }
    }

    void SurveyWeak(const Value& value) {
        if (const auto* elements = std::get_if<Elements>(&value)) {
            for (const Value& element : *elements) SurveyWeak(element);
        } else if (const WeakRef& weak = std::get<WeakRef>(value); weak && *weak) {
            m_weakTargets.push_back(*weak);
        }
    }

    JsonNode IdOf(Occurrence& occurrence) {
        if (occurrence.id == 0) occurrence.id = ++m_lastId;
        return JsonNode::Text(std::to_string(occurrence.id));
    }

    JsonNode WriteReference(Occurrence& occurrence) {
        JsonNode node = JsonNode::Object();
        node.Add("$ref", IdOf(occurrence));
        return node;
    }

    JsonNode WriteWeak(const WeakRef& weak) {
        const auto found = weak && *weak ? m_objects.find((*weak)->AsUnknown()) : m_objects.end();
        return found == m_objects.end() ? JsonNode() : WriteReference(found->second);
    }

    JsonNode WriteScalar(const Variant& value) {
        if (value.HoldsObject()) return WriteObject(value.object, nullptr);
        if (value.vt == VT_BOOL) return JsonNode::Bool(value.integer);
        if (value.HoldsInteger()) return JsonNode::Integer(value.integer);
        if (value.HoldsReal()) return WriteReal(value.real);
        return value.vt == VT_BSTR ? JsonNode::Text(ToUtf8(*value.AsText())) : JsonNode();
    }

    JsonNode WriteArray(const SAFEARRAY& array) {
        const VARTYPE type = array.ElementType();
        if (type == VT_UI1) return Tagged(type, "$items", JsonNode::Text(EncodeBase64(array.Data())));
        JsonNode items = JsonNode::Array();
        for (size_t i = 0; i < array.Count(); ++i) {
            items.items.push_back(type == VT_VARIANT ? WriteVariant(array.At(i)) : WriteScalar(array.At(i)));
        }
        return type == VT_VARIANT ? items : Tagged(type, "$items", std::move(items));
    }

    JsonNode WriteVariant(const Variant& value) {
        if (const SAFEARRAY* array = value.AsArray()) return WriteArray(*array);
        const bool evident = value.IsEmpty() || value.vt == VT_BOOL || value.vt == VT_I4 ||
                             value.vt == VT_BSTR || (value.vt == VT_R8 && std::isfinite(value.real)) ||
                             (value.vt == VT_UNKNOWN && value.object);
        return evident ? WriteScalar(value) : Tagged(value.vt, "$value", WriteScalar(value));
    }

    JsonNode WriteValue(const Value& value, const Property& property) {
        if (const auto* elements = std::get_if<Elements>(&value)) {
            return WriteEach(*elements, [&](const Value& element) { return WriteValue(element, property); });
        }
        switch (property.kind) {
            case Kind::Flag:
                return WriteFlag(std::get<int64_t>(value));
            case Kind::Float:
                return WriteFloat(std::get<double>(value));
            case Kind::Double:
                return WriteReal(std::get<double>(value));
            case Kind::Text:
                return JsonNode::Text(ToUtf8(std::get<String>(value)));
            case Kind::Guid:
                return JsonNode::Text(ToUtf8(GuidText(std::get<GUID>(value))));
            case Kind::Variant:
                return WriteVariant(std::get<Variant>(value));
            case Kind::Dictionary: {
                JsonNode node = JsonNode::Object();
                for (const auto& [name, entry] : std::get<Dictionary>(value))
                    node.Add(ToUtf8(name), WriteVariant(entry));
                return node;
            }
            case Kind::Bytes:
                return JsonNode::Text(EncodeBase64(std::get<Bytes>(value)));
            case Kind::Longs:
                return WriteEach(std::get<std::vector<int32_t>>(value), JsonNode::Integer);
            case Kind::Doubles:
            case Kind::Record:
                return WriteEach(std::get<std::vector<double>>(value), WriteReal);
            case Kind::Object:
                if (property.weak) return WriteWeak(std::get<WeakRef>(value));
                return WriteObject(std::get<Ref<IUnknown>>(value), FindListClass(property.iid));
            default:
                return JsonNode::Integer(std::get<int64_t>(value));
        }
    }

    void WriteMembers(Object& object, JsonNode& node) {
        if (!object.Refused().empty()) node.Add("$without", WriteEach(object.Refused(), JsonNode::Text));
        for (const auto& [key, property] : object.Class().members) {
            const Value* value = object.FindContent(*property);
            if (!value) continue;
            JsonNode written = WriteValue(*value, *property);
            const bool leadsOutside = property->weak && written.type == JsonNode::Type::Null;
            if (!leadsOutside) node.Add(key, std::move(written));
        }
    }

    static JsonNode WriteData(IUnknown* object, const ClassInfo& info) {
        const auto persisted = Query<IPersistStream>(object);
        const auto stream = CreateMemoryStream();
        Bytes data;
        if (!persisted || FAILED(persisted->Save(stream, false)) || FAILED(ReadWholeStream(stream, data))) {
            throw JsonError(std::string(info.name) + " cannot be written as JSON");
        }
        return JsonNode::Text(EncodeBase64(data));
    }

    JsonNode WriteObject(IUnknown* object, const ClassInfo* listClass) {
        if (!object) return {};
        Occurrence& occurrence = m_objects.at(Identity(object));
        if (std::exchange(occurrence.written, true)) return WriteReference(occurrence);

        Object* described = Object::From(object);
        const ClassInfo* info = described ? &described->Class() : FindClass(ClassIDOf(object));
        if (!info) throw JsonError("an object of an undeclared class cannot be written as JSON");

        JsonNode node = JsonNode::Object();
        node.Add("$class", JsonNode::Text(info->name));
        if (occurrence.shared) node.Add("$id", IdOf(occurrence));
        if (described) {
            WriteMembers(*described, node);
        } else {
            node.Add("$data", WriteData(object, *info));
        }

        if (info != listClass) return node;
        if (node.items.size() == 1) return JsonNode::Array();
        if (node.items.size() == 2 && node.items[1].key == "Items") return std::move(node.items[1]);
        return node;
    }

    std::unordered_map<IUnknown*, Occurrence> m_objects;
    std::vector<Object*> m_weakTargets;
    int m_lastId = 0;
};

}  // namespace

JsonNode ToJsonTree(IUnknown* object) {
    return Writer().Run(object);
}

std::string WriteJson(IUnknown* object, JsonLayout layout) {
    return PrintJson(ToJsonTree(object), layout);
}

}  // namespace model

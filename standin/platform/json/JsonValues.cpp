#include "platform/json/JsonValues.h"

#include "com/Limits.h"
#include "model/runtime/JsonForm.h"
#include "platform/runtime/Files.h"

namespace json {
namespace {

using model::JsonNode;

JsonNode TreeOf(const VARIANT& value, int depth);

JsonNode TreeOfObject(IUnknown* value, int depth) {
    if (depth > limits::kJsonDepth) throw model::JsonError("the JSON value is nested too deeply");
    if (const auto array = Query<IJSONArray>(value)) {
        JsonNode node = JsonNode::Array();
        for (int32_t i = 0; i < array->GetCount(); ++i)
            node.items.push_back(TreeOf(array->GetValue(i), depth + 1));
        return node;
    }
    const auto object = Query<IJSONObject>(value);
    if (!object) return model::ToJsonTree(value);

    JsonNode node = JsonNode::Object();
    for (int32_t i = 0; i < object->GetMemberCount(); ++i) {
        BString name;
        Variant member;
        object->GetMemberAt(i, name.Put(), member.Put());
        node.Add(ToUtf8(name), TreeOf(member, depth + 1));
    }
    return node;
}

JsonNode TreeOf(const VARIANT& value, int depth) {
    if (value.AsObject()) return TreeOfObject(value.object, depth);
    if (value.vt == VT_BOOL) return JsonNode::Bool(value.integer);
    if (value.HoldsInteger()) return JsonNode::Integer(value.integer);
    if (value.HoldsReal()) return JsonNode::Real(value.real);
    if (const auto text = value.AsText()) return JsonNode::Text(ToUtf8(*text));
    const SAFEARRAY* array = value.AsArray();
    if (!array) return {};
    JsonNode node = JsonNode::Array();
    for (size_t i = 0; i < array->Count(); ++i) node.items.push_back(TreeOf(array->At(i), depth + 1));
    return node;
}

}  // namespace

Variant FromTree(const JsonNode& node) {
    using Type = JsonNode::Type;
    if (node.type == Type::Bool) return node.integer != 0;
    if (node.type == Type::Integer && node.integer == int32_t(node.integer)) return int32_t(node.integer);
    if (node.IsNumber()) return node.real;
    if (node.type == Type::Text) return FromUtf8(node.text);
    if (const auto array = node.type == Type::Array ? Create<JSONArray>() : nullptr) {
        for (const JsonNode& item : node.items) array->Add(FromTree(item));
        return array;
    }
    if (const auto object = node.type == Type::Object ? Create<JSONObject>() : nullptr) {
        for (const JsonNode& member : node.items) object->SetMember(FromUtf8(member.key), FromTree(member));
        return object;
    }
    return Variant::Null();
}

JsonNode ToTree(const VARIANT& value) {
    return TreeOf(value, 0);
}

Variant Parse(std::string_view text) {
    try {
        return FromTree(model::ParseJson(text));
    } catch (const model::JsonError&) {
        return {};
    }
}

Ref<IJSONObject> ParseObject(std::string_view text) {
    return Query<IJSONObject>(Parse(text).AsObject());
}

Ref<IJSONArray> ParseArray(std::string_view text) {
    return Query<IJSONArray>(Parse(text).AsObject());
}

}  // namespace json

Ref<IJSONObject> ServiceUtilities::ReadJSONFile(TextView path) {
    Bytes content;
    return SUCCEEDED(ReadFile(path, content)) ? json::ParseObject(AsChars(content)) : nullptr;
}

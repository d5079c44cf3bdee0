/*
 * Carries values between the host's JSON objects and JSON trees or text. Outward, Send and
 * SendObject call each other to walk a value and report each piece to a sink, so ToTree and Print
 * differ only in the sink they pass. Inward, text is parsed to a tree first, and FromTree then
 * completes each child before adding it to its parent. Parse turns a JsonError into an empty
 * Variant, while ToTree and Print let it through.
 */
#include "platform/json/JsonValues.h"

#include "com/Limits.h"
#include "model/runtime/JsonForm.h"
#include "model/runtime/JsonSink.h"
#include "platform/runtime/Files.h"

namespace json {
namespace {

using model::JsonNode;

void Send(const VARIANT& value, model::JsonSink& sink, int depth);

// Only containers are checked. The outermost has depth 0, so kJsonDepth + 1 of them may nest.
void RefuseTooDeep(int depth) {
    if (depth > limits::kJsonDepth) throw model::JsonError("the JSON value is nested too deeply");
}

void SendObject(IUnknown* value, model::JsonSink& sink, int depth) {
    RefuseTooDeep(depth);
    if (const auto array = Query<IJSONArray>(value)) {
        sink.OpenArray();
        for (int32_t i = 0; i < array->GetCount(); ++i) Send(array->GetValue(i), sink, depth + 1);
        return sink.Close();
    }
    const auto object = Query<IJSONObject>(value);
    // The object's own tree goes to the sink whole, as there are no members here to walk.
    if (!object) return sink.Tree(model::ToJsonTree(value));

    sink.OpenObject();
    for (int32_t i = 0; i < object->GetMemberCount(); ++i) {
        BString name;
        Variant member;
        object->GetMemberAt(i, name.Put(), member.Put());
        sink.Key(ToUtf8(name));
        Send(member, sink, depth + 1);
    }
    sink.Close();
}

void Send(const VARIANT& value, model::JsonSink& sink, int depth) {
    if (value.AsObject()) return SendObject(value.object, sink, depth);
    if (value.vt == VT_BOOL) return sink.Bool(value.integer);
    if (value.HoldsInteger()) return sink.Integer(value.integer);
    if (value.HoldsReal()) return sink.Real(value.real);
    if (const auto text = value.AsText()) return sink.Text(ToUtf8(*text));
    const SAFEARRAY* array = value.AsArray();
    if (!array) return sink.Null();
    // Arrays held directly in a VARIANT don't pass through SendObject, so they need their own
    // check.
    RefuseTooDeep(depth);
    sink.OpenArray();
    // Without copying each array inside whole.
    if (array->ElementType() == VT_UI1) {
        // Bytes become plain numbers: 1 and 255 give [1,255].
        for (const uint8_t byte : array->Data()) sink.Integer(byte);
    } else {
        for (const Variant& element : array->Elements()) Send(element, sink, depth + 1);
    }
    sink.Close();
}

}  // namespace

Variant FromTree(const JsonNode& node) {
    using Type = JsonNode::Type;
    if (node.type == Type::Bool) return node.integer != 0;
    // The cast keeps 32 bits, so 2147483648 comes back as -2147483648, differs, and goes on to the
    // next line to become a double.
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
    // Reached for a null node, and also when the host could not create the array or object.
    return Variant::Null();
}

JsonNode ToTree(const VARIANT& value) {
    model::JsonTreeBuilder builder;
    Send(value, builder, 0);
    return builder.TakeRoot();
}

std::string Print(const VARIANT& value, model::JsonLayout layout) {
    model::JsonPrinter printer(layout);
    Send(value, printer, 0);
    return printer.TakeText();
}

Variant Parse(std::string_view text) {
    try {
        return FromTree(model::ParseJson(text));
    } catch (const model::JsonError&) {
        return {};
    }
}

Ref<IJSONObject> ParseObject(std::string_view text) {
    // The parsed Variant is a temporary that lives until the statement ends, by which time the
    // returned Ref holds its own reference.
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

/*
 * Turns values into JSON text on a stream. With no array open, a value is printed and written at
 * once. While an array is open, values become tree nodes in the innermost one, and text goes out
 * when the outermost array has closed. Without a stream, writing text returns E_FAIL.
 */
#include "com/ClassRegistry.h"
#include "com/Limits.h"
#include "com/Stream.h"
#include "platform/json/JsonValues.h"

namespace host {
namespace {

class JsonWriter final : public ComObject<IJSONWriter> {
    HRESULT SetOutputStream(IStream* stream) override {
        m_stream = stream;
        return S_OK;
    }

    HRESULT PutIndented(FlagValue indented) override {
        m_layout = indented ? model::JsonLayout::Indented : model::JsonLayout::Compact;
        return S_OK;
    }

    HRESULT WriteValue(const VARIANT& value) override {
        return Guarded([&] {
            return m_openArrays.empty() ? WriteText(json::Print(value, m_layout))
                                        : Write(json::ToTree(value));
        });
    }

    HRESULT WriteObject(IPropertySet*, IJSONReadable* source) override {
        return source ? WriteValue(Variant(source)) : E_POINTER;
    }

    HRESULT WriteArray(IPropertySet* context, IJSONArraySerialize* source) override {
        if (!source) return E_POINTER;
        // Refused before the push, so the depth of nesting is bounded and the stack of open arrays
        // is left as it was.
        if (m_openArrays.size() >= limits::kJsonDepth) return E_FAIL;
        m_openArrays.push_back(model::JsonNode::Array());
        // The source calls back into this writer, and what it writes lands in the array just
        // pushed.
        const HRESULT result = source->ToJSON(context, this);
        model::JsonNode array = std::move(m_openArrays.back());
        // Popped before the result is looked at, so a failing source leaves no half-filled array
        // open, and Write finds the enclosing array, if there is one, at the back.
        m_openArrays.pop_back();
        return FAILED(result) ? result : Guarded([&] { return Write(std::move(array)); });
    }

    HRESULT Write(model::JsonNode node) {
        if (!m_openArrays.empty()) {
            m_openArrays.back().items.push_back(std::move(node));
            return S_OK;
        }
        return WriteText(model::PrintJson(node, m_layout));
    }

    HRESULT WriteText(std::string_view text) {
        return m_stream ? WriteBytes(m_stream, AsBytes(text)) : E_FAIL;
    }

    Ref<IStream> m_stream;
    model::JsonLayout m_layout = model::JsonLayout::Compact;
    std::vector<model::JsonNode> m_openArrays;
};

const ClassRegistration<JsonWriter, JSONWriter> kRegistration;

}  // namespace
}  // namespace host

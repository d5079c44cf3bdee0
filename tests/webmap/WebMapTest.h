/*
 * Shared ground for the web map tests: fixture text is parsed into JSON objects, run through one
 * converter with one set of options, and the resulting layer or map is handed back for matching.
 * The fixture keeps the outcome of the latest conversion in status, and the free functions build
 * JSON fragments to paste into larger texts.
 */
#pragma once

#include <gmock/gmock.h>

#include "model/core/basics.h"
#include "model/library/webmap.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "model/runtime/JsonForm.h"
#include "platform/json/JsonValues.h"
#include "support/Test.h"

using test::Matches;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// Throws with the text itself, so a typo in a fixture shows up here rather than as a null object
// further on.
inline Ref<IJSONObject> Json(const std::string& text) {
    const auto object = json::ParseObject(text);
    if (!object) throw std::runtime_error("malformed fixture: " + text);
    return object;
}

inline std::vector<std::string> NamesOf(const std::vector<Ref<ILayer>>& layers) {
    std::vector<std::string> names;
    for (const auto& layer : layers) names.push_back(ToUtf8(layer->Name()));
    return names;
}

class WebMapTest : public testing::Test {
protected:
    Ref<ILayer> Layer(const std::string& json) {
        Ref<ILayer> layer;
        status = converter->JSONToLayer(Json(json), options, layer.Put());
        return layer;
    }

    // The map comes back even when the conversion fails, so a test that cares has to look at
    // status, which the next conversion overwrites.
    Ref<IMap> MapOf(const std::string& json) {
        const auto map = Create<Map>();
        status = converter->WebMapToMap(Json(json), options, map);
        return map;
    }

    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (int32_t i = 0; i < converter->GetErrorMessageCount(); ++i)
            messages.push_back(ToUtf8(converter->GetErrorMessage(i)));
        return messages;
    }

    // Affects only conversions made after it, and stays set for the rest of the test.
    void AsDesktop() { options->SetProperty(u"WebMapType", Variant(u"DESKTOP")); }

    const Ref<IJSONConverterCarto> converter = Create<IJSONConverterCarto>(CLSID_JSONConverterCarto);
    const Ref<IPropertySet> options = Create<PropertySet>();
    HRESULT status = S_OK;
};

// The members of a layer that holds one collection, without the braces around them.
inline std::string Collection(const std::string& definition, const std::string& features) {
    return R"("featureCollection": {"layers": [{"layerDefinition": {)" + definition +
           R"(}, "featureSet": {"features": [)" + features + "]}}]}";
}

// Marker(8) gives size 8 and the color [9, 9, 9, 255].
inline std::string Marker(int size, int alpha = 255) {
    return R"({"type": "olvanSMS", "size": )" + std::to_string(size) + R"(, "color": [9, 9, 9, )" +
           std::to_string(alpha) + "]}";
}

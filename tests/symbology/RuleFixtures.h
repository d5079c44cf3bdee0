/*
 * Builds representation rules as JSON text from small nested pieces and runs them through the rule
 * converter. Pattern, stroke and marker attributes go into layers, layers into a rule or a
 * graphic, and graphics into a drawing, each step only joining strings, so malformed input shows
 * up when FromJson reads the whole. The fixture converts such text and keeps the last converted
 * rule in result, from which Mappings reads. Convert must therefore run before Mappings.
 */
#pragma once

#include <gmock/gmock.h>

#include "com/Persistence.h"
#include "model/cim/colors.h"
#include "model/cim/effects.h"
#include "model/cim/representations.h"
#include "model/cim/rule_effects.h"
#include "model/cim/symbols.h"
#include "model/library/representations.h"
#include "model/older/colors.h"
#include "model/older/representations.h"
#include "platform/geometry/Objects.h"
#include "platform/mapping/MappingErrors.h"
#include "support/Test.h"

// Representation rules in their JSON form, and a converter to turn them into CIM symbols.
namespace test::rules {

using std::string;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Passed as the geometry type of ConvertRule, which is told what the rule draws on, since the
// rule's JSON does not say it.
inline constexpr int32_t kPoint = 1, kLine = 3, kPolygon = 4;

inline const string kRed = R"({"$class": "RgbColor", "Red": 255})";
inline const string kNoColor = R"({"$class": "RgbColor", "NullColor": true})";

// The values stand by position, not by name, so their order matters. The text in more goes in
// right after the closing bracket of the values and has to begin with its own comma.
inline string Attributes(const string& className, int id, const string& values, const string& more = "") {
    return R"({"$class": ")" + className + R"(", "ID": )" + std::to_string(id) + R"(, "Values": [)" + values +
           "]" + more + "}";
}

inline string Doubles(const string& items) {
    return R"({"$type": "R8", "$items": [)" + items + "]}";
}

inline string FillLayer(const string& pattern) {
    return R"({"$class": "BasicFillSymbol", "Pattern": )" + pattern + "}";
}

inline string SolidLayer(const string& color = kRed) {
    return FillLayer(Attributes("SolidFillPattern", 1, color));
}

// In the default values the width 1.5 is at index 0 and the colour at index 3, and these are the
// indexes that Override and Mappings count in.
inline string LineLayer(const string& values = "1.5, 0, 0, " + kRed, const string& effects = "") {
    return R"({"$class": "BasicLineSymbol", "Stroke": )" + Attributes("BasicStroke", 2, values) +
           R"(, "Effects": [)" + effects + "]}";
}

// The placement is no positional value but a member beside them, hence its way through the last
// parameter of Attributes.
inline string MarkerLayer(const string& placement, const string& values = "null, null, 8, 0, false") {
    return Attributes("BasicMarkerSymbol", 7, values, R"(, "Placement": )" + placement);
}

inline string Rule(const string& layers, const string& effects = "", const string& overrides = "") {
    return R"({"$class": "RepresentationRule", "Layers": [)" + layers + R"(], "Effects": [)" + effects +
           R"(], "FieldOverrides": [)" + overrides + "]}";
}

// Points at its attributes by the reference name pattern, so the JSON that this goes into must
// give that name to an object.
inline string Override(const string& field, int index) {
    return R"({"$class": "FieldOverride", "FieldName": ")" + field + R"(", "AttributeIndex": )" +
           std::to_string(index) + R"(, "Attributes": {"$ref": "pattern"}})";
}

// The layers are wrapped in a whole rule, without effects or overrides, because a graphic holds a
// rule and not bare layers.
inline string Graphic(const string& geometry, const string& layers) {
    return R"({"$class": "RepresentationGraphic", "Geometry": )" + geometry + R"(, "Rule": )" + Rule(layers) +
           "}";
}

inline string Drawing(const string& graphics) {
    return R"({"$class": "RepresentationMarker", "Graphics": [)" + graphics + "]}";
}

class RepresentationRules : public testing::Test {
protected:
    // Takes and drops the messages that earlier tests left behind, as they are shared by the
    // process and would be counted as this test's.
    RepresentationRules() { Reports(); }

    // Overwrites result, so Mappings speaks of the latest conversion only.
    Ref<ICIMMultiLayerSymbol> Convert(IUnknown* rule, int32_t geometryType) {
        EXPECT_EQ(converter->ConvertRule(rule, geometryType, u"Roads", result.Put()), S_OK);
        return Query<ICIMMultiLayerSymbol>(result->Symbol()->Symbol());
    }

    Ref<ICIMMultiLayerSymbol> Convert(const string& rule, int32_t geometryType = kLine) {
        return Convert(FromJson(rule), geometryType);
    }

    Ref<ICIMVectorMarker> ConvertDrawing(const string& graphics) {
        const auto marker = Create<CIMVectorMarker>();
        EXPECT_EQ(converter->ConvertRepresentationMarker(FromJson<IRepresentationMarker>(Drawing(graphics)),
                                                         marker),
                  S_OK);
        return marker;
    }

    // As in "0 Width, 3 Color", for one set of attributes.
    string Mappings(int32_t id) const {
        std::vector<String> entries;
        for (const auto& mapping : Query<IAttributeMappings>(result)->Mappings()) {
            if (mapping->AttributesID() != id) continue;
            entries.push_back(FromUtf8(std::to_string(mapping->AttributeIndex())) + u' ' +
                              mapping->PropertyName());
        }
        return ToUtf8(Join(entries, u", "));
    }

    // Taking the messages also removes them, so a second call returns just what was reported since
    // the first.
    static std::vector<string> Reports() {
        std::vector<string> texts;
        for (const auto& message : MappingErrorUtil::TakeErrorMessages())
            texts.push_back(ToUtf8(message.text));
        return texts;
    }

    Ref<IRepresentationRuleConverter> converter =
        Create<IRepresentationRuleConverter>(CLSID_RepresentationRuleConverter);
    Ref<IMERepresentationRule> result;
};

}  // namespace test::rules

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

namespace {

using namespace test;
using std::string;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr int32_t kPoint = 1, kLine = 3, kPolygon = 4;

const string kRed = R"({"$class": "RgbColor", "Red": 255})";
const string kNoColor = R"({"$class": "RgbColor", "NullColor": true})";

string Attributes(const string& className, int id, const string& values, const string& more = "") {
    return R"({"$class": ")" + className + R"(", "ID": )" + std::to_string(id) + R"(, "Values": [)" + values +
           "]" + more + "}";
}

string Doubles(const string& items) {
    return R"({"$type": "R8", "$items": [)" + items + "]}";
}

string FillLayer(const string& pattern) {
    return R"({"$class": "BasicFillSymbol", "Pattern": )" + pattern + "}";
}

string SolidLayer(const string& color = kRed) {
    return FillLayer(Attributes("SolidFillPattern", 1, color));
}

string LineLayer(const string& values = "1.5, 0, 0, " + kRed, const string& effects = "") {
    return R"({"$class": "BasicLineSymbol", "Stroke": )" + Attributes("BasicStroke", 2, values) +
           R"(, "Effects": [)" + effects + "]}";
}

string MarkerLayer(const string& placement, const string& values = "null, null, 8, 0, false") {
    return Attributes("BasicMarkerSymbol", 7, values, R"(, "Placement": )" + placement);
}

string Rule(const string& layers, const string& effects = "", const string& overrides = "") {
    return R"({"$class": "RepresentationRule", "Layers": [)" + layers + R"(], "Effects": [)" + effects +
           R"(], "FieldOverrides": [)" + overrides + "]}";
}

string Override(const string& field, int index) {
    return R"({"$class": "FieldOverride", "FieldName": ")" + field + R"(", "AttributeIndex": )" +
           std::to_string(index) + R"(, "Attributes": {"$ref": "pattern"}})";
}

string Graphic(const string& geometry, const string& layers) {
    return R"({"$class": "RepresentationGraphic", "Geometry": )" + geometry + R"(, "Rule": )" + Rule(layers) +
           "}";
}

string Drawing(const string& graphics) {
    return R"({"$class": "RepresentationMarker", "Graphics": [)" + graphics + "]}";
}

class RepresentationRules : public testing::Test {
protected:
    RepresentationRules() { Reports(); }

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

TEST_F(RepresentationRules, WalksLayersEffectsAndOverrides) {
    const string hatch = Attributes("HatchFillPattern", 7, kRed + ", 0.5, 90, 4, 2", R"(, "$id": "pattern")");
    const string dashes = Attributes("GeometricEffectDashes", 3, Doubles("5, 0, 3") + ", 2, 2.5, 1");
    const auto symbol = Convert(
        Rule(FillLayer(hatch) + ", " + LineLayer("1.5, 2, 0, " + kRed, dashes),
             Attributes("GeometricEffectBuffer", 4, "-2"), Override("F", 9) + ", " + Override("WIDTH", 1)),
        kPolygon);

    EXPECT_TRUE(Matches(symbol, R"({"$class": "CIMPolygonSymbol",
        "Effects": [{"$class": "CIMGeometricEffectBuffer", "Size": -2, "PrimitiveName": "4.0"}],
        "SymbolLayers": [
            {"$class": "CIMSolidStroke", "PrimitiveName": "2.0", "Width": 1.5, "CapStyle": 2, "JoinStyle": 2,
             "Locked": null, "Enable": true, "Color": {"Red": 255},
             "Effects": [{"DashTemplate": [5, 0.01, 3, 5, 0.01, 3], "LineDashEnding": 3, "SecondEnding": 1,
                          "OffsetAlongLine": -2.5, "CustomEndingOffset": 1}]},
            {"$class": "CIMHatchFill", "PrimitiveName": "7.0", "OffsetX": 2, "OffsetY": 0, "Separation": 4,
             "LineSymbol": {"SymbolLayers": [{"PrimitiveName": "7.1", "Width": 0.5, "CapStyle": 0, "Enable": true}]}}]})"));
    EXPECT_TRUE(Matches(result, R"({"Name": "Roads",
        "Overrides": [{"FieldName": "WIDTH", "Override": {"PrimitiveName": "7.1", "PropertyName": "Width"}}]})"));
    EXPECT_EQ(result->Override(0)->ClassInterface(), ICIMStroke::kIID);
    EXPECT_EQ(Mappings(7), "2 Rotation, 3 Separation, 4 OffsetX, 1 Width, 0 Color");
    EXPECT_EQ(Mappings(2), "0 Width, 1 CapStyle, 2 JoinStyle, 3 Color");
    EXPECT_THAT(Reports(), ElementsAre("Unable to convert override for field [F]"));
}

TEST_F(RepresentationRules, RefusesOtherGeometryTypesAndArguments) {
    const auto rule = FromJson(Rule(""));
    EXPECT_EQ(converter->ConvertRule(rule, kLine, u"", nullptr), E_POINTER);
    EXPECT_EQ(converter->ConvertRule(FromJson(kRed), kLine, u"", result.Put()), E_INVALIDARG);
    EXPECT_THAT(Reports(), IsEmpty());
    for (const int32_t type : {0, 5, -1}) {
        EXPECT_EQ(converter->ConvertRule(rule, type, u"", result.Put()), E_INVALIDARG);
        EXPECT_FALSE(result);
        EXPECT_THAT(Reports(), ElementsAre(HasSubstr("Unsupported geometry type")));
    }
    EXPECT_TRUE(Matches(Convert(rule, 2), R"({"$class": "CIMPointSymbol", "RotateWithTransform": 1})"));
}

TEST_F(RepresentationRules, ReportsWhatItLeavesOutAndGoesOn) {
    const string layers = "null, " + kRed + ", " + FillLayer(Attributes("BasicStroke", 1, "")) +
                          R"(, {"$class": "BasicLineSymbol"}, {"$class": "BasicMarkerSymbol"}, )" +
                          LineLayer("1, 7, 7, 12345", Attributes("GeometricEffectCut", 5, ""));
    const string effects = Attributes("GeometricEffectBuffer", 3, "") + ", " +
                           Attributes("BasicStroke", 4, "") + ", " + Attributes("GeometricEffectCut", 6, "") +
                           ", " + Attributes("GeometricEffectDashes", 8, "4");
    const ClassOverride noBuffer(CLSID_CIMGeometricEffectBuffer), noCut(CLSID_CIMGeometricEffectCut);

    EXPECT_TRUE(Matches(Convert(Rule(layers, effects)), R"({"Effects": null,
        "SymbolLayers": [{"CapStyle": 1, "JoinStyle": 1, "Color": {"Red": 0, "Alpha": 100}}]})"));
    const string note = "Layer contains representation rule which uses custom marker placements";
    EXPECT_THAT(Reports(), ElementsAre(HasSubstr("custom geometric effects"),
                                       "Global Effects:GeometricEffectBuffer ,GeometricEffectCut " + note,
                                       "Local Effects:GeometricEffectCut " + note, HasSubstr("BasicMarker"),
                                       HasSubstr("BasicLine"), HasSubstr("BasicFill"),
                                       HasSubstr("Unsupported 9.x"), HasSubstr("IPersist")));
}

TEST_F(RepresentationRules, Effects) {
    const struct {
        string kind, values, pattern;
    } cases[] = {
        {"AddControlPoints", "-10", R"("AngleTolerance": 0)"},
        {"Buffer", "-2", R"("Size": 2)"},
        {"Cut", "-1, 5, true", R"("BeginCut": 0, "EndCut": 5, "Invert": true)"},
        {"Dashes", Doubles("") + ", 4",
         R"("DashTemplate": [10, 10], "LineDashEnding": 4, "SecondEnding": 2)"},
        {"Donut", "3, true, 3", R"("Width": 3, "Option": 1, "Method": 4)"},
        {"EnclosingPolygon", "2", R"("Method": 2)"},
        {"Move", R"("7", -1.5)", R"("XOffset": 0, "YOffset": -1.5)"},
        {"Offset", "1, 2, 9, 1", R"("Offset": 1, "Method": 2, "Option": 1)"},
        {"Reverse", "1", R"("Reverse": true)"},
        {"Rotate", "400", R"("Angle": 400)"},
        {"Scale", "2, 3", R"("XScaleFactor": 2, "YScaleFactor": 3)"},
        {"TaperedPolygon", "1, 2, -3", R"("FromWidth": 1, "ToWidth": 2, "Length": 0)"},
        {"Wave", "-4, -1, 3, -7", R"("Period": 4, "Amplitude": 1, "Seed": 7)"},
        {"Wave", "1, 1, 2, -7", R"("Seed": -7)"},
        {"Wave", "1, 1, 3, -2147483648", R"("Seed": 0)"},
        {"Radial", "30, 5", R"("Angle": 30, "Length": 5)"},
        {"RegularPolygon", "4, 2, 45", R"("Radius": 4, "Edges": 1, "Angle": 45)"},
        {"Arrow", "1, 6", R"("Type": 1, "Width": 6)"},
        {"Jog", "1, 2, 3", R"("Length": 1, "Angle": 2, "Position": 3)"},
        {"Extension", "1, 2, 3", R"("Origin": 1, "Deflection": 2, "Length": 3)"},
        {"OffsetTangent", "1, 2", R"("Method": 1, "Offset": 2)"},
        {"Suppress", "true, false", R"("Suppress": true, "Invert": false)"},
    };
    for (const auto& [kind, values, pattern] : cases) {
        EXPECT_TRUE(
            Matches(Convert(Rule("", Attributes("GeometricEffect" + kind, 1, values))),
                    R"({"Effects": [{"$class": "CIMGeometricEffect)" + kind + "\", " + pattern + "}]}"));
    }
}

TEST_F(RepresentationRules, Placements) {
    const struct {
        string kind, values, pattern, mappings;
    } cases[] = {
        {"AlongLine", "-4.0, 7, 0, true, 3, 2",
         R"("PlacementTemplate": [-4], "Endings": 3, "ControlPointPlacement": 3, "OffsetAlongLine": -3)",
         "3 AngleToLine, 1 Endings, 0 PlacementTemplate, 2 ControlPointPlacement, 4 OffsetAlongLine, "
         "5 CustomEndingOffset"},
        {"AlongLineRandomSize", "-4.0, 1, 0, 2, true, 9, 3, 1",
         R"("PlacementTemplate": [4], "Endings": 2, "OffsetAlongLine": 3, "Seed": 9, "AngleToLine": null)",
         "0 PlacementTemplate, 1 Endings, 2 ControlPointPlacement, 6 OffsetAlongLine, 7 CustomEndingOffset, "
         "3 Randomization, 5 Seed"},
        {"AlongLineVariableSize", Doubles("3, 0") + ", 4, 0, -5, 2, 1, 1, 6, 9",
         R"("PlacementTemplate": [3, 0], "ControlPointPlacement": 3, "MinZoom": 0, "NumberOfSizes": 2)",
         "0 PlacementTemplate, 1 Endings, 2 ControlPointPlacement, 3 MinZoom, 4 MaxZoom, 5 NumberOfSizes, "
         "7 MaxRandomOffset, 6 VariationMethod, 8 Seed"},
        {"AtExtremities", "2, 3, true",
         R"("ExtremityPlacement": 2, "OffsetAlongLine": 3, "AngleToLine": true)",
         "2 AngleToLine, 0 ExtremityPlacement, 1 OffsetAlongLine"},
        {"AtRatioPositions", "1, 2, 3, false, true",
         R"("PositionArray": [0], "EndPosition": 3, "FlipFirst": true)",
         "5 AngleToLine, 1 BeginPosition, 2 EndPosition, 4 FlipFirst, 0 PositionArray"},
        {"InsidePolygon", "-10, -10, 30, true, 1, 2, -1",
         R"("StepX": 10, "StepY": -10, "Clipping": 3, "GridKind": 0)",
         "0 StepX, 1 StepY, 2 GridAngle, 3 ShiftOddRows, 4 OffsetX, 5 OffsetY, 6 Clipping"},
        {"InsidePolygonRandom", "-10, 5, 2, 9",
         R"("StepX": -10, "Seed": 9, "GridKind": 1, "Randomness": 100)",
         "0 StepX, 1 StepY, 2 Clipping, 3 Seed"},
        {"OnLine", "5, 2, true", R"("StartPointOffset": 5, "RelativeTo": 2)",
         "2 AngleToLine, 0 StartPointOffset, 1 RelativeTo"},
        {"OnVertices", "true, false, true", R"("PlaceOnEndPoints": true, "PlaceOnControlPoints": false)",
         "3 AngleToLine, 0 PlaceOnEndPoints, 1 PlaceOnControlPoints, 2 PlaceOnRegularVertices"},
        {"PolygonCenter", "1, 2, 0, 2", R"("OffsetY": 2, "Method": 2, "ClipAtBoundary": true)",
         "0 OffsetX, 1 OffsetY, 2 Method, 3 ClipAtBoundary"},
    };
    for (const auto& [kind, values, pattern, mappings] : cases) {
        EXPECT_TRUE(
            Matches(Convert(Rule(MarkerLayer(Attributes("MarkerPlacement" + kind, 8, values)))),
                    R"({"SymbolLayers": [{"Placement": {"PrimitiveName": "8.1", )" + pattern + "}}]}"));
        EXPECT_EQ(Mappings(8), mappings);
    }

    const string tooMany = Attributes("MarkerPlacementAtRatioPositions", 8, "2000000000");
    EXPECT_TRUE(Matches(Convert(Rule(MarkerLayer(tooMany))), R"({"SymbolLayers": [{"Placement": null}]})"));
}

TEST_F(RepresentationRules, AMarkerOnAPointTakesThePlacementAsOffsets) {
    const string layer =
        MarkerLayer(Attributes("MarkerPlacementOnPoint", 8, "1, 2"), "null, 99, -3, 400, true");
    EXPECT_TRUE(Matches(Convert(Rule(layer), kPoint), R"({"SymbolLayers": [
        {"Placement": null, "OffsetX": 1, "OffsetY": 2, "Size": 0, "Rotation": 400, "RotateClockwise": true}]})"));
    EXPECT_TRUE(Matches(Query<IAttributeMappings>(result)->Mapping(0),
                        R"({"AttributesID": 8, "PrimitiveName": "7.0", "PropertyName": "OffsetX"})"));
}

TEST_F(RepresentationRules, GradientsMatchHuesAndRefuseAnOverriddenAlgorithm) {
    const string colors =
        R"({"$class": "RgbColor", "Blue": 255}, {"$class": "GrayColor", "Level": 128, "Transparency": 51})";
    const auto gradient = [&](const string& algorithm) {
        return FillLayer(Attributes("GradientFillPattern", 7, colors + ", 2, 5, 75, " + algorithm + ", 30",
                                    R"(, "$id": "pattern")"));
    };
    EXPECT_TRUE(Matches(Convert(Rule(gradient("0"), "", Override("A", 5)), kPolygon), R"({"SymbolLayers": [
        {"GradientMethod": 2, "Interval": 5, "GradientSize": 75, "Angle": 30,
         "ColorRamp": {"PrimitiveName": "7.1", "OptionA": 4, "FromColor": {"Hue": 240, "Saturation": 0, "Alpha": 20},
                       "ToColor": {"Hue": 240, "Saturation": 100}}}]})"));
    EXPECT_THAT(Reports(), ElementsAre(HasSubstr("Overriding the algorithm")));

    EXPECT_TRUE(Matches(Convert(Rule(gradient("1"))), R"({"SymbolLayers": [
        {"ColorRamp": {"$class": "CIMLinearColorRamp", "ToColor": {"$class": "CIMLABColor"}}}]})"));
    EXPECT_TRUE(Matches(Convert(Rule(gradient("5"))), R"({"SymbolLayers": null})"));
    EXPECT_THAT(Reports(), ElementsAre(HasSubstr("BasicFill")));
}

TEST_F(RepresentationRules, HueMatchingLeavesItsArgumentsAlone) {
    const auto grey = FromJson<IHSVColor>(R"({"$class": "HsvColor", "Hue": 10, "Value": 50})");
    const auto cimBlue = FromJson<ICIMColor>(R"({"$class": "CIMHSVColor", "Hue": 240.7, "Saturation": 100})");
    const auto cimGrey = FromJson<ICIMColor>(R"({"$class": "CIMHSVColor", "Hue": 99, "Value": 50})");

    Ref<ICIMColor> converted, adjusted;
    ASSERT_EQ(converter->MatchHuesColorFirst(grey, cimBlue, converted.Put(), adjusted.Put()), S_OK);
    EXPECT_TRUE(Matches(converted, R"({"Hue": 240})"));
    EXPECT_FALSE(adjusted);
    EXPECT_EQ(grey->Hue(), 10);

    Ref<ICIMContinuousColorRamp> ramp;
    ASSERT_EQ(converter->ConvertColorRamp(0, cimGrey, FromJson(kRed), ramp.Put()), S_OK);
    EXPECT_TRUE(Matches(ramp, R"({"PrimitiveName": null, "FromColor": {"Hue": 0, "Value": 50},
                                  "ToColor": {"Hue": 0, "Saturation": 100}})"));
    EXPECT_TRUE(Matches(cimGrey, R"({"Hue": 99})"));
    EXPECT_EQ(converter->ConvertColorRamp(0, nullptr, nullptr, ramp.Put()), E_INVALIDARG);
}

TEST_F(RepresentationRules, SmallOperationsTellTheirFailures) {
    int32_t value = 0;
    EXPECT_EQ(converter->ConvertJoinStyle(3, &value), E_FAIL);
    EXPECT_EQ(converter->ConvertCapStyle(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(converter->ConvertEndings(0, nullptr), E_POINTER);
    EXPECT_EQ(converter->ConvertLineDashEnding(-1), 1);
    EXPECT_EQ(converter->ConvertEndingsToExtremity(4, false), 1);
    EXPECT_EQ(converter->ConvertTemplate(Variant(2.0), Ref<IDoubleArray>().Put()), E_INVALIDARG);

    const ClassOverride noColorConverter(CLSID_ColorConverter);
    EXPECT_EQ(converter->ConvertColor(FromJson(kRed), Ref<ICIMColor>().Put()), E_UNEXPECTED);
}

TEST_F(RepresentationRules, AMarkerDrawingIsFramedAndMergedWithoutChangingIt) {
    const string box = R"({"$class": "Polygon", "$id": "box", "Coordinates": [0,0, 0,4, 10,4, 10,0, 0,0]})";
    const string drawing =
        Drawing(Graphic(box, SolidLayer()) + ", " + Graphic(R"({"$ref": "box"})", LineLayer()));
    const string json = Rule(MarkerLayer(Attributes("MarkerPlacementAtRatioPositions", 8, "3, 0, 0, true"),
                                         "null, " + drawing + ", 12, 270, false"));
    const auto rule = FromJson(json);

    const auto symbol = Convert(rule, kLine);
    EXPECT_TRUE(Matches(
        symbol,
        R"({"SymbolLayers": [{"$class": "CIMVectorMarker", "Enable": true, "Locked": null, "Rotation": 90,
        "Frame": {"XMin": 0, "YMin": -3, "XMax": 10, "YMax": 7}, "AnchorPoint": {"X": -0.5, "Y": -0.2},
        "Placement": {"PositionArray": [0, 0.5, 1]}, "FrameOption": true,
        "MarkerGraphics": [{"Symbol": {"SymbolLayers": [
            {"$class": "CIMSolidStroke", "Enable": true, "Locked": null, "PrimitiveName": null},
            {"$class": "CIMSolidFill", "Enable": true, "Locked": null}]}}]}]})"));
    EXPECT_EQ(Mappings(2), "");
    EXPECT_TRUE(AreEqualObjects(Convert(rule, kLine), symbol));
    EXPECT_TRUE(AreEqualObjects(rule, FromJson(json)));
}

TEST_F(RepresentationRules, AGraphicThatCannotBeBuiltLeavesTheOthers) {
    const string envelope = R"({"$class": "Envelope", "XMin": 0, "YMin": 0, "XMax": 2, "YMax": 2})";
    const string box = R"({"$class": "Polygon", "Coordinates": [0,0, 0,4, 10,4, 10,0, 0,0]})";
    const auto marker = ConvertDrawing(Graphic(envelope, SolidLayer()) + ", " + Graphic(box, SolidLayer()));
    EXPECT_TRUE(Matches(marker, R"({"MarkerGraphics": [{"Geometry": {"$class": "Polygon"},
        "Symbol": {"SymbolLayers": [{"$class": "CIMSolidFill"}]}}]})"));
    EXPECT_THAT(Reports(), ElementsAre(testing::HasSubstr("geometry")));
}

TEST_F(RepresentationRules, GraphicsThatDrawNothingAreDropped) {
    const string point = R"({"$class": "Point", "X": 3, "Y": 3})";
    const string nothing = SolidLayer(kNoColor) + ", " + LineLayer("0, 0, 0, " + kRed) + ", " +
                           MarkerLayer("null", "null, null, 0");
    EXPECT_TRUE(Matches(ConvertDrawing(Graphic(point, nothing)),
                        R"({"MarkerGraphics": null, "AnchorPoint": {"X": 0, "Y": 0}})"));
    EXPECT_TRUE(ConvertDrawing("")->Frame()->IsEmpty());
}

TEST_F(RepresentationRules, OnlyPolygonsThatFillRulesDisagreeOnAreSplit) {
    const string outer = "0,0, 0,9, 9,9, 9,0, 0,0, ";
    const struct {
        string commands, coordinates;
        int32_t graphics;
        double filledArea;
    } cases[] = {
        {"MLLLL", "0,0, 9,0, 9,9, 0,9, 0,0", 1, -81},
        {"MLLLLMLLLL", outer + "3,3, 6,3, 6,6, 3,6, 3,3", 1, 72},
        {"MLLLLMLLLL", outer + "3,3, 3,6, 6,6, 6,3, 3,3", 2, 72},
        {"MLLLL", "0,0, 4,4, 4,0, 0,4, 0,0", 2, 8},
    };
    for (const auto& [commands, coordinates, count, filledArea] : cases) {
        SCOPED_TRACE(coordinates);
        const string polygon = R"({"$class": "Polygon", "Commands": ")" + commands +
                               R"(", "Coordinates": [)" + coordinates + "]}";
        const auto graphics =
            ConvertDrawing(Graphic(polygon, SolidLayer() + ", " + LineLayer()))->MarkerGraphics();
        ASSERT_EQ(graphics->Count(), count);
        EXPECT_DOUBLE_EQ(geometry::Area(geometry::PathOf(graphics->Item(0)->Geometry())), filledArea);
        if (count == 1) continue;
        EXPECT_TRUE(
            Matches(graphics->Item(0)->Symbol(), R"({"SymbolLayers": [{"$class": "CIMSolidFill"}]})"));
        EXPECT_TRUE(
            Matches(graphics->Item(1)->Symbol(), R"({"SymbolLayers": [{"$class": "CIMSolidStroke"}]})"));
        EXPECT_TRUE(AreEqualObjects(graphics->Item(1)->Geometry(), FromJson(polygon)));
    }
}

TEST_F(RepresentationRules, EachConverterStartsTheDumpAnewAndAddsEveryRule) {
    const Folder folder;
    const TextView key = u"Software\\OLVAN\\Tovim\\ServerAnalyze";
    const Setting dump(key, u"DumpXML", 1), path(key, u"DumpPath", folder.Path(u"rules.txt"));
    const auto dumped = [&] { return ReadText(folder.Path(u"rules.txt")); };

    converter = Create<IRepresentationRuleConverter>(CLSID_RepresentationRuleConverter);
    Convert(Rule(SolidLayer()));
    Convert(Rule(LineLayer()));
    EXPECT_TRUE(
        dumped().starts_with("IMERepresentationRule::Name = \"Roads\", IMERepresentationRule::Symbol = \n<"));
    EXPECT_THAT(dumped(), testing::AllOf(HasSubstr("CIMSolidFill"), HasSubstr("CIMSolidStroke")));

    converter = Create<IRepresentationRuleConverter>(CLSID_RepresentationRuleConverter);
    EXPECT_EQ(dumped(), "");
    Convert(Rule(LineLayer()));
    EXPECT_THAT(dumped(),
                testing::AllOf(testing::Not(HasSubstr("CIMSolidFill")), HasSubstr("CIMSolidStroke")));
}

}  // namespace

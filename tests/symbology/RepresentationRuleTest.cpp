/*
 * Checks the conversion of representation rules: layers, effects, marker placements, gradients and
 * field overrides. The fixture's Convert runs a rule through the shared converter and leaves the
 * converted rule in result, which the checks on overrides and mappings then read. Attribute values
 * are positional, so a pattern is understood by counting through the list of values. A primitive
 * name joins the ID of the attributes with a running part, as in 7.0 for a hatch and 7.1 for the
 * stroke of its lines. Parts that cannot be converted are mostly left out and reported, which
 * Reports makes visible in order.
 */
#include "symbology/RuleFixtures.h"

namespace {

using namespace test;
using namespace test::rules;

// Follows one rule through the whole conversion. The source lists the fill before the line, but
// the result has the stroke first, since the layer order is reversed.
TEST_F(RepresentationRules, WalksLayersEffectsAndOverrides) {
    const string hatch = Attributes("HatchFillPattern", 7, kRed + ", 0.5, 90, 4, 2", R"(, "$id": "pattern")");
    // The dash template 5, 0, 3 has an odd count, so it is repeated to make pairs, and its zero
    // becomes 0.01. The offset along the line changes sign, from 2.5 to -2.5.
    const string dashes = Attributes("GeometricEffectDashes", 3, Doubles("5, 0, 3") + ", 2, 2.5, 1");
    // An override points at a value by its index. Index 1 of the hatch is the line width; index 9
    // lies beyond its five values and cannot be converted.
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
    // The overridden width belongs to the stroke inside the hatch, so the class must be that of
    // the stroke and not of the fill.
    EXPECT_EQ(result->Override(0)->ClassInterface(), ICIMStroke::kIID);
    // Each entry pairs the index of a source value with the property it ends up in. The entries
    // stand in the order in which they were recorded, not sorted by index, and the comparison is
    // exact.
    EXPECT_EQ(Mappings(7), "2 Rotation, 3 Separation, 4 OffsetX, 1 Width, 0 Color");
    EXPECT_EQ(Mappings(2), "0 Width, 1 CapStyle, 2 JoinStyle, 3 Color");
    EXPECT_THAT(Reports(), ElementsAre("Unable to convert override for field [F]"));
}

// A missing result pointer and an object that is no rule are refused without a report; an
// unsupported geometry type is refused with one.
TEST_F(RepresentationRules, RefusesOtherGeometryTypesAndArguments) {
    const auto rule = FromJson(Rule(""));
    EXPECT_EQ(converter->ConvertRule(rule, kLine, u"", nullptr), E_POINTER);
    EXPECT_EQ(converter->ConvertRule(FromJson(kRed), kLine, u"", result.Put()), E_INVALIDARG);
    EXPECT_THAT(Reports(), IsEmpty());
    for (const int32_t type : {0, 5, -1}) {
        EXPECT_EQ(converter->ConvertRule(rule, type, u"", result.Put()), E_INVALIDARG);
        EXPECT_FALSE(result);
        // Exactly one report is expected on each turn, so those of earlier turns must not linger.
        EXPECT_THAT(Reports(), ElementsAre(HasSubstr("Unsupported geometry type")));
    }
    EXPECT_TRUE(Matches(Convert(rule, 2), R"({"$class": "CIMPointSymbol", "RotateWithTransform": 1})"));
}

TEST_F(RepresentationRules, ReportsWhatItLeavesOutAndGoesOn) {
    // Only the last of these layers can be converted. The others are null, a colour, a fill with a
    // stroke for its pattern, a line without a stroke and a marker layer without a marker.
    const string layers = "null, " + kRed + ", " + FillLayer(Attributes("BasicStroke", 1, "")) +
                          R"(, {"$class": "BasicLineSymbol"}, {"$class": "BasicMarkerSymbol"}, )" +
                          LineLayer("1, 7, 7, 12345", Attributes("GeometricEffectCut", 5, ""));
    const string effects = Attributes("GeometricEffectBuffer", 3, "") + ", " +
                           Attributes("BasicStroke", 4, "") + ", " + Attributes("GeometricEffectCut", 6, "") +
                           ", " + Attributes("GeometricEffectDashes", 8, "4");
    // With these two classes overridden, the effects that need them are dropped and named in the
    // reports.
    const ClassOverride noBuffer(CLSID_CIMGeometricEffectBuffer), noCut(CLSID_CIMGeometricEffectCut);

    // None of the four global effects survives. In the remaining stroke the unknown cap and join
    // styles 7 become 1, and a value that is no colour becomes opaque black.
    EXPECT_TRUE(Matches(Convert(Rule(layers, effects)), R"({"Effects": null,
        "SymbolLayers": [{"CapStyle": 1, "JoinStyle": 1, "Color": {"Red": 0, "Alpha": 100}}]})"));
    const string note = "Layer contains representation rule which uses custom marker placements";
    // Effects are reported first. The layers follow from last to first, because they are converted
    // in reverse: marker, line and then fill.
    EXPECT_THAT(Reports(), ElementsAre(HasSubstr("custom geometric effects"),
                                       "Global Effects:GeometricEffectBuffer ,GeometricEffectCut " + note,
                                       "Local Effects:GeometricEffectCut " + note, HasSubstr("BasicMarker"),
                                       HasSubstr("BasicLine"), HasSubstr("BasicFill"),
                                       HasSubstr("Unsupported 9.x"), HasSubstr("IPersist")));
}

// Shows how each effect reads its values and what becomes of those out of range.
TEST_F(RepresentationRules, Effects) {
    // The kind completes the class name on both sides. Negative values are cut to 0 for some
    // properties (AddControlPoints, Cut, the length of TaperedPolygon) and lose their sign for
    // others (Buffer, Wave), whereas the buffer of the polygon rule above keeps its -2. An empty
    // dash template becomes 10, 10, and a text where a number belongs counts as 0. A wave's seed
    // loses its sign with waveform 3 but not with 2, and -2147483648 becomes 0, as it has no
    // positive counterpart in 32 bits.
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
    // The rule has no layers, so the effects stand on the symbol itself.
    for (const auto& [kind, values, pattern] : cases) {
        EXPECT_TRUE(
            Matches(Convert(Rule("", Attributes("GeometricEffect" + kind, 1, values))),
                    R"({"Effects": [{"$class": "CIMGeometricEffect)" + kind + "\", " + pattern + "}]}"));
    }
}

TEST_F(RepresentationRules, Placements) {
    // Similar values are treated differently by kind, so take none of these rules over from one
    // placement to another. A step of -10 becomes 10 for StepX inside a polygon but stays for
    // StepY and for the random placement. A single template value of -4 stays for AlongLine and
    // becomes 4 for AlongLineRandomSize. The offset 3 along the line turns into -3 for the former
    // and stays 3 for the latter. AtRatioPositions maps index 5 although just five values are
    // given.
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
        // Overrides find their property through these mappings, so a change in value order must
        // show up here.
        EXPECT_EQ(Mappings(8), mappings);
    }

    // A count of two billion must not lead to an array of that length; the placement is dropped
    // and the marker layer stays.
    const string tooMany = Attributes("MarkerPlacementAtRatioPositions", 8, "2000000000");
    EXPECT_TRUE(Matches(Convert(Rule(MarkerLayer(tooMany))), R"({"SymbolLayers": [{"Placement": null}]})"));
}

// On a point there is nothing to place along, so the two placement values become the marker's
// offsets. The size -3 is raised to 0, while the rotation 400 is not reduced.
TEST_F(RepresentationRules, AMarkerOnAPointTakesThePlacementAsOffsets) {
    const string layer =
        MarkerLayer(Attributes("MarkerPlacementOnPoint", 8, "1, 2"), "null, 99, -3, 400, true");
    EXPECT_TRUE(Matches(Convert(Rule(layer), kPoint), R"({"SymbolLayers": [
        {"Placement": null, "OffsetX": 1, "OffsetY": 2, "Size": 0, "Rotation": 400, "RotateClockwise": true}]})"));
    // The mapping keeps the ID of the placement, 8, but names the marker, 7.0. An override of the
    // placement's value thus reaches the property that now holds it.
    EXPECT_TRUE(Matches(Query<IAttributeMappings>(result)->Mapping(0),
                        R"({"AttributesID": 8, "PrimitiveName": "7.0", "PropertyName": "OffsetX"})"));
}

TEST_F(RepresentationRules, GradientsMatchHuesAndRefuseAnOverriddenAlgorithm) {
    // The values are two colours, method, interval, size, algorithm and angle, which puts the
    // algorithm at index 5.
    const string colors =
        R"({"$class": "RgbColor", "Blue": 255}, {"$class": "GrayColor", "Level": 128, "Transparency": 51})";
    const auto gradient = [&](const string& algorithm) {
        return FillLayer(Attributes("GradientFillPattern", 7, colors + ", 2, 5, 75, " + algorithm + ", 30",
                                    R"(, "$id": "pattern")"));
    };
    // The ends of the ramp are exchanged: grey, the second colour, becomes FromColor. Grey has no
    // hue of its own and takes 240 from blue, so that the ramp does not pass through other hues.
    // The transparency 51 of 255 is 20 percent and appears as alpha 20. The algorithm decides the
    // class of the ramp, so an override of it is refused.
    EXPECT_TRUE(Matches(Convert(Rule(gradient("0"), "", Override("A", 5)), kPolygon), R"({"SymbolLayers": [
        {"GradientMethod": 2, "Interval": 5, "GradientSize": 75, "Angle": 30,
         "ColorRamp": {"PrimitiveName": "7.1", "OptionA": 4, "FromColor": {"Hue": 240, "Saturation": 0, "Alpha": 20},
                       "ToColor": {"Hue": 240, "Saturation": 100}}}]})"));
    EXPECT_THAT(Reports(), ElementsAre(HasSubstr("Overriding the algorithm")));

    EXPECT_TRUE(Matches(Convert(Rule(gradient("1"))), R"({"SymbolLayers": [
        {"ColorRamp": {"$class": "CIMLinearColorRamp", "ToColor": {"$class": "CIMLABColor"}}}]})"));
    // An unknown algorithm costs the whole layer, not just the ramp.
    EXPECT_TRUE(Matches(Convert(Rule(gradient("5"))), R"({"SymbolLayers": null})"));
    EXPECT_THAT(Reports(), ElementsAre(HasSubstr("BasicFill")));
}

TEST_F(RepresentationRules, HueMatchingLeavesItsArgumentsAlone) {
    const auto grey = FromJson<IHSVColor>(R"({"$class": "HsvColor", "Hue": 10, "Value": 50})");
    const auto cimBlue = FromJson<ICIMColor>(R"({"$class": "CIMHSVColor", "Hue": 240.7, "Saturation": 100})");
    const auto cimGrey = FromJson<ICIMColor>(R"({"$class": "CIMHSVColor", "Hue": 99, "Value": 50})");

    Ref<ICIMColor> converted, adjusted;
    // Grey takes over the hue of blue in a new colour, with 240.7 cut to 240. The second result
    // stays empty, as blue needs no adjustment.
    ASSERT_EQ(converter->MatchHuesColorFirst(grey, cimBlue, converted.Put(), adjusted.Put()), S_OK);
    EXPECT_TRUE(Matches(converted, R"({"Hue": 240})"));
    EXPECT_FALSE(adjusted);
    EXPECT_EQ(grey->Hue(), 10);

    Ref<ICIMContinuousColorRamp> ramp;
    ASSERT_EQ(converter->ConvertColorRamp(0, cimGrey, FromJson(kRed), ramp.Put()), S_OK);
    EXPECT_TRUE(Matches(ramp, R"({"PrimitiveName": null, "FromColor": {"Hue": 0, "Value": 50},
                                  "ToColor": {"Hue": 0, "Saturation": 100}})"));
    // The ramp used hue 0 for grey, yet the colour passed in still has 99: the adjustment is made
    // on a copy.
    EXPECT_TRUE(Matches(cimGrey, R"({"Hue": 99})"));
    EXPECT_EQ(converter->ConvertColorRamp(0, nullptr, nullptr, ramp.Put()), E_INVALIDARG);
}

TEST_F(RepresentationRules, SmallOperationsTellTheirFailures) {
    int32_t value = 0;
    // The operation itself fails on an unknown join style; the default of 1 seen for a whole
    // stroke comes from its caller.
    EXPECT_EQ(converter->ConvertJoinStyle(3, &value), E_FAIL);
    EXPECT_EQ(converter->ConvertCapStyle(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(converter->ConvertEndings(0, nullptr), E_POINTER);
    EXPECT_EQ(converter->ConvertLineDashEnding(-1), 1);
    EXPECT_EQ(converter->ConvertEndingsToExtremity(4, false), 1);
    // The temporary lives until the end of the statement, so it can take a result that nobody
    // reads. A single number is no template here, although AlongLine accepts one.
    EXPECT_EQ(converter->ConvertTemplate(Variant(2.0), Ref<IDoubleArray>().Put()), E_INVALIDARG);

    // Comes last because it holds until the end of the test.
    const ClassOverride noColorConverter(CLSID_ColorConverter);
    EXPECT_EQ(converter->ConvertColor(FromJson(kRed), Ref<ICIMColor>().Put()), E_UNEXPECTED);
}

}  // namespace

/*
 * Tests the links between layers that can be set only once the layers have been converted: masks,
 * and the masking layer of a dot density renderer. The fixture opens a map in a Conversion and
 * registers a converter for layers that have no definition yet. A test records the layers it wants
 * to count as converted through Converted, then calls the method that resolves the links and
 * compares the definitions. Two further tests cover the option for basemaps and the conversion of
 * empty colours.
 */
#include "Probe.h"
#include "model/cim/colors.h"
#include "model/cim/layers.h"
#include "model/core/basics.h"
#include "model/older/layers.h"
#include "model/older/maps.h"

namespace test {
namespace {

using testing::ElementsAre;

// A map's layers after their conversion. A layer that was left out converts on request, unless it is called
// "Bad".
class LayerLinks : public testing::Test {
protected:
    LayerLinks() {
        // The map has to be entered first, because a definition cannot be stored without a map
        // context.
        run.InMap();
        const auto onRequest = MakeObject<Probe>();
        onRequest->accepts = [](IUnknown* source) { return Answers<ILayer>(source); };
        onRequest->convert = [](IUnknown* source) -> Ref<IUnknown> {
            const auto definition = Create<CIMFeatureLayer, ICIMDefinition>();
            definition->SetName(Query<ILayer>(source)->Name());
            // A null result stands for a layer that cannot be converted, which lets a test choose
            // failure by the layer's name.
            return definition->Name() == u"Bad" ? nullptr : definition;
        };
        run.manager->RegisterConverter(onRequest);
        probe = Probe::Within(run);
    }

    // Does what the conversion of a layer leaves behind: a stored definition and a mapping from
    // the layer to it. The name is set before storing because the address is built from it, so
    // that "Text" is stored as "Layers/Text.json".
    Ref<IUnknown> Converted(ILayer* layer, std::string_view json = R"({"$class": "CIMFeatureLayer"})") {
        const auto definition = FromJson<ICIMDefinition>(json);
        definition->SetName(layer->Name());
        probe->StoreConvertedObject(definition);
        probe->RegisterConvertedObject(layer, definition);
        return definition;
    }

    Conversion run;
    Ref<Probe> probe;
};

// Builds a group with two masks on the roads layer: the text layer for levels 3 and 12, and a
// second layer that is not among the map's layers and names no levels. The IDs and references make
// the masks point to the same objects as the group's layers, which matters because mappings are
// looked up by object. Symbol levels and masking are both switched on, which leads to the code
// LevelsWithLayerMasking.
Ref<IMap> MaskedGroup(const std::string& secondMask) {
    return FromJson<IMap>(R"({"$class": "Map", "Layers": [{"$class": "GroupLayer", "UseSymbolLevels": true,
        "Layers": [{"$class": "FeatureLayer", "$id": "roads", "Name": "Roads"},
                   {"$class": "FeatureLayer", "$id": "text", "Name": "Text"}],
        "UseMasking": true, "Masks": [
            {"$class": "LayerMask", "MaskedLayer": {"$ref": "roads"}, "MaskingLayer": {"$ref": "text"}, "Levels": "3,12"},
            {"$class": "LayerMask", "MaskedLayer": {"$ref": "roads"},
             "MaskingLayer": {"$class": "FeatureLayer", "Name": ")" +
                          secondMask + R"("}}]}]})");
}

TEST_F(LayerLinks, MaskingListsLayersAndTheSymbolLayersOfItsLevels) {
    const auto map = MaskedGroup("Bridges");
    const auto group = Query<ICompositeLayer>(map->Layer(0));
    const auto cimGroup = Converted(map->Layer(0), R"({"$class": "CIMGroupLayer"})");
    const auto roads = Converted(group->Layer(0), R"({"$class": "CIMFeatureLayer",
        "SymbolLayerDrawing": {"$class": "CIMSymbolLayerDrawing", "InUse": true},
        "Renderer": {"$class": "CIMSimpleRenderer", "Symbol": {"$class": "CIMSymbolReference",
            "Symbol": {"$class": "CIMLineSymbol", "SymbolLayers": [{"$class": "CIMSolidStroke", "Name": "Level_1"},
                {"$class": "CIMSolidStroke", "Name": "Level_3"}, {"$class": "CIMSolidStroke", "Name": "3"}]}}}})");
    // Text is converted in advance, while Bridges is not and has to go through the fixture's
    // converter during the call below.
    Converted(group->Layer(1));

    probe->ConvertMaskingDefinitions(group, map);
    // Entries with the same index in both lists belong together. For levels 3 and 12 only
    // "Level_3" fits: "Level_1" is not level 12, and a bare "3" is no level name. The mask without
    // levels gets an empty list, so that the indexes still agree.
    EXPECT_TRUE(Matches(roads, R"({"MaskingLayers": ["Layers/Text.json", "Layers/Bridges.json"],
        "SymbolLayerMasks": [{"SymbolLayers": [{"SymbolLayerName": "Level_3"}]}, {"SymbolLayers": []}]})"));
    EXPECT_TRUE(Matches(cimGroup, R"({"MaskingLayers": ["Layers/Bridges.json", "Layers/Text.json"]})"));
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::LevelsWithLayerMasking));
}

TEST_F(LayerLinks, MaskingFindsTheSymbolLayersOfRules) {
    const auto map = MaskedGroup("Bridges");
    const auto roads =
        Converted(Query<ICompositeLayer>(map->Layer(0))->Layer(0), R"({"$class": "CIMFeatureLayer",
        "Renderer": {"$class": "CIMRepresentationRenderer", "Rules": [null,
            {"$class": "CIMRepresentationRuleEntry", "SymbolLayerNames": ["Level_1", "Level_12"]}]}})");
    // The null rule has to be passed over. "Level_12" fits the levels "3,12", whereas "Level_1"
    // must not be taken for it just because it begins alike.
    probe->ConvertMaskingDefinitions(map->Layer(0), map);
    EXPECT_TRUE(
        Matches(roads, R"({"SymbolLayerMasks": [{"SymbolLayers": [{"SymbolLayerName": "Level_12"}]}, {}]})"));
}

TEST_F(LayerLinks, MaskingCopesWithALayerWithoutRendererAndPassesOverAnUnconvertibleMask) {
    for (const bool convertible : {false, true}) {
        const auto map = MaskedGroup(convertible ? "Bridges" : "Bad");
        const auto group = Query<ICompositeLayer>(map->Layer(0));
        const auto cimGroup =
            Query<ICIMLayerDefinition>(Converted(map->Layer(0), R"({"$class": "CIMGroupLayer"})"));
        // A group definition has no renderer, so the search for symbol layers must cope with
        // finding none.
        Converted(group->Layer(0), R"({"$class": "CIMGroupLayer"})");
        // Both rounds add to the same run, so the codes of this round are those after this
        // position.
        const auto before = run.Codes().size();
        probe->ConvertMaskingDefinitions(group, map);
        // The second round stores a second copy of the text layer.
        EXPECT_EQ(cimGroup->MaskingLayers()->Count(), convertible ? 2 : 1);
        const auto all = run.Codes();
        const std::vector<ResultCode> codes(all.begin() + static_cast<ptrdiff_t>(before), all.end());
        std::vector<ResultCode> expected = {ResultCode::LevelsWithLayerMasking};
        // The dropped mask is reported before the clash of levels and masking, which is reported
        // in both rounds.
        if (!convertible) expected.insert(expected.begin(), ResultCode::MaskingLayerDropped);
        EXPECT_EQ(codes, expected);
    }
}

TEST_F(LayerLinks, AMaskFromOutsideTheMapGoesThroughTheRealConverter) {
    // Without the fixture's converter, the layer "Bridges" reaches the one that the library itself
    // provides.
    run.manager->UnregisterConverter(probe);
    const auto map = MaskedGroup("Bridges");
    const auto group = Query<ICompositeLayer>(map->Layer(0));
    const auto roads = Converted(group->Layer(0));
    probe->ConvertMaskingDefinitions(group, map);
    EXPECT_TRUE(Matches(roads, R"({"MaskingLayers": ["Layers/Text.json", "Layers/Bridges.json"]})"));
    EXPECT_TRUE(Matches(run.Stored(u"Layers/Bridges.json"), R"({"Name": "Bridges", "Visible": true})"));
    EXPECT_TRUE(Matches(run.cimMap, R"({"Layers": null})")) << "a mask is not drawn by itself";
}

TEST_F(LayerLinks, DotsAreMaskedByTheMapsOwnLayerOrByOneConvertedForThem) {
    // "LAKES" finds the map's own layer regardless of case, and the address is that of the
    // existing definition. "Parks" is not in the map and is converted for the purpose. "Bad"
    // cannot be converted, so the address stays empty.
    for (const auto& [name, uri] :
         {std::pair{"LAKES", "Layers/Lakes.json"}, {"Parks", "Layers/Parks.json"}, {"Bad", ""}}) {
        const auto map =
            FromJson<IMap>(R"({"$class": "Map", "Layers": [{"$class": "FeatureLayer", "Name": "Lakes"},
            {"$class": "FeatureLayer", "Renderer": {"$class": "DotDensityRenderer",
                "MaskingLayer": {"$class": "FeatureLayer", "Name": ")" +
                           std::string(name) + R"("}}}]})");
        Converted(map->Layer(0));
        const auto dots = Converted(map->Layer(1), R"({"$class": "CIMFeatureLayer",
            "Renderer": {"$class": "CIMDotDensityRenderer", "UsesMaskingLayer": true, "MaskingLayerURI": ""}})");
        EXPECT_EQ(probe->ResolveDotDensityReferences(map->Layers(), map->Layers()), S_OK);
        EXPECT_TRUE(Matches(dots, R"({"Renderer": {"MaskingLayerURI": ")" + std::string(uri) + R"("}})"));
    }
}

TEST_F(LayerLinks, ABasemapConvertsOnlyByOption) {
    const auto map = Create<Map>();
    const auto basemap = Create<DesktopGroupLayer, ILayer>();
    EXPECT_TRUE(probe->CheckBasemapLayer(map, Create<GroupLayer, ILayer>()));
    EXPECT_FALSE(probe->CheckBasemapLayer(map, basemap));
    run.AddOption(OptionKind::BasemapLayer, basemap);
    EXPECT_TRUE(probe->CheckBasemapLayer(map, basemap));
    // Code 37 is recorded for the refusal and also when the option lets the basemap through; the
    // ordinary group layer is accepted without a code.
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode{37}, ResultCode{37}));
}

TEST_F(LayerLinks, OnlyAnEmptyColourMayConvertToNothing) {
    // A plain Probe reports success but delivers no result, and its low class ID has it asked
    // early. For a null colour that counts as success.
    const auto failing = MakeObject<Probe>(MakeGuid("00000002-0000-0000-0000-000000000000"));
    run.manager->RegisterConverter(failing);
    Ref<ICIMColor> color;
    EXPECT_EQ(probe->ConvertColor(FromJson(R"({"$class": "RgbColor", "NullColor": true})"), color), S_OK);
    run.manager->UnregisterConverter(failing);
    // The Probe is no longer registered, yet the call still fails for a real colour, because the
    // converter found for the first colour is used again.
    EXPECT_EQ(probe->ConvertColor(FromJson(R"({"$class": "RgbColor"})"), color), E_FAIL)
        << "the first converter is kept";
}

}  // namespace
}  // namespace test

/*
 * Checks what the layer converters have in common: their names and reuse flags, how the manager
 * picks one for a layer, and how a conversion ends when a layer cannot be persisted, a step fails
 * or the user cancels. Layers are written as JSON, and outcomes are read from the returned layer,
 * the run's status and the definitions it stored. Where status or cancellation matters, a new run
 * is made for each case, so that nothing carries over.
 */
#include "model/cim/layers.h"
#include "model/core/basics.h"
#include "model/older/layers.h"
#include "support/Conversion.h"

namespace {

using test::Conversion;
using test::FromJson;
using test::Matches;

TEST(SpecialLayerFrame, ConvertersTellTheirNamesAndWhetherTheyAreReused) {
    // Names are compared as they stand and are not unique: the terrain and network dataset
    // converters give the same one. A converter can therefore be told apart by its class ID but
    // not by its name.
    const std::tuple<CLSID, TextView, bool> cases[] = {
        {CLSID_RasterLayerConverter, u"Olvan Raster Layer Converter", true},
        {CLSID_RasterCatalogLayerConverter, u"Olvan Group Layer Converter", false},
        {CLSID_MosaicLayerConverter, u"Olvan Mosaic Layer Converter", false},
        {CLSID_TinLayerConverter, u"Olvan Tin Layer Converter", false},
        {CLSID_TerrainLayerConverter, u"Olvan Terrain Layer Converter", false},
        {CLSID_LASDatasetLayerConverter, u"Olvan LASDataset Layer Converter", false},
        {CLSID_DovelLayerConverter, u"Olvan Dovel Layer Converter", false},
        {CLSID_RoutewiseLayerConverter, u"Olvan RWLayer Converter", false},
        {CLSID_NetworkDatasetLayerConverter, u"Olvan Terrain Layer Converter", false},
        {CLSID_TopologyLayerConverter, u"Olvan Parcel Fabric Layer Converter", false},
        {CLSID_DynamicServiceLayerConverter, u"Olvan Dynamic Service Layer Converter", true},
        {CLSID_GlobeServiceLayerConverter, u"OLVAN Globe Service Layer Converter", true},
        {CLSID_GlobeServerGroupLayerConverter, u"Olvan Globe Server Group Layer Converter", false},
    };
    for (const auto& [classID, name, reusable] : cases) {
        const auto converter = Create<IObjectConverter>(classID);
        ASSERT_TRUE(converter) << ToUtf8(name);
        EXPECT_EQ(converter->GetName(), name);
        EXPECT_EQ(converter->GetReusable(), reusable) << ToUtf8(name);
    }
}

TEST(SpecialLayerFrame, EachLayerFindsItsConverter) {
    const std::string cached = R"("UsesTiles": true, "TileCache": {"$class": "TileCache"})";
    const std::string unsupported = R"("NetworkDataset": {"$class": "NetworkDataset", "Kind": 3})";
    // The first part of a case is pasted behind "$class", so it starts with a quoted class name,
    // may go on with members and leaves the last brace to the loop. GUID_NULL means that no
    // converter is found. A tiled service needs both the flag and the cache: a desktop map service
    // with only one of them goes to the dynamic converter.
    const std::pair<std::string, CLSID> cases[] = {
        {R"("CoverageServiceLayer")", CLSID_RasterLayerConverter},
        {R"("RasterCatalogLayer")", GUID_NULL},
        {R"("WMTSLayer")", CLSID_TiledServiceLayerConverter},
        {R"("DesktopMapServiceLayer", )" + cached, CLSID_TiledServiceLayerConverter},
        {R"("MapServiceLayer", )" + cached, CLSID_TiledServiceLayerConverter},
        {R"("DesktopMapServiceLayer", "UsesTiles": true)", CLSID_DynamicServiceLayerConverter},
        {R"("DesktopMapServiceLayer", "TileCache": {"$class": "TileCache"})",
         CLSID_DynamicServiceLayerConverter},
        {R"("DesktopMapServiceLayer", "$without": ["IServiceLayerCacheState"])", GUID_NULL},
        {R"("MapServiceLayer")", GUID_NULL},
        {R"("NetworkLayer")", CLSID_NetworkDatasetLayerConverter},
        {R"("NetworkLayer", )" + unsupported, GUID_NULL},
        {R"("RWLayer")", CLSID_RoutewiseLayerConverter},
        {R"("RWLayer", "Context": {"$class": "RWSolveContext", )" + unsupported + "}", GUID_NULL},
    };
    const Conversion run;
    for (const auto& [layer, expected] : cases) {
        const auto converter = run.manager->FindConverter(FromJson(R"({"$class": )" + layer + "}"));
        EXPECT_EQ(converter ? converter->GetClassID() : GUID_NULL, expected) << layer;
    }
}

TEST(SpecialLayerFrame, ALayerThatCannotBePersistedIsKnownByItsName) {
    // The $without list is left open, so that a case can close it or add a second interface first.
    const std::string layer = R"({"$class": "ServiceMemberLayer", "$without": ["IPersistStream")";
    // A layer that does not match gives null with S_OK, so status alone does not tell whether it
    // was converted. Only a source name that is absent, or cannot be asked for, is an error.
    const std::tuple<std::string, HRESULT, bool> cases[] = {
        {layer + R"(], "SourceName": {"$class": "UID", "Guid": "ServiceMemberLayer"}})", S_OK, true},
        {layer + R"(], "SourceName": {"$class": "UID", "Guid": "FeatureLayer"}})", S_OK, false},
        {layer + "]}", E_FAIL, false},
        {layer + R"(, "ILayerSourceName"]})", E_NOINTERFACE, false},
    };
    for (const auto& [json, status, converted] : cases) {
        Conversion run;
        run.InMap();
        EXPECT_EQ(run.Convert(json, CLSID_GlobeServiceLayerConverter) != nullptr, converted) << json;
        EXPECT_EQ(run.status, status) << json;
    }
}

TEST(SpecialLayerFrame, AFailingKindStepStillYieldsTheLayer) {
    Conversion run;
    run.InMap();
    run.text = u"Given";
    const auto layer = run.Convert(R"({"$class": "TopologyLayer", "Name": "Rules", "MinimumScale": 900,
                                       "$without": ["IRendererLegend"]})");
    EXPECT_EQ(run.status, S_OK);
    // The missing legend interface costs only what its step would have set: the name and scale are
    // there, and the definition is still stored.
    EXPECT_TRUE(Matches(layer, R"({"Name": "Rules", "MinimumScale": 900, "Long41": 0, "Double43": 5,
                                   "ServiceLayerID": -1, "Layers": null})"));
    EXPECT_THAT(run.StoredDefinitions(), testing::SizeIs(1));
}

TEST(SpecialLayerFrame, ACancelledSubLayerEndsItsParentAtOnce) {
    const std::string child = R"({"$class": "TiledWebLayer"})";
    // Three ways to hold sub-layers are tried. In the last, four nulls push the children to
    // indexes 4 and 5 of the list.
    for (const std::string& parent :
         {R"({"$class": "GlobeServerGroupLayer", "Layers": [)" + child + "," + child + "]}",
          R"({"$class": "ParcelFabricLayer", "IndexedLayers": [)" + child + "," + child + "]}",
          R"({"$class": "ParcelFabricLayer", "Layers": [null, null, null, null, )" + child + "," + child +
              "]}"}) {
        Conversion run;
        run.InMap();
        run.CancelAfter(0);
        EXPECT_FALSE(run.Convert(parent));
        EXPECT_EQ(run.status, E_ABORT);
        // Each parent has two children, so a single stored definition shows that the second was
        // not started after the cancel.
        EXPECT_THAT(run.StoredDefinitions(), testing::SizeIs(1)) << parent;
    }
}

}  // namespace

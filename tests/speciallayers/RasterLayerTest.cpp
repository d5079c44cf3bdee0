/*
 * Converts raster layers, image and coverage services, mosaics and raster catalogs inside a map,
 * and compares the CIM objects and result codes. Sources are assembled from JSON pieces: most
 * constants and helpers give a list of members that begins with a comma, to be appended to an
 * object. The Mosaics and RasterCatalogs fixtures build the larger sources. Sub-layers and
 * selections are stored apart from their layer, so those tests follow its URIs into the store.
 * Codes are read from the run that a test shares among its conversions.
 */
#include "RasterFixtures.h"
#include "com/Creation.h"
#include "model/cim/rasters.h"
#include "model/core/basics.h"
#include "model/older/data.h"
#include "model/older/layers.h"
#include "model/older/rasters.h"

namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

using RasterLayers = InMapTest;

// VALUE comes first, so an index of 0 selects it, while a layer without an index is expected to
// choose BED_NAME.
const std::string kFields = R"(, "Fields": [{"$class": "Field", "Name": "VALUE", "Type": 1},
    {"$class": "Field", "Name": "BED_NAME", "Type": 4}])";
// These strings build on one another and are initialised from top to bottom, so their order
// matters.
const std::string kAttributes = R"(, "AttributeTable": )" + DatasetOf("Table", "Classes", kFields);
// A complete object, unlike the constants above, so it is used as the value of a member. It joins
// Classes to Samples.
const std::string kJoin =
    ObjectOf("RelQueryTable", R"(, "SourceTable": )" + DatasetOf("Table", "Classes", kFields) +
                                  R"(, "Join": {"$class": "RelationshipClass", "RelatedTable": )" +
                                  DatasetOf("Table", "Samples") + "}");

TEST_F(RasterLayers, DataDisplayFieldAndTime) {
    const std::string raster = R"(, "Raster": )" + RasterOf("Bed", kAttributes);
    // Without a join the attribute table has no data connection of its own, and the start time
    // field set on the layer is found there.
    EXPECT_TRUE(Matches(
        Convert("RasterLayer",
                raster + R"(, "Transparency": 30, "TimeEnabled": true, "StartTimeField": "DAY")"),
        R"({"$class": "CIMRasterLayer", "Name": "Depths", "Transparency": 30, "Double43": 5, "Colorizer": null,
        "DataConnection": {"Dataset": "Bed", "DatasetType": 12}, "TimeDefinition": {"Enabled": true},
        "AttributeTable": {"DisplayField": "BED_NAME", "DataConnection": null, "TimeFields": {"StartTimeField": "DAY"}}})"));
    // The source side of the join names the raster dataset Bed, not the table Classes from which
    // the join was made.
    EXPECT_TRUE(
        Matches(Convert("RasterLayer", raster + R"(, "DisplayFieldIndex": 0, "DisplayedTable": )" + kJoin),
                R"({"AttributeTable": {"DisplayField": "VALUE",
        "DataConnection": {"SourceTable": {"Dataset": "Bed"}, "RelatedTable": {"Dataset": "Samples"}}}})"));
    EXPECT_THAT(run.Codes(), IsEmpty());

    // An invalid layer is still converted, with a connection taken from its data source name, and
    // is reported.
    EXPECT_TRUE(Matches(
        Convert("RasterLayer", R"(, "Valid": false, "DataSourceName": )" + DatasetOf("DatasetName", "Lost")),
        R"({"DataConnection": {"Dataset": "Lost"}})"));
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::DataSourceInaccessible));
}

TEST_F(RasterLayers, ATilePackageGetsTheDefaultColorizerOfWhatItShows) {
    // The path is that of the workspace, and its extension is what marks a tile package.
    const auto inWorkspace = [&](const std::string& path, const std::string& members) {
        return Convert("RasterLayer", R"(, "Raster": {"$class": "Raster", "RasterDataset": )" +
                                          DatasetOf("RasterDataset", "Tiles", members, path) + "}");
    };
    // The doubled backslashes are JSON escapes inside a raw string. The extension counts in upper
    // case too.
    EXPECT_TRUE(Matches(inWorkspace(R"(C:\\data\\imagery.KESP)", ""),
                        R"({"Colorizer": {"$class": "CIMRasterStretchColorizer"}})"));
    // The dataset that is displayed decides, not the package: three bands give an RGB colorizer,
    // where the case above gets a stretched one.
    EXPECT_TRUE(Matches(
        inWorkspace("imagery.kesp", R"(, "DisplayDataset": {"$class": "RasterDataset", "BandCount": 3})"),
        R"({"Colorizer": {"$class": "CIMRasterRGBColorizer"}})"));
    // Outside a package a layer without a renderer keeps no colorizer, and that is not reported.
    EXPECT_TRUE(Matches(inWorkspace("imagery", ""), R"({"Colorizer": null})"));
    EXPECT_THAT(run.Codes(), IsEmpty());
}

// The default colorizer stands in for a renderer that gives none; only a layer left without one is reported.
TEST_F(RasterLayers, ARendererWithoutColorizerIsReportedOnlyWhenNoneStandsInForIt) {
    // `without` names the interface hidden from the renderer, so that its conversion fails in one
    // of two ways.
    const auto withRenderer = [&](const std::string& path, const std::string& without) {
        return Convert("RasterLayer",
                       R"(, "Renderer": {"$class": "RasterUniqueValueRenderer", "$without": [")" + without +
                           R"("]}, "Raster": {"$class": "Raster", "RasterDataset": )" +
                           DatasetOf("RasterDataset", "Tiles", "", path) + "}");
    };
    for (const char* without : {"IPersistStream", "IRasterUniqueValueRenderer"}) {
        EXPECT_TRUE(Matches(withRenderer("imagery.kesp", without),
                            R"({"Colorizer": {"$class": "CIMRasterStretchColorizer"}})"));
    }
    EXPECT_THAT(run.Codes(), IsEmpty());
    EXPECT_TRUE(Matches(withRenderer("imagery", "IPersistStream"), R"({"Colorizer": null})"));
    EXPECT_TRUE(Matches(withRenderer("imagery", "IRasterUniqueValueRenderer"), R"({"Colorizer": null})"));
    // Read after both conversions outside a package, which leave two reports in all; the package
    // layers added none.
    EXPECT_THAT(run.Codes(),
                ElementsAre(ResultCode::SymbologyNotSupported, ResultCode::SymbologyNotSupported));
}

TEST_F(RasterLayers, ABasemapWrapperStandsForItsContent) {
    // The wrapper's own name, Depths, is lost and the content's name is kept.
    EXPECT_TRUE(Matches(
        Convert("BasemapRasterLayer", R"(, "BasemapContent": {"$class": "RasterLayer", "Name": "Inner"})"),
        R"({"$class": "CIMRasterLayer", "Name": "Inner"})"));
    // With no content there is nothing to stand for, which is an invalid argument.
    EXPECT_FALSE(Convert("BasemapRasterLayer", ""));
    EXPECT_EQ(run.status, E_INVALIDARG);
}

// The members change names on the way, and distinct values show where each one went:
// SettingsShort7 of 2 arrives as Short119 and RenderingShort3 of 3 as Short97. In the service
// description Text3 and Text5 change places.
TEST_F(RasterLayers, ImageService) {
    const auto layer =
        Convert("ImageServiceLayer", R"(, "Compression": "JPEG", "CompressionQuality": 75,
        "MosaicRule": {"$class": "PropertySet"}, "SettingsShort7": 2, "RenderingShort3": 3, "DisplayShort20": 4,
        "DescriptionSource": {"$class": "ServiceDescriptionSource", "Text3": "a", "Text5": "b", "Text11": "c"},
        "DefinitionQuery": "YEAR > 2000", "DefinitionSelection": {"$class": "SelectionSet", "ObjectIDs": [8]},
        "Object6": {"$class": "SelectionSet", "ObjectIDs": [9]}, "Symbol": )" +
                                         FillOf(5) + R"(, "Raster": )" + RasterOf("Bed", kAttributes));
    EXPECT_TRUE(
        Matches(layer, R"({"$class": "CIMImageServiceLayer", "Compression": "JPEG", "CompressionQuality": 75,
        "MosaicRule": {"$class": "PropertySet"}, "Short119": 2, "Short97": 3, "Short117": 4, "Long101": 1,
        "ServiceDescription": {"Text5": "a", "Text3": "b", "Text7": "c"}, "AttributeTable": {"DisplayField": "BED_NAME"},
        "FeatureTable": {"DefinitionQuery": "YEAR > 2000", "DisplayField": "BED_NAME"}, "Symbol": )" +
                           FilledWith(5) + "}"));

    // The feature table holds URIs, not the selections, so both sets are fetched from the store.
    // DefinitionSelection must keep ID 8 and Object6, which becomes the plain selection, ID 9.
    const auto table = Query<ICIMImageServiceLayer>(layer)->FeatureTable();
    const auto store = Query<ITargetStore>(run.repository);
    EXPECT_TRUE(
        Matches(store->GetContent(table->DefinitionSelectionURI()).AsObject(), R"({"ObjectIDs": [8]})"));
    EXPECT_TRUE(Matches(store->GetContent(table->SelectionURI()).AsObject(), R"({"ObjectIDs": [9]})"));
}

TEST_F(RasterLayers, ServicesAreReachedByServiceConnections) {
    EXPECT_TRUE(Matches(Convert("ImageServiceLayer", R"(, "DataSourceName":
            {"$class": "ServerObjectName", "Name": "Bed", "Type": "ImageServer", "URL": "http://h/Bed"})"),
                        R"({"DataConnection": {"ObjectType": "ImageServer", "URL": "http://h/Bed"}})"));
    // A coverage service has no layer type of its own here: it becomes an ordinary raster layer,
    // with the coverage's name in the connection.
    EXPECT_TRUE(Matches(
        Convert("CoverageServiceLayer", R"(, "ServerURL": "http://h/wcs", "CoverageName": "bed")"),
        R"({"$class": "CIMRasterLayer", "DataConnection": {"CoverageName": "bed", "ServerConnection": {"URL": "http://h/wcs"}}})"));
}

class Mosaics : public InMapTest {
protected:
    // `rasterLayer` is a whole JSON object or null. The $id lets that object refer back to the
    // mosaic around it. The three queries differ, so a test can tell which one reached a
    // sub-layer.
    static std::string Mosaic(const std::string& rasterLayer) {
        // The same name serves the layer and its feature class.
        const auto features = [](const std::string& name, const std::string& members = "") {
            return ObjectOf("ImageServiceFeatureLayer", R"(, "Name": ")" + name + R"(", "FeatureClass": )" +
                                                            DatasetOf("FeatureClass", name) + members);
        };
        return R"(, "$id": "mosaic", "DefinitionQuery": "B = 2", "Flag24": true, "DataSourceName": )" +
               DatasetOf("DatasetName", "Charts") + R"(,
            "Dataset": {"$class": "MosaicDataset", "Filter": {"$class": "MosaicFilter", "WhereClause": "A = 1"}},
            "FirstFeatures": )" +
               features("First",
                        R"(, "DefinitionQuery": "C = 3", "TimeEnabled": true, "StartTimeField": "DAY")") +
               R"(, "SecondFeatures": )" + features("Second") + R"(, "ThirdFeatures": )" + features("Third") +
               R"(, "RasterLayer": )" + rasterLayer;
    }
};

// The foreign raster layer cannot convert, so it is reported and RasterURI stays null while the
// feature layers are kept. The filter "A = 1" and the query "B = 2" are joined, each in
// parentheses.
TEST_F(Mosaics, SubLayersAreStoredWithTheirKinds) {
    const auto mosaic =
        Query<ICIMMosaicLayer>(Convert("MosaicLayer", Mosaic(R"({"$class": "ForeignLayer"})")));
    EXPECT_TRUE(
        Matches(mosaic, R"j({"WhereClause": "(A = 1) AND (B = 2)", "DataConnection": {"Dataset": "Charts"},
        "RasterURI": null, "TimeDefinition": {"Enabled": true}, "TimeFields": {"StartTimeField": "DAY"}})j"));
    // The first feature layer gets the mosaic's joined condition in place of its own "C = 3".
    EXPECT_TRUE(Matches(
        run.Stored(mosaic->FirstFeaturesURI()),
        R"j({"Name": "First", "SubLayerKind": 1, "FeatureTable": {"DefinitionQuery": "(A = 1) AND (B = 2)"}})j"));
    EXPECT_TRUE(Matches(run.Stored(mosaic->SecondFeaturesURI()), R"({"Name": "Second", "SubLayerKind": 0})"));
    EXPECT_TRUE(Matches(run.Stored(mosaic->ThirdFeaturesURI()), R"({"Name": "Third", "SubLayerKind": 3})"));
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::LayerTypeNotSupported));
    // The map lists the mosaic alone; its sub-layers are reached through the mosaic's URIs.
    EXPECT_TRUE(
        Matches(run.cimMap, R"({"Layers": [")" + ToUtf8(Query<ICIMDefinition>(mosaic)->URI()) + R"("]})"));
}

TEST_F(Mosaics, TheImageLayerFollowsTheMosaic) {
    // The reference to "mosaic" makes the image layer point at the mosaic that contains it.
    const auto mosaic = Query<ICIMMosaicLayer>(Convert("MosaicLayer", Mosaic(R"({"$class": "MosaicImageLayer",
        "Name": "Image", "Mosaic": {"$ref": "mosaic"}, "StartTimeField": "DAY", "SettingsShort7": 2,
        "Renderer": {"$class": "RasterRGBRenderer"}})")));
    // The image layer takes the query "C = 3" from the first feature layer. Short119 stays empty,
    // although an image service fills it from SettingsShort7.
    EXPECT_TRUE(
        Matches(run.Stored(mosaic->RasterURI()), R"({"$class": "CIMMosaicImageLayer", "SubLayerKind": 2,
        "FeatureTable": {"DefinitionQuery": "C = 3"}, "TimeDefinition": {"Enabled": true}, "Short119": null,
        "Colorizer": {"SecondMosaicFlag": true, "FirstMosaicFlag": null}})"));
}

TEST_F(Mosaics, TheSubLayersOfAMarkedOneAreMarkedToo) {
    const auto source = FromJson<IMosaicLayer>(ObjectOf("MosaicLayer", Mosaic("null")));
    const auto dataset = FromJson<IDataset>(DatasetOf("MosaicDataset", "Charts"));
    // The data source name has to come from the very dataset passed as the option, so that the two
    // match.
    Query<IDataLayer>(source)->SetDataSourceName(dataset->FullName());
    run.AddOption(OptionKind::DataSource, dataset);

    const auto mosaic = Query<ICIMMosaicLayer>(run.Convert(source));
    ASSERT_TRUE(Matches(mosaic, R"({"DataConnection": {"Marked": 1}})"));
    // The second feature layer has a dataset of its own, yet it takes over the mark of the mosaic.
    EXPECT_TRUE(Matches(run.Stored(mosaic->SecondFeaturesURI()),
                        R"({"FeatureTable": {"DataConnection": {"Marked": 1}}})"));
}

// Without its data the mosaic has no sub-layers to store, so it keeps its name and an empty URI.
TEST_F(Mosaics, AnInvalidOneIsReportedAndConverted) {
    EXPECT_TRUE(Matches(Convert("MosaicLayer", R"(, "Valid": false)"),
                        R"({"Name": "Depths", "FirstFeaturesURI": null})"));
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::DataSourceInaccessible));
}

TEST_F(Mosaics, ACancelledSubLayerEndsTheMosaicAtOnce) {
    run.CancelAfter(0);
    EXPECT_FALSE(Convert("MosaicLayer", Mosaic("null")));
    EXPECT_EQ(run.status, E_ABORT);
    // The source has three feature layers; a single stored definition shows that the conversion
    // did not go on to the others.
    EXPECT_EQ(run.StoredDefinitions().size(), 1u);
}

class RasterCatalogs : public InMapTest {
protected:
    // Names the converter by its class ID, so both kinds of catalog layer go through the same one.
    Ref<IUnknown> ConvertCatalog(const std::string& className, const std::string& members) {
        return run.Convert(ObjectOf(className, R"(, "Name": "Charts")" + members),
                           CLSID_RasterCatalogLayerConverter);
    }

    // Adds a class of footprints, so `members` needs to hold just what a case varies.
    Ref<IUnknown> ConvertDisplay(const std::string& members) {
        return ConvertCatalog("RasterCatalogDisplayLayer",
                              R"(, "FeatureClass": )" +
                                  DatasetOf("FeatureClass", "Footprints", R"(, "ShapeType": 4)") + members);
    }

    // Red is 1 here and 2 in the renderer of the first test, so the display symbol and the
    // footprints' symbol cannot be mixed up unnoticed.
    const std::string kSymbol = R"(, "DisplaySymbol": )" + FillOf(1);
};

TEST_F(RasterCatalogs, FootprintsAndRasters) {
    // Most values are distinct to reveal swapped members: DisplayLong3 of 11 must arrive as
    // Long147 and DisplayLong8 of 12 as Long163. The raster renderers become colorizers in the
    // same order, and the sorting comes from the catalog's property set.
    EXPECT_TRUE(Matches(
        ConvertDisplay(kSymbol + R"(, "DefinitionQuery": "A = 1", "PopupEnabled": true, "ShowLabels": true,
        "LinkKind": 1, "LinkField": "URL", "IntegerList": [9], "TimeEnabled": true,
        "LabelClasses": [{"$class": "LabelClass", "Expression": "[YEAR]", "TextSymbol": {"$class": "TextSymbol"}}],
        "Renderer": {"$class": "SimpleRenderer", "Symbol": )" +
                       FillOf(2) + R"(},
        "DisplayLong3": 11, "DisplayLong8": 12, "DisplayLong10": 13, "DisplayLong15": 3, "DisplayLong18": 14,
        "CatalogProperties": {"$class": "PropertySet", "Properties": {"SORT_FIELD": "YEAR", "SORT_FIELD_ASC": true}},
        "RasterRenderers": [{"$class": "RasterRGBRenderer"}, {"$class": "RasterStretchRenderer"}],
        "RasterSettings": {"$class": "RasterCatalogRasterSettings", "Long32": 21, "Long17": 1, "Long54": 2, "Long21": 9,
            "Short58": 22, "Long47": 4, "Long31": 23, "Raster": )" +
                       RasterOf("Key") + "}"),
        R"({"$class": "CIMRasterCatalogLayer", "PopupEnabled": true, "Popup": {}, "ShowLabels": true, "LinkField": "URL",
        "FeatureTable": {"DefinitionQuery": "A = 1", "DataConnection": {"Dataset": "Footprints"}}, "IntegerList": [9],
        "LabelClasses": [{}], "TimeDefinition": {"Enabled": true}, "Renderer": {"Symbol": )" +
            FilledWith(2) + R"(},
        "Long147": 11, "Long163": 12, "Long159": 13, "Long157": 3, "Long149": 14, "Long151": 0,
        "DisplaySymbol": )" +
            FilledWith(1) + R"(, "SortField": "YEAR", "SortAscending": true,
        "Colorizers": [{"$class": "CIMRasterRGBColorizer"}, {"$class": "CIMRasterStretchColorizer"}],
        "RasterSettings": {"Long17": 21, "Long7": 1, "Long3": 3, "Long5": 3, "Short9": 22, "Long11": 4, "Long15": 23,
            "DataConnection": {"Dataset": "Key"}}})"));
    EXPECT_THAT(run.Codes(), IsEmpty());
}

TEST_F(RasterCatalogs, ARendererThatDoesNotConvertIsReportedAndTheRestStays) {
    const std::string settings =
        R"(, "RasterSettings": {"$class": "RasterCatalogRasterSettings", "Long54": 7})";
    // Without a display symbol the raster part is left out: renderers and settings are given, yet
    // both come out null, and the feature table stays.
    EXPECT_TRUE(
        Matches(ConvertDisplay(settings + R"(, "RasterRenderers": [{"$class": "RasterRGBRenderer"}])"),
                R"({"Colorizers": null, "RasterSettings": null, "Long151": null, "FeatureTable": {}})"));
    // With the symbol present, the object that is no renderer is dropped and the next one still
    // converts.
    EXPECT_TRUE(Matches(
        ConvertDisplay(kSymbol + settings +
                       R"(, "RasterRenderers": [{"$class": "RgbColor"}, {"$class": "RasterRGBRenderer"}])"),
        R"({"Colorizers": [{"$class": "CIMRasterRGBColorizer"}], "RasterSettings": {},
            "DisplaySymbol": {}})"));
    // The single code belongs to the dropped object; leaving out the raster part in the first case
    // reported nothing.
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::SymbologyNotSupported));
    // Property values of the wrong type leave both sort members null without failing the layer.
    // With a symbol but no renderers the colorizers are an empty list, not null.
    EXPECT_TRUE(Matches(
        ConvertDisplay(kSymbol + settings + R"(, "CatalogProperties": {"$class": "PropertySet",
        "Properties": {"SORT_FIELD": {"$class": "RgbColor"}, "SORT_FIELD_ASC": "perhaps"}})"),
        R"({"Colorizers": [], "RasterSettings": {"Long3": 0}, "SortField": null, "SortAscending": null})"));
}

TEST_F(RasterCatalogs, ACatalogOfRastersAlone) {
    const std::string drawn = kSymbol + R"(, "Renderer": {"$class": "RasterRGBRenderer"})";
    // The single renderer becomes a list of one colorizer. The query comes from the catalog table,
    // and the join is found through the standalone table inside it.
    EXPECT_TRUE(Matches(
        ConvertCatalog("RasterCatalogLayer", drawn + R"(, "CatalogTable": {"$class": "RasterCatalogTable",
        "WhereClause": "A = 1", "Table": {"$class": "StandaloneTable", "DisplayedTable": )" +
                                                 kJoin + "}}"),
        R"({"Colorizers": [{}], "FeatureTable": {"DefinitionQuery": "A = 1",
        "DataConnection": {"RelatedTable": {"Dataset": "Samples"}}}})"));
    EXPECT_THAT(run.Codes(), IsEmpty());

    const auto kind = Create<UID, IClassIdentity>();
    kind->SetGuid(GUID_PermissiveTargetKind);
    run.InMap()->PutTargetKind(Query<IUID>(kind));
    EXPECT_TRUE(
        Matches(ConvertCatalog("RasterCatalogLayer",
                               drawn + R"(, "DisplayLong3": 1, "DisplayLong8": 1, "DisplayLong18": 1)"),
                R"({"Colorizers": [{}], "FeatureTable": null})"));
    // The matcher is ordered, so the wireframe has to be reported before the missing catalog
    // table. Neither stops the layer, which keeps its colorizer.
    EXPECT_THAT(run.Codes(),
                ElementsAre(ResultCode::RasterCatalogWireframe, ResultCode::DataSourceInaccessible));
}

}  // namespace

#pragma once

#include <string>

// Objects that convert only in part, or not at all, each named so that the log can be read for it. Where the
// conversion keeps the object, a comment says what it leaves out.
namespace test::faulty {

// Its renderer's second field is not among the layer's: the renderer keeps it as named, with a warning.
inline const std::string kRoadsWithAnUnknownField = R"({"$class": "FeatureLayer", "Name": "Harbour roads",
    "FeatureClass": {"$class": "FeatureClass", "Name": "Roads", "ShapeType": 3,
        "WorkspaceName": {"$class": "WorkspaceName", "PathName": "data/city.db"},
        "Fields": [{"$class": "Field", "Name": "KIND", "Type": 4}]},
    "Renderer": {"$class": "UniqueValueRenderer", "FieldNames": ["KIND", "SURFACE"], "LegendGroups": [
        {"$class": "RendererLegendGroup", "Classes": [{"$class": "UniqueValueLegendClass", "Label": "lane",
            "Symbol": {"$class": "SimpleLineSymbol", "Width": 2}}]}]}})";

// A statistical surface whose analysis does not parse: the layer is dropped.
inline const std::string kUnreadableSurface = R"({"$class": "DovelLayer", "Name": "Rainfall",
    "XMLText": "<layer><model>"})";

// A vector field whose first class has a symbol that does not convert: the colorizer keeps that class without
// one.
inline const std::string kCurrentsWithABareClass = R"({"$class": "RasterLayer", "Name": "Currents",
    "Raster": {"$class": "Raster", "RasterDataset": {"$class": "RasterDataset", "Name": "currents",
        "WorkspaceName": {"$class": "WorkspaceName", "PathName": "survey"}}},
    "Renderer": {"$class": "RasterVectorFieldRenderer", "Classification": {"$class": "VectorFieldClasses",
        "UpperBounds": [1, 2], "Classes": [{"$class": "RendererLegendClass", "Label": "slack",
             "Symbol": {"$class": "SimpleFillSymbol", "$without": ["IPersistStream"]}},
            {"$class": "RendererLegendClass", "Label": "strong",
             "Symbol": {"$class": "SimpleFillSymbol"}}]}}})";

// A TIN with a renderer that only terrains know, beside one that it knows: the layer keeps the second.
inline const std::string kSoundingsWithATerrainRenderer = R"({"$class": "TinLayer", "Name": "Soundings",
    "Dataset": {"$class": "LasDataset", "Name": "soundings",
        "WorkspaceName": {"$class": "WorkspaceName", "PathName": "survey"}},
    "Renderers": [{"$class": "SingleSymbolTerrainRenderer"}, {"$class": "SingleSymbolSurfaceRendererA"}]})";

// A group of two layers, the first of which is dropped.
inline const std::string kWeatherGroup = R"({"$class": "GroupLayer", "Name": "Weather", "Layers": [)" +
                                         kUnreadableSurface + ", " + kCurrentsWithABareClass + "]}";

}  // namespace test::faulty

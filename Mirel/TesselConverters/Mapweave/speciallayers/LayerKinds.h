#pragma once

#include "layers/LayerConverter.h"

// What sets the converters of specialised layers apart, beside their classes and builds. Some display names
// and error texts are those of another kind; hosts know them so.
namespace mapweave {

struct LayerKind {
    TextView converterName;
    TextView displayName;
    LayerFrame frame;
    bool reusable = false;
};

inline constexpr LayerKind kRasterKind = {u"RasterLayerConverter",
                                          u"Olvan Raster Layer Converter",
                                          {.withoutKind = S_OK, .answersCommonResult = true},
                                          true};
inline constexpr LayerKind kRasterCatalogKind = {u"RasterCatalogLayerConverter",
                                                 u"Olvan Group Layer Converter",
                                                 {u" (Raster Catalog Layer Name: %s, Error Code: %d)"}};
inline constexpr LayerKind kMosaicKind = {
    u"MosaicLayerConverter", u"Olvan Mosaic Layer Converter", {u" (Mosaic Layer Name: %s, Error Code: %d)"}};

inline constexpr LayerKind kTerrainKind = {u"TerrainLayerConverter",
                                           u"Olvan Terrain Layer Converter",
                                           {u" (Terrain Layer Name: %s, Error Code: %d)"}};
inline constexpr LayerKind kTinKind = {
    u"TinLayerConverter", u"Olvan Tin Layer Converter", {u" (Tin Layer Name: %s, Error Code: %d)"}};
inline constexpr LayerKind kLasDatasetKind = {u"LASDatasetLayerConverter",
                                              u"Olvan LASDataset Layer Converter",
                                              {u" (LasDataset Layer Name: %s, Error Code: %d)"}};
inline constexpr LayerKind kDovelKind = {
    u"DovelLayerConverter", u"Olvan Dovel Layer Converter", {u" (Dovel Layer Name: %s, Error Code: %d)"}};

inline constexpr LayerKind kRoutewiseKind = {
    u"RWLayerConverter", u"Olvan RWLayer Converter", {u" (RWLayer Name: %s, Error Code: %d)"}};
inline constexpr LayerKind kNetworkDatasetKind = {u"NetworkDatasetLayerConverter",
                                                  kTerrainKind.displayName,
                                                  {u" (Network Dataset Layer Name: %s, Error Code: %d)"}};
inline constexpr LayerKind kParcelFabricKind = {u"ParcelFabricLayerConverter",
                                                u"Olvan Parcel Fabric Layer Converter",
                                                {u" (Cadastral Fabric Layer Name: %s, Error Code: %d)"}};
inline constexpr LayerKind kTopologyKind = {u"TopologyLayerConverter", kParcelFabricKind.displayName,
                                            kParcelFabricKind.frame};

inline constexpr LayerFrame kServiceFrame = {.withoutKind = E_POINTER, .answersCommonResult = true};

inline constexpr LayerKind kTiledServiceKind = {u"TiledServiceLayerConverter",
                                                u"Olvan Tiled Service Layer Converter", kServiceFrame, true};
inline constexpr LayerKind kWmsServiceKind = {u"WMSLayerConverter", u"Olvan WMS Service Layer Converter",
                                              kServiceFrame, true};
inline constexpr LayerKind kDynamicServiceKind = {
    u"DynamicServiceLayerConverter", u"Olvan Dynamic Service Layer Converter", kServiceFrame, true};
inline constexpr LayerKind kGlobeServiceKind = {u"GlobeServiceLayerConverter",
                                                u"OLVAN Globe Service Layer Converter", kServiceFrame, true};
inline constexpr LayerKind kGlobeServerGroupKind = {u"GlobeServerGroupLayerConverter",
                                                    u"Olvan Globe Server Group Layer Converter",
                                                    {u" (Group Layer Name: %s, Error Code: %d)"}};

}  // namespace mapweave

#pragma once

#include "com/Text.h"
#include "com/Unknown.h"

struct ICIMRasterColorizer;
struct ICIMTinRendererList;
struct ILasDataset;
struct IRaster2;

// How rasters and point clouds are drawn when nothing says otherwise. Each gives null without its data.

namespace RasterColorizerUtils {

// In colour for three bands or more, else stretched from black to white.
Ref<ICIMRasterColorizer> CreateDefaultRasterColorizer(IRaster2* raster, TextView rgbProfile,
                                                      TextView cmykProfile);

}  // namespace RasterColorizerUtils

namespace TerrainUtils {

// One renderer, which colours the points by their elevation.
Ref<ICIMTinRendererList> CreateDefaultLasDatasetRenderer(ILasDataset* dataset, TextView rgbProfile,
                                                         TextView cmykProfile);

}  // namespace TerrainUtils

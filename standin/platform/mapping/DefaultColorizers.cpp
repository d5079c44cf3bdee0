/*
 * Builds new colorizer and renderer objects, filling in colour ramps that StyleHelper finds under
 * the caller's RGB and CMYK profiles. The two functions share no state, and both return null when
 * a part cannot be created.
 */
#include "platform/mapping/DefaultColorizers.h"

#include "com/Creation.h"
#include "model/cim/colorizers.h"
#include "model/cim/surface_renderers.h"
#include "model/older/rasters.h"
#include "platform/mapping/Styles.h"

Ref<ICIMRasterColorizer> RasterColorizerUtils::CreateDefaultRasterColorizer(IRaster2* raster,
                                                                            TextView rgbProfile,
                                                                            TextView cmykProfile) {
    constexpr int32_t kColorBands = 3;
    if (!raster) return nullptr;
    // A raster whose dataset is missing or does not answer IRasterDataset is stretched, like one
    // of 1 or 2 bands. With 4 bands the RGB colorizer is returned as created, and the profiles go
    // unused.
    const auto dataset = Query<IRasterDataset>(raster->RasterDataset());
    if (dataset && dataset->BandCount() >= kColorBands) return Create<CIMRasterRGBColorizer>();

    const auto stretch = Create<CIMRasterStretchColorizer>();
    if (!stretch) return nullptr;
    stretch->SetColorRamp(
        StyleHelper::FindColorRamp(StyleHelper::kGreyRamp, {}, {}, rgbProfile, cmykProfile));
    return stretch;
}

Ref<ICIMTinRendererList> TerrainUtils::CreateDefaultLasDatasetRenderer(ILasDataset* dataset,
                                                                       TextView rgbProfile,
                                                                       TextView cmykProfile) {
    const auto renderers = Create<CIMTinRendererList>();
    const auto renderer = Create<CIMStretchTinRenderer>();
    const auto colorizer = Create<CIMStretchTinColorizer>();
    // Checking the parts together before the first setter lets the lines below use them without
    // further tests.
    if (!dataset || !renderers || !renderer || !colorizer) return nullptr;
    colorizer->SetColorRamp(StyleHelper::FindColorRamp(u"Elevation", {}, {}, rgbProfile, cmykProfile));
    renderer->SetColorizer(colorizer);
    renderers->Add(renderer);
    return renderers;
}

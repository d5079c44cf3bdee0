/*
 * Holds the one list of classes that the library offers to its clients, together with a factory
 * function for a converter that is not on the list. The exported entry points work from this list:
 * DllGetClassObject builds its index of class IDs from it, and registration and unregistration
 * walk it row by row. A class therefore becomes available, and gets registered, by a row here and
 * the include of its header, with no change to the entry points.
 */
#include "ClassTable.h"

#include "document/BookmarkConverter.h"
#include "document/MapConverter.h"
#include "document/Mapweave.h"
#include "document/PackageConverter.h"
#include "document/SVCManifestHelper.h"
#include "document/ThumbnailHelper.h"
#include "framework/Arrays.h"
#include "framework/Contexts.h"
#include "framework/ConvertiblePLD.h"
#include "framework/LayoutExtension.h"
#include "framework/Options.h"
#include "framework/Results.h"
#include "layers/AnnoExtensionPropConverter.h"
#include "layers/DimensionExtensionPropConverter.h"
#include "layers/FeatureLayerConverter.h"
#include "layers/GroupLayerConverter.h"
#include "layers/RendererConverter.h"
#include "layers/StandaloneTableConverter.h"
#include "layout/GraphicConverter.h"
#include "layout/GraphicsLayerConverter.h"
#include "layout/LayoutConverter.h"
#include "markers/EMFToMarkerConverter.h"
#include "markers/SVGToMarkerConverter.h"
#include "model3d/ConvertMultiPatch.h"
#include "speciallayers/DovelLayerConverter.h"
#include "speciallayers/DynamicServiceLayerConverter.h"
#include "speciallayers/GlobeServerGroupLayerConverter.h"
#include "speciallayers/GlobeServiceLayerConverter.h"
#include "speciallayers/LASDatasetLayerConverter.h"
#include "speciallayers/MosaicLayerConverter.h"
#include "speciallayers/NetworkDatasetLayerConverter.h"
#include "speciallayers/ParcelFabricLayerConverter.h"
#include "speciallayers/RasterCatalogLayerConverter.h"
#include "speciallayers/RasterLayerConverter.h"
#include "speciallayers/RoutewiseLayerConverter.h"
#include "speciallayers/TerrainLayerConverter.h"
#include "speciallayers/TiledServiceLayerConverter.h"
#include "speciallayers/TinLayerConverter.h"
#include "speciallayers/TopologyLayerConverter.h"
#include "speciallayers/WMSServiceLayerConverter.h"
#include "symbology/ColorConverter.h"
#include "symbology/RepresentationRuleConverter.h"
#include "symbology/SymbolConverter.h"
#include "webmap/JSONConverterCarto.h"

namespace mapweave {
namespace {

// The order matters when a step fails: the walk stops at the first row that cannot be registered,
// so the rows above it stay registered and those below are not tried. Unregistration uses the same
// rows, so a class taken out of the list is no longer unregistered either. Two rows pass their
// name explicitly, without the leading C of the C++ type; the name is what registration receives
// along with the class ID, so renaming a type here must not alter it.
const ClassRow kRows[] = {
    RowFor<Mapweave>(),
    RowFor<MapConverter>(),
    RowFor<LayoutConverter>(),
    RowFor<RasterLayerConverter>(),
    RowFor<FeatureLayerConverter>(),
    RowFor<GroupLayerConverter>(),
    RowFor<RasterCatalogLayerConverter>(),
    RowFor<ParcelFabricLayerConverter>(),
    RowFor<TopologyLayerConverter>(),
    RowFor<MosaicLayerConverter>(),
    RowFor<ColorConverter>(),
    RowFor<SymbolConverter>(),
    RowFor<GraphicConverter>(),
    RowFor<ArrayOfIConverterContext>(),
    RowFor<AnnoExtensionPropConverter>(),
    RowFor<DimensionExtensionPropConverter>(),
    RowFor<ConverterContextLayer>(),
    RowFor<ConverterContextMap>(),
    RowFor<ConverterContextLayout>(),
    RowFor<ConverterContextPLD>(),
    RowFor<PrepareResult>(),
    RowFor<ArrayOfIPrepareResult>(),
    RowFor<ArrayOfIPrepareSolution>(),
    RowFor<ConvertiblePLD>(),
    RowFor<ConverterOption>(),
    RowFor<ObjectAndConverterOptions>(),
    RowFor<ArrayOfIObjectAndConverterOptions>(),
    RowFor<ArrayOfIConverterOption>(),
    RowFor<SimplePrepareResultsUpdater>(),
    RowFor<ParamContainer>(),
    RowFor<RepresentationRuleConverter>(),
    RowFor<TiledServiceLayerConverter>(),
    RowFor<DynamicServiceLayerConverter>(),
    RowFor<WMSServiceLayerConverter>(),
    RowFor<TinLayerConverter>(),
    RowFor<TerrainLayerConverter>(),
    RowFor<LASDatasetLayerConverter>(),
    RowFor<NetworkDatasetLayerConverter>(),
    RowFor<RendererConverter>(),
    RowFor<RoutewiseLayerConverter>(),
    RowFor<DovelLayerConverter>(),
    RowFor<SVCManifestHelper>(),
    RowFor<JSONConverterCarto>(),
    RowFor<GlobeServiceLayerConverter>(),
    RowFor<GlobeServerGroupLayerConverter>(),
    RowFor<ConvertMultiPatch>(),
    RowFor<EMFToMarkerConverter>(),
    RowFor<PackageConverter>(),
    RowFor<CMapOptimizationLayoutExtension>(u"MapOptimizationLayoutExtension"),
    RowFor<CVariantWrapper>(u"VariantWrapper"),
    RowFor<ThumbnailHelper>(),
    RowFor<StandaloneTableConverter>(),
    RowFor<SVGToMarkerConverter>(),
    RowFor<BookmarkConverter>(),
};

}  // namespace

// The span refers to the static array and copies nothing, so it stays valid for as long as the
// library is loaded. Callers may keep it or pointers to its rows.
std::span<const ClassRow> ClassTable() {
    return kRows;
}

// GraphicsLayerConverter takes a spatial reference when it is made, and it has no row above.
// Asking DllGetClassObject for it by class ID thus ends in CLASS_E_CLASSNOTAVAILABLE, and code
// inside the library gets it through this function.
Ref<IObjectConverter> CreateGraphicsLayerConverter(ISpatialReference* reference) {
    return olvan::Make<GraphicsLayerConverter>(reference);
}

}  // namespace mapweave

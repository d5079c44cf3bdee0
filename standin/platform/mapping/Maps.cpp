/*
 * Fills in parts of a CIM map that its older counterpart or its layers imply: geographic
 * transformations, a stored clip shape, and names and IDs of elevation sources. The functions
 * don't depend on each other, but SetDefaultGeotransform leaves a list alone that already has
 * entries, so transformations from AssignGeoTransformations win if they are set first.
 */
#include "platform/mapping/Maps.h"

#include <algorithm>

#include "com/Format.h"
#include "com/Persistence.h"
#include "model/cim/data.h"
#include "model/cim/elevation.h"
#include "model/cim/live.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/older/geometry.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "model/older/spatial_references.h"
#include "model/older/symbols.h"
#include "platform/mapping/Identifiers.h"

namespace {

void CompleteSource(ICIMElevationSource* source, TextView surfaceName) {
    const auto dataset = Query<ICIMStandardDataConnection>(source->DataConnection());
    // Values already there are kept. A connection that is not a standard one has no dataset to
    // name the source after, so the surface's name serves.
    if (source->Name().empty()) source->SetName(dataset ? dataset->Dataset() : String(surfaceName));
    if (source->SourceID().empty())
        source->SetSourceID(Mirel::GenerateHashFromObject(source->DataConnection()));
}

// 0 when it is not known.
int32_t GeographicCodeOf(ISpatialReference* reference) {
    const auto projected = Query<IProjectedCoordinateSystem>(reference);
    const auto system =
        projected ? projected->GeographicCoordinateSystem() : Query<IGeographicCoordinateSystem>(reference);
    return system ? system->FactoryCode() : 0;
}

}  // namespace

void Mirel::AssignGeoTransformations(IMap* map, ICIMMapDefinition* cimMap) {
    const auto source = Query<IMapGeoTransformations>(map);
    // The copy keeps later changes to the CIM map's list, such as an added default, out of the
    // older map.
    if (const auto list = source ? source->GeoTransformations() : nullptr)
        cimMap->SetGeoTransformations(CloneOf(list));
}

bool Mirel::IsSupportedBackgroundFillSymbol(IFillSymbol* symbol) {
    if (const auto layered = Query<IMultiLayerFillSymbol>(symbol)) {
        // Layers may be nested, hence the recursion. A symbol without layers passes.
        return std::ranges::all_of(layered->Layers(), IsSupportedBackgroundFillSymbol);
    }
    // Must come before the last test, which looks only for a colour and would not notice a hatched
    // style.
    if (const auto simple = Query<ISimpleFillSymbol>(symbol)) {
        return simple->Style() == SimpleFillStyle::Solid || simple->Style() == SimpleFillStyle::Hollow;
    }
    return Answers<IColorSymbol>(symbol);
}

String MapAndSceneUtil::CreateBinaryReferenceForClipShape(IGeometry* shape, IUnknown* target) {
    const auto store = Query<ITargetStore>(target);
    return store && shape ? store->StoreNamedObject(CloneOf(shape), u"ClipShape") : String();
}

void MapAndSceneUtil::SetDefaultGeotransform(ICIMMapDefinition* cimMap, IMELayer* layer) {
    const auto info = Query<ILayerSpatialInfo>(layer);
    const int32_t from = cimMap && info ? GeographicCodeOf(info->SpatialReference()) : 0;
    // A code other than 0 also proves that cimMap is not null, so it can be used from here on.
    const int32_t to = from != 0 ? GeographicCodeOf(cimMap->SpatialReference()) : 0;
    if (to == 0 || from == to) return;

    const auto list = cimMap->GeoTransformations() ? cimMap->GeoTransformations() : Create<ObjectSet>();
    // An existing list that is empty is filled in place; one with entries yields null here and
    // stays as it is.
    const auto transformation = list && list->Count() == 0 ? Create<GeoTransformation>() : nullptr;
    if (!transformation) return;
    // A layer in 4267 on a map in 4326 gives "4267_To_4326".
    transformation->SetName(Format(u"%d_To_%d", from, to));
    list->Add(transformation);
    cimMap->SetGeoTransformations(list);
}

void MapAndSceneUtil::UpdateAllElevationSourceNameAndIDs(ICIMMapDefinition* cimMap) {
    const auto surfaces = cimMap ? cimMap->ElevationSurfaces() : nullptr;
    if (!surfaces) return;
    for (const auto& surface : surfaces->Items()) {
        const auto sources = surface ? surface->ElevationSources() : nullptr;
        if (!sources) continue;
        for (const auto& source : sources->Items()) {
            if (source) CompleteSource(source, surface->Name());
        }
    }
}

/*
 * Carries the bookmarks of a map or scene over into a CIM map definition. Bookmarks of a flat map
 * become locations, taken from a stored extent or from the shape of a feature. Those of a scene
 * become cameras: each is applied to one shared working camera, whose view is then read back.
 */
#include "document/MapBookmarks.h"

#include "com/Persistence.h"
#include "document/Cameras.h"
#include "model/cim/map_parts.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/older/bookmarks.h"
#include "model/older/cameras.h"
#include "model/older/data.h"
#include "model/older/features.h"
#include "model/older/geometry.h"
#include "model/older/maps.h"
#include "model/older/spatial_references.h"

namespace mapweave {
namespace {

// Ten per cent in all, so five per cent on each side: an extent from 0 to 100 becomes -5 to 105.
constexpr double kFeatureEnlargement = 1.1;

// Null as soon as the class, the feature, its shape or the envelope is missing, in which case the
// bookmark is left out.
Ref<IEnvelope> ExtentAroundFeature(IFeatureBookmark* bookmark) {
    const auto features = Query<IFeatureStore>(bookmark->FeatureClass());
    const auto feature = features ? features->GetFeature(bookmark->ObjectID()) : nullptr;
    const auto shape = feature ? feature->Shape() : nullptr;
    const auto extent = shape ? shape->Envelope() : nullptr;
    if (!extent) return nullptr;

    const auto [xMin, yMin, xMax, yMax] = extent->Coords();
    const double dx = (xMax - xMin) * (kFeatureEnlargement - 1) / 2;
    const double dy = (yMax - yMin) * (kFeatureEnlargement - 1) / 2;
    extent->PutCoords(xMin - dx, yMin - dy, xMax + dx, yMax + dy);
    return extent;
}

Ref<ICIMBookmark> ConvertBookmark(IBookmark* bookmark) {
    const auto area = Query<IExtentBookmark>(bookmark);
    const auto feature = Query<IFeatureBookmark>(bookmark);
    // A stored extent takes precedence over a feature. An extent bookmark is converted even if its
    // extent is null, while a feature bookmark needs a location.
    const auto location = area ? area->Extent() : feature ? ExtentAroundFeature(feature) : nullptr;
    const auto converted = area || location ? Create<CIMBookmark>() : nullptr;
    if (!converted) return nullptr;
    converted->SetName(bookmark->Name());
    converted->SetLocation(location);
    return converted;
}

// Overwrites the view of `camera`, so the CIM camera has to be made before the next bookmark is
// applied.
Ref<ICIMBookmark> ConvertCameraBookmark(ICameraBookmark* bookmark, IViewCamera3D* camera,
                                        ISpatialReference* reference) {
    const auto view = Query<ICameraBookmarkView>(bookmark);
    // A bookmark that cannot be applied would get the view of the one before it.
    if (!view || !camera || FAILED(view->ApplyTo(camera))) return nullptr;
    const auto cimCamera = MakeCIMCamera(camera, reference);
    const auto converted = cimCamera ? Create<CIMBookmark>() : nullptr;
    if (!converted) return nullptr;
    converted->SetName(bookmark->Name());
    converted->SetCamera(cimCamera);
    return converted;
}

}  // namespace

void ConvertBookmarks(IMap* map, ICIMMapDefinition* cimMap) {
    const auto list = Create<CIMBookmarkList>();
    if (!list) return;
    const auto add = [&](ICIMBookmark* converted) {
        if (converted) list->Add(converted);
    };

    const auto scene = Query<ISceneBookmarks>(map);
    // The scene's bookmarks are used only when the map does not answer IMapBookmarks.
    if (const auto flat = Query<IMapBookmarks>(map)) {
        for (const auto& bookmark : flat->Bookmarks()) add(ConvertBookmark(bookmark));
    } else if (const auto bookmarks = scene ? scene->Bookmarks() : nullptr) {
        // A copy, or the scene would be left with the view of its last bookmark.
        const auto camera = CloneOf(GetActiveViewCamera(map));
        for (const auto& bookmark : bookmarks->Items()) {
            add(ConvertCameraBookmark(Query<ICameraBookmark>(bookmark), camera, SceneSpatialReference(map)));
        }
    }
    if (list->Count() > 0) cimMap->SetBookmarks(list);
}

}  // namespace mapweave

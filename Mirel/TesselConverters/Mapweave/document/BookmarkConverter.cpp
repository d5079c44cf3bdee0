/*
 * Converts stored places into CIM bookmarks in a target spatial reference. ConvertBookmarkFile
 * chooses between two readers, one for a storage file with a stream of named geometries and one
 * for a bookmark set in JSON. The first builds each bookmark from the type of its geometry, where
 * a multipoint stands for a three-dimensional view. Both then pass their bookmarks through
 * FinishBookmark, which projects the extent and the camera.
 */
#include "document/BookmarkConverter.h"

#include <algorithm>
#include <cmath>

#include "document/PlaceCameras.h"
#include "model/cim/document_files.h"
#include "model/cim/map_parts.h"
#include "model/cim/maps.h"
#include "model/older/geometry.h"
#include "platform/geometry/Objects.h"
#include "platform/json/JsonValues.h"
#include "platform/storage/Storage.h"

namespace mapweave {
namespace {

constexpr int32_t kGlobeViewMode = 2;
constexpr int16_t kPlaceFileVersion = 1;
constexpr int64_t kEntryPrefixSize = 16;
constexpr int32_t kPointsInView = 5;
constexpr double kPointMargin = 1e-7;

struct Target {
    ISpatialReference* reference;
    int32_t viewMode;
};

// Coordinates can be NaN even when the calls that gave them succeeded. FinishBookmark drops such
// an extent, and Read3DPlace puts the camera's position in its place.
bool HasNumbers(const WKSEnvelope& box) {
    return !std::isnan(box.XMin) && !std::isnan(box.YMin) && !std::isnan(box.XMax) && !std::isnan(box.YMax);
}

// Changes all three coordinates or none: when the projection fails, the camera keeps its old
// position.
void ProjectCamera(ICIMCamera* camera, ISpatialReference* from, ISpatialReference* to) {
    const auto point = geometry::MakePointZ({camera->X(), camera->Y(), camera->Z()}, from);
    if (!point || FAILED(point->Project(to))) return;
    camera->SetX(point->X());
    camera->SetY(point->Y());
    camera->SetZ(point->Z());
}

// Only a three-dimensional place has a view.
void FinishBookmark(ICIMBookmark* bookmark, const std::optional<BookmarkViewState>& view,
                    ISpatialReference* fileReference, const Target& target) {
    // With either reference missing there is nothing to project between, and the bookmark keeps
    // its coordinates as read.
    if (!fileReference || !target.reference) return;
    const auto extent = bookmark->Location();
    if (extent && !extent->SpatialReference()) extent->SetSpatialReference(fileReference);
    // Taken before the extent is projected, because the camera still has to be projected from the
    // old reference. The extent's own reference wins over the file's.
    const auto source = extent ? extent->SpatialReference() : Ref(fileReference);
    const bool differs = !AreEqualObjects(source, target.reference);

    const bool projected = extent && (!differs || SUCCEEDED(extent->Project(target.reference)));
    // An extent that could not be projected is cleared, so that no coordinates of the old
    // reference pass for those of the target.
    bookmark->SetLocation(projected && HasNumbers(extent->Coords()) ? extent : nullptr);

    const auto camera = bookmark->Camera();
    if (!camera) return;
    if (differs) ProjectCamera(camera, source, target.reference);
    // On a globe the camera is placed anew from the stored view, which is still in the file's
    // reference. This comes after ProjectCamera so that its outcome stands.
    if (view && target.viewMode == kGlobeViewMode && !IsGeographic(fileReference)) {
        PlaceCameraOnGlobe(camera, *view, fileReference, target.reference);
    }
    bookmark->SetCamera(camera);
}

// The margin grows with the coordinate: x = 500000 gives 0.05 on either side, and x = 0 gives
// none.
Ref<IEnvelope> ExtentAround(IPoint* point) {
    if (!point) return nullptr;
    const auto [x, y] = geometry::CoordinatesOf(point);
    const double dx = std::abs(x) * kPointMargin;
    const double dy = std::abs(y) * kPointMargin;
    return geometry::MakeEnvelope({x - dx, y - dy, x + dx, y + dy});
}

// The first two points are the corners of the extent, and the coordinates of the next three hold the view.
std::optional<BookmarkViewState> Read3DPlace(IGeometry* place, ISpatialReference* target,
                                             ICIMBookmark* bookmark) {
    const auto points = Query<IPointCollectionZ>(place);
    if (!points || points->PointCount() < kPointsInView) return std::nullopt;
    // Gives 15 numbers, three for each point, so point i starts at k[3 * i]. The azimuth in k[10],
    // for example, is the second number of the fourth point. An early return leaves the bookmark
    // without an extent, and ConvertPlace then drops the place.
    const std::vector<double> k = points->QueryPointsZ(0, kPointsInView);
    if (k.size() < 3 * kPointsInView) return std::nullopt;
    const BookmarkViewState view{.RollAngle = k[12],
                                 .Azimuth = k[10],
                                 .Inclination = k[11],
                                 .TargetX = k[7],
                                 .TargetY = k[8],
                                 .TargetZ = k[9],
                                 .ViewingDistance = k[13],
                                 .ViewFieldAngle = std::isnan(k[14]) ? 0 : k[14]};

    const auto camera =
        IsGeographic(place->SpatialReference()) ? MakeGeographicCamera(view) : MakePlanarCamera(view, target);
    if (!camera) return std::nullopt;
    const WKSEnvelope corners{k[0], k[1], k[3], k[4]};
    // Four zeros count as corners that were never set. The extent then shrinks to the point where
    // the camera stands.
    const bool usable = HasNumbers(corners) && (k[0] != 0 || k[1] != 0 || k[3] != 0 || k[4] != 0);
    const auto extent = Create<Envelope, IEnvelopeZ>();
    if (!extent) return std::nullopt;
    const WKSEnvelope box =
        usable ? corners : WKSEnvelope{camera->X(), camera->Y(), camera->X(), camera->Y()};
    extent->PutCoords(box.XMin, box.YMin, box.XMax, box.YMax);
    extent->PutZCoords(k[2], k[5]);
    bookmark->SetLocation(extent);
    bookmark->SetCamera(camera);
    return view;
}

// Null for a geometry that gives no extent.
Ref<ICIMBookmark> ConvertPlace(TextView name, IGeometry* place, const Target& target) {
    const auto bookmark = Create<CIMBookmark>();
    if (!bookmark) return nullptr;
    bookmark->SetName(name);
    std::optional<BookmarkViewState> view;
    switch (place->GeometryType()) {
        case olvanGeometryType::Point:
            bookmark->SetLocation(ExtentAround(Query<IPoint>(place)));
            break;
        case olvanGeometryType::Multipoint:
            view = Read3DPlace(place, target.reference, bookmark);
            break;
        case olvanGeometryType::Polyline:
        case olvanGeometryType::Polygon:
        case olvanGeometryType::Envelope:
            bookmark->SetLocation(place->Envelope());
            break;
        default:
            break;
    }
    const auto extent = bookmark->Location();
    if (!extent) return nullptr;
    // ExtentAround builds its envelope from bare numbers, so the reference has to be added before
    // FinishBookmark projects it.
    extent->SetSpatialReference(place->SpatialReference());
    FinishBookmark(bookmark, view, place->SpatialReference(), target);
    return bookmark;
}

// Answers as the last read of a place did. An entry of a later version is passed over.
HRESULT ReadPlaces(IStream* stream, int32_t count, const Target& target, ICIMBookmarkSet* set) {
    HRESULT result = S_OK;
    for (int32_t i = 0; i < count; ++i) {
        int16_t version = 0;
        // A failed seek or version read ends the whole loop, since the position in the stream is
        // then unknown.
        RETURN_IF_FAILED(stream->Seek(kEntryPrefixSize, SeekFrom::Current, nullptr));
        RETURN_IF_FAILED(ReadValue(stream, version));
        if (version > kPlaceFileVersion) continue;

        String name;
        Ref<IGeometry> place;
        result = ReadText(stream, name);
        if (SUCCEEDED(result)) result = LoadObject(stream, place);
        // A place that cannot be read does not stop the rest. If the second of three fails and the
        // third loads, the answer is S_OK.
        if (FAILED(result) || !place) continue;
        // The set keeps the file's spatial reference although its bookmarks get the target's.
        set->SetSpatialReference(place->SpatialReference());
        if (const auto bookmark = ConvertPlace(name, place, target)) set->Bookmarks()->Add(bookmark);
    }
    return result;
}

HRESULT ConvertPlaceFile(TextView path, const Target& target, IUnknown** bookmarkSet) {
    if (path.empty()) return E_INVALIDARG;
    Ref<IStorage> storage;
    Ref<IStream> stream;
    RETURN_IF_FAILED(StgOpenStorage(path, storage.Put()));
    RETURN_IF_FAILED(storage->OpenStream(u"PlaceCollection", stream.Put()));
    int16_t version = 0;
    int32_t count = 0;
    // The order of the tests is the order in the stream: the version first, then the count.
    if (FAILED(ReadValue(stream, version)) || version > kPlaceFileVersion || FAILED(ReadValue(stream, count)))
        return E_FAIL;

    const auto set = Create<CIMBookmarkSet>();
    const auto list = Create<CIMBookmarkList>();
    if (!set || !list) return E_FAIL;
    // ReadPlaces adds to the list through the set, so the list must be attached first.
    set->SetBookmarks(list);
    const HRESULT result = ReadPlaces(stream, count, target, set);
    // The set is handed out even when the last read failed, so the caller can get a failure code
    // together with the places converted so far.
    HandOut(Query<IUnknown>(set), bookmarkSet);
    return result;
}

HRESULT ConvertJsonFile(TextView path, const Target& target, IUnknown** bookmarkSet) {
    const auto set = Create<CIMBookmarkSet>();
    const auto readable = Query<IJSONReadable>(set);
    if (!readable) return E_FAIL;
    RETURN_IF_FAILED(
        readable->ReadFromJSON(nullptr, Query<IJSONReader>(ServiceUtilities::ReadJSONFile(path))));
    const auto list = set->Bookmarks();
    if (!list) return E_FAIL;

    // A set that names no reference is taken to be in the target's already. Extents with a
    // reference of their own are still projected from that one.
    const auto fileReference = set->SpatialReference() ? set->SpatialReference() : Ref(target.reference);
    for (const auto& bookmark : list->Items()) {
        // JSON bookmarks bring no separate view, so their cameras are projected but never placed
        // anew on a globe.
        if (bookmark) FinishBookmark(bookmark, std::nullopt, fileReference, target);
    }
    return HandOut(Query<IUnknown>(set), bookmarkSet);
}

}  // namespace

HRESULT BookmarkConverter::ConvertBookmarkFile(TextView path, ISpatialReference* target, FlagValue isJSON,
                                               int32_t viewMode, IUnknown** bookmarkSet) {
    // Clears the result first, so that a later failure leaves no stale pointer with the caller.
    RETURN_IF_FAILED(HandOut(Ref<IUnknown>(), bookmarkSet));
    return Guarded([&] {
        return (isJSON ? ConvertJsonFile : ConvertPlaceFile)(path, {target, viewMode}, bookmarkSet);
    });
}

}  // namespace mapweave

/*
 * Makes JPEG thumbnails in two ways. Maps, layer sets and datasets are drawn through a map
 * service: a dataset is first turned into a layer, layers are put into a temporary map, and
 * CreateMapThumbnail renders that map. Views are instead exported to a temporary file and read
 * back through ExportThroughFile. Both ways end in HandOutThumbnail, which receives the image
 * bytes.
 */
#include "document/LayerSetMap.h"
#include "document/ThumbnailHelper.h"
#include "model/cim/definitions.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/core/image_export.h"
#include "model/core/xml.h"
#include "model/older/geometry.h"
#include "platform/mapping/DataConnections.h"
#include "platform/mapping/MapImages.h"
#include "platform/projection/SpatialReferences.h"
#include "platform/runtime/Files.h"

// Thumbnails of maps, layers, datasets and views.
namespace mapweave {
namespace {

constexpr int32_t kViewQuality = 85;
constexpr WKSPoint kThumbnailResolution{12.0, 12.0};
// Used by ExportThumbnail, whose export call takes a resolution but no size. The Ex variant passes
// the thumbnail size with the lower resolution.
constexpr WKSPoint kViewResolution{120.0, 120.0};
constexpr WKSPoint kThumbnailSize{ThumbnailHelper::kWidth, ThumbnailHelper::kHeight};

// A view can only be exported to a file, which is removed whatever happens.
template <class Export>
HRESULT ExportThroughFile(IItemThumbnail** thumbnail, Export exportView) {
    // Empties the result first, so that a later failure leaves the caller with no thumbnail
    // instead of a stale pointer.
    RETURN_IF_FAILED(HandOut(Ref<IItemThumbnail>(), thumbnail));
    return Guarded([&] {
        const auto exporter = Create<ViewExporter>();
        const auto blob = Create<MemoryBlobStream>();
        if (!exporter || !blob) return E_FAIL;
        const TemporaryPath file(u".jpg");
        RETURN_IF_FAILED(
            exportView(exporter, file.Path(), Create<ExportSettings>(), CreateJpegExporter(kViewQuality)));
        // The image has to be in memory before this scope ends, because the file goes with it.
        RETURN_IF_FAILED(blob->LoadFromFile(file.Path()));
        Bytes image;
        RETURN_IF_FAILED(blob->ExportToMemory(&image));
        return HandOutThumbnail(image, thumbnail);
    });
}

}  // namespace

// Success does not promise a picture: a map without layers or an empty image gives S_OK with no
// thumbnail, and a map that is no layer container gives S_FALSE. Callers have to look at the
// pointer as well as the code.
HRESULT ThumbnailHelper::CreateMapThumbnail(IMEMap* map, IItemThumbnail** thumbnail) {
    RETURN_IF_FAILED(HandOut(Ref<IItemThumbnail>(), thumbnail));
    if (!map) return E_INVALIDARG;
    const auto container = Query<IMELayerContainer>(map);
    if (!container) return S_FALSE;
    return Guarded([&] {
        if (!container->GetLayers(true)) return S_OK;
        const _ImageDescriptionDef request{
            .exporter = Query<IMapServiceExporter>(CreateJpegExporter(kQuality)),
            .format = GUID_JPEGFormat,
            .size = kThumbnailSize,
            .resolution = kThumbnailResolution};
        _MapImageDef result;
        RETURN_IF_FAILED(DynamicMapService(map).ExportMapImage(request, result));
        return result.image.empty() ? S_OK : HandOutThumbnail(result.image, thumbnail);
    });
}

HRESULT ThumbnailHelper::CreateLayersThumbnail(IArray* layers, IUnknown* area, IItemThumbnail** thumbnail) {
    RETURN_IF_FAILED(HandOut(Ref<IItemThumbnail>(), thumbnail));
    // Each call gets a repository of its own, so the temporary map does not mix with definitions
    // from elsewhere.
    return Guarded([&] { return DrawLayers(Create<CIMRepository>(), layers, area, thumbnail); });
}

HRESULT ThumbnailHelper::CreateLayersThumbnail2(IArray* layers, IUnknown* area, IItemThumbnail** thumbnail) {
    return CreateLayersThumbnail(layers, area, thumbnail);
}

// Takes the repository from the caller, so that CreateDatasetThumbnail can build the map in the
// same one that already holds its layer.
HRESULT ThumbnailHelper::DrawLayers(ICIMRepository* repository, IArray* layers, IUnknown* area,
                                    IItemThumbnail** thumbnail) {
    if (!layers || !repository) return E_INVALIDARG;
    Ref<IMEMap> map;
    RETURN_IF_FAILED(BuildLayerSetMap(repository, layers, area, map));
    return CreateMapThumbnail(map, thumbnail);
}

HRESULT ThumbnailHelper::CreateDatasetThumbnail(IDatasetName* name, IItemThumbnail** thumbnail) {
    if (!name) return E_INVALIDARG;
    RETURN_IF_FAILED(HandOut(Ref<IItemThumbnail>(), thumbnail));
    return Guarded([&] {
        Ref<ICIMDataConnection> connection;
        RETURN_IF_FAILED(Mirel::GetDataConnectionFromDatasetName(name, nullptr, connection));
        const auto repository = Create<CIMRepository>();
        // The factory is created on first use and kept for later calls.
        if (!m_layerFactory) m_layerFactory = Create<MELayerFactory>();
        if (!connection || !m_layerFactory || !repository) return E_FAIL;

        Ref<ICIMMapDefinition> map;
        // The layer factory needs a map to create into, and this one serves for that alone. The
        // map that is drawn is built later by DrawLayers.
        RETURN_IF_FAILED(StoreNewMap(repository, u"DummyMap", map));
        // Set before the layers are created, so the map already has its spatial reference when
        // they arrive.
        map->SetSpatialReference(projection::MakeSpatialReference({projection::kWebMercator}));
        Ref<IMELayerList> made;
        RETURN_IF_FAILED(
            m_layerFactory->CreateLayers(connection, repository, Query<IMEMap>(map), made.Put()));
        // Only the first layer made from the dataset is drawn. If none was made, the call fails
        // with E_FAIL.
        const auto layer = made ? made->Item(0) : nullptr;
        const auto layers = layer ? Create<ObjectSet>() : nullptr;
        if (!layers) return E_FAIL;
        layers->Add(layer);
        // No area is given, so null is passed on to BuildLayerSetMap.
        return DrawLayers(repository, layers, nullptr, thumbnail);
    });
}

HRESULT ThumbnailHelper::ExportThumbnailEx(int32_t value, IUnknown* first, IUnknown* second, IUnknown* third,
                                           IItemThumbnail** thumbnail) {
    return ExportThroughFile(thumbnail, [&](IViewExporter* exporter, TextView path, IExportSettings* settings,
                                            IPraxImageEncoderProperties* encoder) {
        return exporter->ExportToFileEx(value, first, second, third, path, kThumbnailSize,
                                        kThumbnailResolution, settings, GUID_JPEGFormat, encoder);
    });
}

HRESULT ThumbnailHelper::ExportThumbnail(int32_t value, IUnknown* view, IItemThumbnail** thumbnail) {
    return ExportThroughFile(thumbnail, [&](IViewExporter* exporter, TextView path, IExportSettings* settings,
                                            IPraxImageEncoderProperties* encoder) {
        return exporter->ExportToFile(value, view, path, kViewResolution, settings, GUID_JPEGFormat, encoder);
    });
}

}  // namespace mapweave

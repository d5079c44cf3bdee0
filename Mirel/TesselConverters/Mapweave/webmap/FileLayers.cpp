/*
 * Fetches or decodes the content that an image, KML or CSV layer refers to and makes a layer from
 * it. KML and CSV go through DownloadLayerFile into a file in a folder of their own, while a
 * picture is handed on as bytes. A size limit is not passed to Fetch but is in force while its
 * object lives, so the blocks around the downloads set its reach. KML and CSV also compare the
 * download budget's count of refusals before and after they read the file, to notice content that
 * was left out.
 */
#include <algorithm>

#include "com/Limits.h"
#include "com/Stream.h"
#include "model/core/net.h"
#include "model/older/data.h"
#include "model/older/rasters.h"
#include "model/older/renderers.h"
#include "platform/net/Http.h"
#include "platform/projection/SpatialReferences.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"
#include "platform/webmap/DataForms.h"
#include "platform/webmap/LayerSearch.h"
#include "strings/webmaps.h"
#include "webmap/JSONDeserializerWebMap.h"

// Layers over a picture, a KML file or a CSV file. Each download gets a new folder, since its name comes from
// outside and could be that of any other file.
namespace mapweave {
namespace {

// The first bytes of a zip archive, which is what a KMZ file is.
constexpr std::string_view kZipSignature = "PK\x03\x04";

// In characters, of up to three bytes each, so that an extension still fits into the 255 of a file name.
constexpr size_t kLongestFileName = 80;

String CleanFileName(TextView text) {
    // Keeps the end of the text, where the extension is: of 100 characters the last 80 remain. The
    // minimum stops the start from going below zero for shorter texts.
    String name(text.substr(text.size() - std::min(text.size(), kLongestFileName)));
    // Control characters and those that Windows forbids in file names become underscores, so
    // "a/b?.csv" turns into "a_b_.csv".
    std::ranges::replace_if(
        name, [](char16_t c) { return c < u' ' || TextView(u"\\/:*?\"<>|").find(c) != String::npos; }, u'_');
    return name;
}

HRESULT OpenRaster(ByteView picture, Ref<IDataset>& dataset) {
    const auto factory = Create<RasterWorkspaceFactory>();
    if (!factory) return E_FAIL;
    Ref<IWorkspace> workspace;
    // The workspace is opened on a folder, but the picture itself is passed in as bytes.
    RETURN_IF_FAILED(factory->OpenFromFile(TemporaryFolder(), 0, workspace.Put()));
    const auto rasters = Query<IMemoryRasterWorkspace>(workspace);
    return rasters ? rasters->OpenRasterFromBytes(picture, dataset.Put()) : E_NOINTERFACE;
}

HRESULT ReadLayerFile(TextView path, Ref<ILayer>& layer) {
    const auto file = Create<LayerFile>();
    if (!file) return E_FAIL;
    RETURN_IF_FAILED(file->Open(path));
    // Taken before the file is closed. A file that opens but holds no layer counts as a failure.
    layer = file->Layer();
    file->Close();
    return layer ? S_OK : E_FAIL;
}

void HideLabels(ILayer* layer) {
    std::vector<Ref<IRenderedLayer>> labelled;
    // The layer may be a group, so the layers that can show labels are searched for within it.
    FindMatchingLayers(layer, labelled);
    for (const auto& member : labelled) member->SetShowLabels(false);
}

// The workspace reads the file once while it lives.
HRESULT OpenTextTable(TextView path, Ref<IWorkspace>& workspace, Ref<ITable>& table) {
    const auto factory = Create<TextWorkspaceFactory>();
    if (!factory) return E_FAIL;
    // For a text workspace the folder is the workspace and the file is a table in it.
    RETURN_IF_FAILED(factory->OpenFromFile(FolderOf(path), 0, workspace.Put()));
    const auto tables = Query<IFeatureClassWorkspace>(workspace);
    return tables ? tables->OpenTable(FileNameOf(path), table.Put()) : E_NOINTERFACE;
}

HRESULT OpenAsPoints(ITable* table, TextView longitude, TextView latitude, Ref<IUnknown>& points) {
    const auto source = Create<PointEventSourceName>();
    const auto fields = Create<PointEventFields>();
    const auto dataset = Query<IDataset>(table);
    if (!source || !fields || !dataset) return E_FAIL;
    source->SetTableName(dataset->FullName());
    // Longitude and latitude are degrees, so the points are placed in WGS 84, with longitude as X
    // and latitude as Y.
    source->SetSpatialReference(projection::MakeSpatialReference({projection::kWgs84}));
    fields->SetXFieldName(longitude);
    fields->SetYFieldName(latitude);
    source->SetEventFields(fields);
    return Query<IName>(source)->Open(points.Put());
}

// What the user is told of a download that failed, or that was not tried, by what it came to.
constexpr std::pair<HRESULT, StringID> kFetchFailures[] = {
    {E_BOUNDS, strings::DataLeftOut},
    {net::kTooSlow, strings::DataTooSlow},
    {net::kNoAnswer, strings::NoAnswer},
    {net::kTimeSpent, strings::DownloadTimeSpent},
};

// Whether the download came to an end that a message of its own tells of, beside a bad address.
bool FetchCutShort(HRESULT fetched) {
    return std::ranges::any_of(kFetchFailures, [&](const auto& failure) { return failure.first == fetched; });
}

StringID FetchFailure(HRESULT fetched) {
    for (const auto& [result, message] : kFetchFailures) {
        if (result == fetched) return message;
    }
    // A result without a message of its own, such as E_FAIL, is put down to the address.
    return strings::BadUrl;
}

}  // namespace

HRESULT JSONDeserializerWebMap::Fetch(TextView url, Bytes& content) const {
    const auto connection = Create<MessageConnection>();
    if (!connection) return E_FAIL;
    // The connection has to be prepared for this address before the request is sent.
    PrepareMessageConnection(url, connection);
    Ref<IStream> response;
    RETURN_IF_FAILED(connection->SendRequest(url, response.Put()));
    return ReadWholeStream(response, content);
}

// A workspace of C:\out\notes gives C:\out, so downloads lie beside it. ToCSVLayer also compares
// this result with the temporary folder to decide whether its file stays.
String JSONDeserializerWebMap::DownloadFolder() const {
    const String workspace = PropertyOf(m_conversionProperties, u"NotesWorkspace").AsText().value_or(u"");
    return workspace.empty() ? TemporaryFolder() : FolderOf(ResolvePath(workspace));
}

HRESULT JSONDeserializerWebMap::DownloadLayerFile(IJSONObject* json, TextView folder, bool kml,
                                                  String& path) {
    const String url = json::TextOf(json, u"url");
    Bytes content;
    if (const HRESULT fetched = Fetch(url, content); FAILED(fetched))
        return FailForUrl(FetchFailure(fetched), url);

    // The file name is made from the address without its secrets, so that none of them ends up on
    // disk.
    const String shown = ServiceUtilities::WithoutSecrets(url);
    // Takes what follows the first slash: "h/d/a.csv" becomes "d_a.csv". Without a slash, npos + 1
    // wraps to 0 and the whole text is used.
    String local = JoinPath(folder, CleanFileName(shown.substr(shown.find(u'/') + 1)));
    // The content decides between the two extensions, since an address need not tell whether it
    // delivers an archive or plain text.
    if (kml) local = WithExtension(local, AsChars(content).starts_with(kZipSignature) ? u".kmz" : u".kml");
    if (!CreateFolder(folder)) return STG_E_WRITEFAULT;
    RETURN_IF_FAILED(ReplaceFile(local, content));
    // Set last, so that the caller gets a path only for a file that was written.
    path = local;
    return S_OK;
}

HRESULT JSONDeserializerWebMap::ToImageLayer(IJSONObject* json, Ref<ILayer>& layer) {
    Bytes picture;
    // An address takes precedence over embedded image data, which is not looked at when both are
    // given.
    if (const String url = json::TextOf(json, u"url"); !url.empty()) {
        const net::SizeLimit limit(limits::kDownloadedPictureSize);
        const HRESULT fetched = Fetch(url, picture);
        // Downloads that were cut short are reported to the user with their own message; other
        // failures go back as plain results.
        if (FetchCutShort(fetched)) return FailForUrl(FetchFailure(fetched), url);
        RETURN_IF_FAILED(fetched);
    } else {
        const String encoded = json::TextOf(json, u"imageData");
        if (encoded.empty()) return Warn(strings::MissingImage);
        const auto decoder = Create<Base64Decoder>();
        RETURN_IF_FAILED(decoder ? decoder->Decode(encoded, &picture) : E_FAIL);
    }
    Ref<IDataset> dataset;
    RETURN_IF_FAILED(OpenRaster(picture, dataset));
    const auto placement = Query<IRasterPlacement>(dataset);
    const auto extent = m_geometryJSONConverter->ReadEnvelope(json::ObjectOf(json, u"extent"));
    // The extent comes from the JSON and is set before the layer is created from the dataset. If
    // it is missing, the raster keeps the placement it has.
    if (placement && extent) placement->SetExtent(extent);

    const auto raster = Create<RasterLayer, IRasterLayerCreation>();
    RETURN_IF_FAILED(raster ? raster->CreateFromDataset(Query<IRasterDataset>(dataset)) : E_FAIL);
    layer = Query<ILayer>(raster);
    return InitCommonLayerProperties(json, layer);
}

HRESULT JSONDeserializerWebMap::ToKMLLayer(IJSONObject* json, Ref<ILayer>& layer) {
    const TemporaryPath folder({}, DownloadFolder());
    String path;
    {
        // The limit ends with this block, so it covers the download of the file and not the
        // conversion below.
        const net::SizeLimit limit(limits::kKmlTextSize);
        RETURN_IF_FAILED(DownloadLayerFile(json, folder.Path(), true, path));
    }
    const auto converter = Create<KMLConverter>();
    if (!converter) return E_UNEXPECTED;
    converter->SetResolution(m_outputDpi);

    const String id = json::TextOf(json, u"id");
    // An ID can hold characters that a file name must not, so it is cleaned like a name from an
    // address.
    const String name = CleanFileName(id.empty() ? StemOf(path) : id);
    const auto budget = net::CurrentDownloadBudget();
    // Counted before the conversion, so that refusals of earlier downloads are not blamed on this
    // file: 2 before and 3 after means that this one lost something.
    const uint64_t refused = budget->Refusals();
    converter->Convert(path, folder.Path(), name);
    const String layerFile = JoinPath(folder.Path(), name + u".znt");
    // Checked before the layer file, because the converter may still have written one. Unlike a
    // CSV file with missing rows, an incomplete KML is given up.
    if (budget->Refusals() != refused) return FailForUrl(strings::DataLeftOut, json::TextOf(json, u"url"));
    if (!FileExists(layerFile)) return Fail(strings::KmlLayerFailed, path);

    RETURN_IF_FAILED(ReadLayerFile(layerFile, layer));
    // Labels stay on only for an explicit true; a missing flag hides them.
    if (json::FlagOf(json, u"showLabels") != true) HideLabels(layer);
    return InitCommonLayerProperties(json, layer);
}

HRESULT JSONDeserializerWebMap::ToCSVLayer(IJSONObject* json, Ref<ILayer>& layer) {
    TemporaryPath folder({}, DownloadFolder());
    String path;
    {
        const net::SizeLimit limit(limits::kCsvTextSize);
        RETURN_IF_FAILED(DownloadLayerFile(json, folder.Path(), false, path));
    }
    const auto budget = net::CurrentDownloadBudget();
    // Counted before the table is opened, since that is when the file is read.
    const uint64_t refused = budget->Refusals();
    // Held to the end of the method, because OpenAsPoints opens the table again by its name and
    // the workspace need not read the file anew while it lives.
    Ref<IWorkspace> workspace;
    Ref<ITable> table;
    RETURN_IF_FAILED(OpenTextTable(path, workspace, table));
    // The rows that the table holds are kept, and their layer made, but the user learns what is missing.
    if (budget->Refusals() != refused)
        Warn(strings::RowsLeftOut, ServiceUtilities::WithoutSecrets(json::TextOf(json, u"url")));

    const String latitude = GetJSONStringByPath(json, u"locationInfo.latitudeFieldName");
    const String longitude = GetJSONStringByPath(json, u"locationInfo.longitudeFieldName");
    if (latitude.empty() || longitude.empty()) return Fail(strings::MissingLocationInfo);
    Ref<IUnknown> points;
    const HRESULT opened = OpenAsPoints(table, longitude, latitude, points);
    // These two results mean that the named fields do not fit the table, which the user can act
    // on; other failures are returned as they are.
    if (opened == kCoordinateFieldMissing || opened == kCoordinateFieldNotNumeric)
        return Fail(strings::InvalidCoordinateFields);
    RETURN_IF_FAILED(opened);

    const auto features = Create<FeatureLayer, IRenderedLayer>();
    RETURN_IF_FAILED(features ? features->SetFeatureClass(Query<IFeatureClass>(points)) : E_FAIL);
    // Without a renderer in the JSON the layer keeps the one it came with.
    if (const auto drawing = GetJSONObjectByPath(json, u"layerDefinition.drawingInfo.renderer")) {
        Ref<IFeatureRenderer> renderer;
        RETURN_IF_FAILED(ToIFeatureRendererEx(drawing, nullptr, renderer.Put()));
        features->SetRenderer(renderer);
    }
    // The points hold the rows, so the file is kept only where the caller wants the downloads.
    if (DownloadFolder() != TemporaryFolder()) folder.Keep();
    layer = features;
    return InitCommonLayerProperties(json, layer);
}

}  // namespace mapweave

#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "cli/TriangleGlb.h"
#include "com/Persistence.h"
#include "com/Stream.h"
#include "model/library/codes.h"
#include "model/older/data.h"
#include "model/older/documents.h"
#include "model/older/elements.h"
#include "model/older/globe_documents.h"
#include "model/older/grids.h"
#include "model/older/labels.h"
#include "model/older/layers.h"
#include "model/older/layout.h"
#include "model/older/maps.h"
#include "model/older/masking.h"
#include "model/older/raster_catalogs.h"
#include "model/older/raster_renderers.h"
#include "model/older/rasters.h"
#include "model/older/renderers.h"
#include "model/older/scenes.h"
#include "model/older/spatial_references.h"
#include "model/older/surrounds.h"
#include "model/runtime/JsonTree.h"
#include "platform/mapping/SceneLoader.h"
#include "platform/storage/Storage.h"
#include "platform/xml/Dom.h"
#include "support/Test.h"

// Whatever a document loses, its log says so, and whatever its log calls lost is. Each document that the
// repository holds (the examples, the fixtures on disk, the fuzz seeds and findings that the program
// converts), and each that this test writes from its tables, is converted by the program, and its input is
// compared with what was written and with the log.
//
// The objects are compared in their places: the maps of a document (scenes and globes among them) in their
// order, the layers of each map and of each group layer among the members of that map or group, the
// standalone tables of each map, the layers that a map names outside its list (those its frame does not clip
// and those that mask others), the page layout and its elements among the members of the page or of their
// group, and the parts that an object keeps of its own: a layer's label classes, a frame's grids and the
// heights of a globe's ground, one for each layer that gives them. A definition of a map, layout or report
// file (link charts among them) is known by its kind and name. An object that the output lacks in its place
// must be named by a message of its loss, in words that name its kind of loss; a message of a loss must name
// an object that is lost. A few objects are left out without a word, as the converters are meant to: the
// check knows them and counts them apart.
//
// A document that fails as a whole writes nothing, its log included, so its standard error must name it and
// whatever of it was lost.
namespace {

namespace fs = std::filesystem;
using model::JsonNode;

constexpr std::string_view kLayoutKind = "Layout";
constexpr std::string_view kElementKind = "Element";

// The messages that say that the object they name was dropped or left out.
constexpr ResultCode kObjectDropped[] = {
    ResultCode::LayerTypeNotSupported, ResultCode::TableTypeNotSupported,  ResultCode::DefinitionNotRead,
    ResultCode::LayoutNotConverted,    ResultCode::LayoutConversionFailed, ResultCode::MapNotConverted,
    ResultCode::LayerNotConverted,     ResultCode::GraphicsCountExceeded,  ResultCode::GraphicsSizeExceeded,
};

// Those that name an object that is left out, among other things that they say of it.
constexpr ResultCode kNamesALoss[] = {
    ResultCode::DataSourceInaccessible, ResultCode::BasemapLayerNotPublishable,
    ResultCode::SymbologyNotSupported, ResultCode::TableDataSourceInaccessible};

// Those that say so of an element of the layout that they name, by the kind of element.
const std::pair<ResultCode, std::vector<CLSID>> kElementDropped[] = {
    {ResultCode::OleObjectsDropped, {CLSID_OleFrame}},
    {ResultCode::OleObjectsWarning, {CLSID_OleFrame}},
    {ResultCode::TableFramesDropped, {CLSID_TableFrame}},
    {ResultCode::TitleElementsDropped, {CLSID_TitleSurround}},
    {ResultCode::TitleElementsError, {CLSID_TitleSurround}},
    {ResultCode::MapInsetsDropped, {CLSID_MapInset, CLSID_SecondMapInset, CLSID_ThirdMapInset}},
    {ResultCode::ScaleTextDropped, {CLSID_ScaleText}},
    {ResultCode::NeatlinesDropped, {CLSID_NeatlineElement}},
    {ResultCode::UnknownElementsDropped, {}},  // of any kind
    {ResultCode::UnknownElementsError, {}},
};

// Those that are about a symbol that a layer uses, or classes of its own that it keeps without one: they name
// the layer whose symbol it is, never a group that holds it.
constexpr ResultCode kLayerSymbolMessages[] = {ResultCode::SymbolNotSupported,
                                               ResultCode::ClassSymbolsNotConverted};

// The parts of an object that stays, and the messages that say that they were dropped.
constexpr ResultCode kGridsDropped[] = {ResultCode::MapGridsDropped, ResultCode::MeasuredGridDropped};
constexpr ResultCode kLabelClassesDropped[] = {ResultCode::LabelClassDropped,
                                               ResultCode::LabelClassWithoutRenderer};

// Every code of a loss, with a document that gives it. Some are given only where a converter of the library
// fails or is missing, which no document can make happen, or where a model is too costly to cut, which no
// document here holds: the tests of the document driver and the symbol converter make it. The others no
// converter gives.
constexpr std::string_view kWhereAConverterFails = "*";

const std::pair<ResultCode, std::string_view> kLossCodes[] = {
    {ResultCode::LayerTypeNotSupported, "layers.pld"},
    {ResultCode::TableTypeNotSupported, "layers.pld"},
    {ResultCode::DefinitionNotRead, "unread.mirel"},
    {ResultCode::LayoutNotConverted, "maps.pld"},
    {ResultCode::LayoutConversionFailed, kWhereAConverterFails},
    {ResultCode::MapNotConverted, "maps.pld"},
    {ResultCode::LayerNotConverted, "layers.pld"},
    {ResultCode::MaskingLayerDropped, "outside.pld"},
    {ResultCode::ClipExemptLayerDropped, "outside.pld"},
    {ResultCode::GraphicsCountExceeded, "graphics.pld"},
    {ResultCode::GraphicsSizeExceeded, "graphics of a long text.pld"},
    {ResultCode::OleObjectsDropped, "elements.pld"},
    {ResultCode::OleObjectsWarning, ""},
    {ResultCode::TableFramesDropped, "elements.pld"},
    {ResultCode::TitleElementsDropped, "elements.pld"},
    {ResultCode::TitleElementsError, ""},
    {ResultCode::MapInsetsDropped, "elements.pld"},
    {ResultCode::ScaleTextDropped, "elements.pld"},
    {ResultCode::NeatlinesDropped, "elements.pld"},
    {ResultCode::UnknownElementsDropped, "elements.pld"},
    {ResultCode::UnknownElementsError, ""},
    {ResultCode::MapGridsDropped, "elements.pld"},
    {ResultCode::MeasuredGridDropped, "elements.pld"},
    {ResultCode::GraphicsElementsDropped, "graphics.pld"},
    {ResultCode::LabelClassDropped, "outside.pld"},
    {ResultCode::LabelClassWithoutRenderer, "outside.pld"},
    {ResultCode::Marker3DModelNotConverted, kWhereAConverterFails},
    {ResultCode::Marker3DFacesLeftOut, kWhereAConverterFails},
};

bool IsOneOf(ResultCode code, std::span<const ResultCode> codes) {
    return std::ranges::find(codes, code) != codes.end();
}

bool IsOfObjectDropped(ResultCode code) {
    return IsOneOf(code, kObjectDropped);
}

bool NamesALoss(ResultCode code) {
    return IsOfObjectDropped(code) || IsOneOf(code, kNamesALoss);
}

// An object in its place. A scene is a map; a document has one page layout at most, which may take the
// document's name.
struct Node {
    std::string kind;
    std::string name;
    CLSID elementClass{};  // of an element of a page; none in a definition file
    std::string alias;     // the name that a map frame takes from its map
    std::vector<Node> members;
    std::string byDesign;  // why the converters leave it out without a word, if they do

    // Its parts: a layer's label classes by name, and how many it has of classes of its renderer or of its
    // colorizers, a frame of grids (of which some are left out by design), and a map of layers that give its
    // ground heights.
    std::vector<std::string> labelClasses;
    int rendererClasses = 0;   // of a renderer of breaks or of unique values
    int colorizerClasses = 0;  // of every raster renderer, or colorizer, that gives cells colours by class
    int grids = 0;
    int gridsByDesign = 0;
    int groundHeights = 0;
    // The layers that a map names outside its list.
    std::vector<std::string> clipExempt;
    std::vector<std::string> masking;
    bool group = false;  // a group layer, whose members are its layers
};

struct Message {
    ResultCode code;
    std::string kind;
    std::string name;
    std::string description;
};

std::string KindOf(const std::string& kind) {
    return kind == "Scene" ? "Map" : kind;
}

// The page layout takes the document's name, or another.
std::string NameOf(const std::string& kind, const std::string& name) {
    return kind == kLayoutKind ? "" : name;
}

// In the input.

constexpr int32_t kElevationData = 1;

Ref<IGlobeLayerExtension> GlobeExtensionOf(ILayer* layer) {
    const auto extensions = Query<ILayerExtensions>(layer);
    if (!extensions) return nullptr;
    for (const auto& extension : extensions->Extensions()) {
        if (const auto globe = Query<IGlobeLayerExtension>(extension)) return globe;
    }
    return nullptr;
}

// A globe takes such a layer as a source of its ground's heights, and it becomes no layer of its own.
bool GivesGroundHeights(ILayer* layer) {
    const auto globe = GlobeExtensionOf(layer);
    const auto elevation = globe ? globe->ElevationProperties() : nullptr;
    return elevation && globe->ExtensionKind() == kElevationData &&
           elevation->ElevationKind() == ElevationKind::Ground;
}

// Why the converters leave the layer out without a word, if they do.
std::string LeftOutByDesign(ILayer* layer) {
    if (const auto extensions = Query<ILayerExtensions>(layer)) {
        for (const auto& extension : extensions->Extensions()) {
            const auto exclusion = Query<ILayerExclusionExtension>(extension);
            if (exclusion && exclusion->Kind() == 1 && exclusion->Exclusion() &&
                exclusion->Exclusion()->State() == 0)
                return "a layer with an exclusion extension";
        }
    }
    if (ClassIDOf(layer) == CLSID_BasemapRasterLayer) return "a basemap raster layer";
    const auto globe = GlobeExtensionOf(layer);
    if (globe && globe->ExtensionKind() == kElevationData)
        return "a globe layer of elevation that gives none";
    return {};
}

// The classes of a raster renderer: of breaks, of unique values, of a colour map or of a vector field.
int RasterClasses(IUnknown* renderer) {
    if (const auto classified = Query<IRasterClassifyRenderer>(renderer)) return classified->ClassCount();
    if (const auto unique = Query<IRasterUniqueValueRenderer>(renderer)) {
        int count = 0;
        for (const auto& group : unique->Groups()) count += group ? group->ClassCount() : 0;
        return count;
    }
    if (const auto field = Query<IRasterVectorFieldRenderer>(renderer))
        return field->Classification() ? field->Classification()->ClassCount() : 0;
    const auto legend =
        Answers<IRasterColormapRenderer>(renderer) ? Query<IRendererLegend>(renderer) : nullptr;
    const auto group = legend ? legend->LegendGroup(0) : nullptr;
    return group ? group->ClassCount() : 0;
}

int RasterClassesOf(ILayer* layer) {
    std::vector<Ref<IUnknown>> renderers;
    if (const auto raster = Query<IRasterLayer>(layer)) renderers.push_back(raster->Renderer());
    if (const auto catalog = Query<IRasterCatalogLayer>(layer)) renderers.push_back(catalog->Renderer());
    if (const auto display = Query<IRasterCatalogDisplay>(layer)) {
        for (const auto& renderer : display->RasterRenderers()) renderers.push_back(renderer);
    }
    int count = 0;
    for (const auto& renderer : renderers) count += renderer ? RasterClasses(renderer) : 0;
    return count;
}

Node LayerNode(ILayer* layer, bool inGroup) {
    // In a group, a wrapper stands for the layer it wraps, if any.
    const auto wrapper = inGroup ? Query<IWrappedLayer>(layer) : nullptr;
    ILayer* shown = wrapper && wrapper->WrappedLayer() ? wrapper->WrappedLayer().Get() : layer;
    Node node{.kind = "Layer", .name = ToUtf8(shown->Name()), .byDesign = LeftOutByDesign(shown)};
    const auto rendered = Query<IRenderedLayer>(shown);
    if (const auto breaks = Query<IClassBreaksRenderer>(rendered ? rendered->Renderer() : nullptr))
        node.rendererClasses = static_cast<int>(breaks->Breaks().size());
    if (const auto values = Query<IUniqueValueRenderer>(rendered ? rendered->Renderer() : nullptr)) {
        Ref<IStringArray> listed;
        if (SUCCEEDED(values->GetValues(listed.Put())) && listed) node.rendererClasses = listed->Count();
    }
    for (const auto& labelClass : rendered && rendered->LabelClasses() ? rendered->LabelClasses()->Items()
                                                                       : std::vector<Ref<ILabelClass>>{}) {
        if (labelClass) node.labelClasses.push_back(ToUtf8(labelClass->Name()));
    }
    node.colorizerClasses = RasterClassesOf(shown);
    return node;
}

void AddLayers(const std::vector<Ref<ILayer>>& layers, bool inGroup, Node& parent, Node& map) {
    for (const auto& layer : layers) {
        if (!layer) continue;
        if (GivesGroundHeights(layer)) {
            ++map.groundHeights;
            continue;
        }
        Node node = LayerNode(layer, inGroup);
        const auto group = Answers<IGroupLayer>(layer) ? Query<ICompositeLayer>(layer) : nullptr;
        node.group = group != nullptr;
        if (group) AddLayers(group->Layers(), true, node, map);
        parent.members.push_back(std::move(node));
    }
}

// Its graphics layer and the sub-layers of that come before its other layers.
void AddGraphicsLayers(IMap* map, Node& node) {
    const auto basic = map->BasicGraphicsLayer();
    if (!basic) return;
    if (const auto container = Query<IGraphicsContainer>(basic); container && container->ElementCount() > 0)
        node.members.push_back({.kind = "Layer", .name = "Graphics Layer"});
    if (const auto layers = Query<ICompositeLayer>(basic)) {
        for (const auto& layer : layers->Layers()) {
            if (!layer) continue;
            Node member = LayerNode(layer, false);
            const auto graphics = Query<IGraphicsContainer>(layer);
            if (graphics && graphics->ElementCount() == 0) member.byDesign = "an empty graphics sub-layer";
            node.members.push_back(std::move(member));
        }
    }
}

Node MapNode(IMap* map) {
    Node node{.kind = "Map", .name = ToUtf8(map->Name())};
    AddGraphicsLayers(map, node);
    AddLayers(map->Layers(), false, node, node);
    if (const auto tables = Query<IStandaloneTableCollection>(map)) {
        for (const auto& table : tables->Tables()) {
            if (table) node.members.push_back({.kind = "Standalone Table", .name = ToUtf8(table->Name())});
        }
    }
    if (const auto clipped = Query<IMapClipOptions>(map)) {
        const auto exempt = clipped->ClipExemptLayers();
        for (const auto& layer : exempt ? exempt->Items() : std::vector<Ref<IUnknown>>{}) {
            if (const auto named = Query<ILayer>(layer)) node.clipExempt.push_back(ToUtf8(named->Name()));
        }
    }
    if (const auto masks = Query<IMapLayerMasking>(map)) {
        for (const auto& mask : masks->Masks()) {
            if (mask && mask->MaskingLayer()) node.masking.push_back(ToUtf8(mask->MaskingLayer()->Name()));
        }
    }
    return node;
}

// The class that the element stands for: that of its surround, or the one that it names.
CLSID ElementClass(IElement* element) {
    const auto frame = Query<IMapSurroundFrame>(element);
    if (frame && frame->Surround()) return ClassIDOf(frame->Surround());
    const auto substitute = Query<IElementClassSource>(element);
    return substitute ? substitute->ElementClass() : ClassIDOf(element);
}

bool IsGeographic(IMap* map) {
    return map && Answers<IGeographicCoordinateSystem>(map->SpatialReference());
}

void AddElements(const std::vector<Ref<IElement>>& elements, Node& parent) {
    for (const auto& element : elements) {
        if (!Answers<IPersistStream>(element)) continue;  // which no layout can hold
        const auto properties = Query<IElementProperties>(element);
        Node node{.kind = std::string(kElementKind),
                  .name = properties ? ToUtf8(properties->Name()) : "",
                  .elementClass = ElementClass(element)};
        if (const auto frame = Query<IMapFrame>(element); frame && frame->Map())
            node.alias = ToUtf8(frame->Map()->Name()) + " Map Frame";
        if (const auto frame = Query<IMapFrame>(element); frame && Query<IMapGrids>(frame)) {
            for (const auto& grid : Query<IMapGrids>(frame)->Grids()) {
                if (!grid) continue;
                ++node.grids;
                // a reference grid needs a projected map
                if (Answers<IReferenceGrid>(grid) && IsGeographic(frame->Map())) ++node.gridsByDesign;
            }
        }
        if (const auto group = Query<IGroupElement>(element)) AddElements(group->Elements(), node);
        parent.members.push_back(std::move(node));
    }
}

void AddMaps(const std::vector<Ref<IMap>>& maps, Node& document) {
    int place = 0;
    for (const auto& map : maps) {
        ++place;
        // one that cannot be read is named by its place
        document.members.push_back(map ? MapNode(map)
                                       : Node{.kind = "Map", .name = "map " + std::to_string(place)});
    }
}

bool ReadMapDocument(const String& path, Node& input) {
    const auto document = Create<MapDocument>();
    if (FAILED(document->Open(path, {}))) return false;
    AddMaps(document->Maps(), input);
    if (const auto layout = Query<IGraphicsContainer>(document->PageLayout())) {
        Node page{.kind = std::string(kLayoutKind)};
        AddElements(layout->Elements(), page);
        input.members.push_back(std::move(page));
    }
    return true;
}

bool ReadGlobeDocument(const String& path, Node& input) {
    const auto document = Create<GlobeDocument>();
    if (FAILED(document->Open(path, 0))) return false;
    AddMaps({Query<IMap>(document->Globe())}, input);
    return true;
}

bool ReadSceneDocument(const String& path, Node& input) {
    Ref<IStorage> storage;
    const auto scene = Create<Scene>();
    if (FAILED(StgOpenStorage(path, storage.Put())) || FAILED(SceneViewerCore::LoadScene(storage, scene))) {
        return false;
    }
    AddMaps({Query<IMap>(scene)}, input);
    return true;
}

std::string TextOf(const JsonNode* node, std::string_view member) {
    const JsonNode* found = node ? node->Find(member) : nullptr;
    return found && found->type == JsonNode::Type::Text ? found->text : std::string();
}

void AddJsonElements(const JsonNode* elements, Node& parent) {
    if (!elements) return;
    for (const JsonNode& element : elements->items) {
        Node node{.kind = std::string(kElementKind), .name = TextOf(&element, "Name")};
        AddJsonElements(element.Find("Elements"), node);
        parent.members.push_back(std::move(node));
    }
}

void AddJsonDefinition(std::string_view kind, const JsonNode* definition, Node& input) {
    if (!definition || definition->type != JsonNode::Type::Object) return;
    Node node{.kind = std::string(kind), .name = NameOf(std::string(kind), TextOf(definition, "Name"))};
    if (kind == kLayoutKind) AddJsonElements(definition->Find("Elements"), node);
    input.members.push_back(std::move(node));
}

// An entry of a list that is no object, which no reading can make a definition of, is known by the list.
void AddJsonDefinitions(std::string_view kind, const JsonNode* root, std::string_view member, Node& input) {
    const JsonNode* definitions = root->Find(member);
    if (!definitions) return;
    for (const JsonNode& definition : definitions->items) {
        if (definition.type == JsonNode::Type::Object) {
            AddJsonDefinition(kind, &definition, input);
        } else {
            input.members.push_back({.kind = std::string(kind), .name = std::string(member)});
        }
    }
}

bool ReadDefinitionsFile(const String& path, Node& input) {
    JsonNode root;
    try {
        root = model::ParseJson(test::ReadText(path));
    } catch (const std::exception&) {
        return false;
    }
    AddJsonDefinition("Map", root.Find("mapDefinition"), input);
    AddJsonDefinitions("Map", &root, "mapDefinitions", input);
    AddJsonDefinitions("Layer", &root, "layerDefinitions", input);
    AddJsonDefinitions("Standalone Table", &root, "tableDefinitions", input);
    AddJsonDefinitions("Link Chart", &root, "linkCharts", input);
    AddJsonDefinition(kLayoutKind, root.Find("layoutDefinition"), input);
    AddJsonDefinition("Report", root.Find("reportDefinition"), input);
    return true;
}

// False when the file cannot be read as a document, which then gives nothing to compare. A definition file
// is flat: its definitions are compared by kind and name.
bool ReadInput(const fs::path& path, Node& input, bool& flat) {
    using Reader = bool (*)(const String&, Node&);
    static const std::map<std::string, std::pair<Reader, bool>> kReaders = {
        {".pld", {ReadMapDocument, false}},     {".tgk", {ReadGlobeDocument, false}},
        {".rvk", {ReadSceneDocument, false}},   {".mirel", {ReadDefinitionsFile, true}},
        {".qorb", {ReadDefinitionsFile, true}}, {".ustd", {ReadDefinitionsFile, true}},
    };
    const auto& [reader, isFlat] = kReaders.at(path.extension().string());
    flat = isFlat;
    return reader(path.u16string(), input);
}

// In the output: the definitions by their URIs, and the objects in their places.

std::optional<std::string> KindOfClass(const std::string& name) {
    static const std::map<std::string, std::string> kKinds = {
        {"CIMMap", "Map"},
        {"CIMLayout", std::string(kLayoutKind)},
        {"CIMReport", "Report"},
        {"CIMStandaloneTable", "Standalone Table"},
        {"CIMLinkChart", "Link Chart"},
    };
    if (const auto found = kKinds.find(name); found != kKinds.end()) return found->second;
    if (name.starts_with("CIM") && name.ends_with("Layer")) return "Layer";
    return std::nullopt;
}

struct Output {
    std::map<std::string, JsonNode> byUri;
    std::vector<const JsonNode*> definitions;  // of a known kind, in the order of their files
};

Output ReadOutputFiles(const fs::path& folder) {
    Output output;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    std::ranges::sort(files);
    std::vector<std::string> uris;
    for (const fs::path& file : files) {
        JsonNode definition = model::ParseJson(test::ReadText(file.u16string()));
        if (!KindOfClass(TextOf(&definition, "$class"))) continue;
        const std::string uri = fs::relative(file, folder).generic_string();
        uris.push_back(uri);
        output.byUri[uri] = std::move(definition);
    }
    for (const std::string& uri : uris) output.definitions.push_back(&output.byUri.at(uri));
    return output;
}

int GroundSources(const JsonNode& map) {
    const JsonNode* surfaces = map.Find("ElevationSurfaces");
    int count = 0;
    for (const JsonNode& surface : surfaces ? surfaces->items : std::vector<JsonNode>{}) {
        const JsonNode* kind = surface.Find("SurfaceKind");
        const JsonNode* sources = surface.Find("ElevationSources");
        if (kind && kind->integer == 0 && sources) count += static_cast<int>(sources->items.size());
    }
    return count;
}

std::vector<std::string> TextsOf(const JsonNode* list) {
    std::vector<std::string> texts;
    for (const JsonNode& item : list ? list->items : std::vector<JsonNode>{}) texts.push_back(item.text);
    return texts;
}

int CountOf(const JsonNode& node, std::string_view member) {
    const JsonNode* list = node.Find(member);
    return list ? static_cast<int>(list->items.size()) : 0;
}

// The breaks, or the values of every class of every group.
int RendererClasses(const JsonNode& layer) {
    const JsonNode* renderer = layer.Find("Renderer");
    if (!renderer || renderer->type != JsonNode::Type::Object) return 0;
    int count = CountOf(*renderer, "Breaks");
    for (const JsonNode& group :
         renderer->Find("Groups") ? renderer->Find("Groups")->items : std::vector<JsonNode>{}) {
        for (const JsonNode& each :
             group.Find("Classes") ? group.Find("Classes")->items : std::vector<JsonNode>{})
            count += CountOf(each, "Values");
    }
    return count;
}

// The breaks, the classes of every group, or the colours of each colorizer.
int ColorizerClasses(const JsonNode& layer) {
    std::vector<const JsonNode*> colorizers;
    if (const JsonNode* one = layer.Find("Colorizer"); one && one->type == JsonNode::Type::Object)
        colorizers.push_back(one);
    for (const JsonNode& each :
         layer.Find("Colorizers") ? layer.Find("Colorizers")->items : std::vector<JsonNode>{})
        colorizers.push_back(&each);
    int count = 0;
    for (const JsonNode* colorizer : colorizers) {
        count += CountOf(*colorizer, "Breaks") + CountOf(*colorizer, "Colors");
        for (const JsonNode& group :
             colorizer->Find("Groups") ? colorizer->Find("Groups")->items : std::vector<JsonNode>{})
            count += CountOf(group, "Classes");
    }
    return count;
}

std::vector<std::string> NamesOf(const JsonNode* list) {
    std::vector<std::string> names;
    for (const JsonNode& item : list ? list->items : std::vector<JsonNode>{})
        names.push_back(TextOf(&item, "Name"));
    return names;
}

Node OutputNode(const Output& output, const JsonNode& definition, std::set<const JsonNode*>& visited);

void AddOutputMembers(const Output& output, const JsonNode& definition, std::string_view member, Node& node,
                      std::set<const JsonNode*>& visited) {
    for (const std::string& uri : TextsOf(definition.Find(member))) {
        const auto found = output.byUri.find(uri);
        if (found != output.byUri.end() && visited.insert(&found->second).second)
            node.members.push_back(OutputNode(output, found->second, visited));
    }
}

void AddOutputElements(const JsonNode* elements, Node& parent) {
    for (const JsonNode& element : elements ? elements->items : std::vector<JsonNode>{}) {
        Node node{.kind = std::string(kElementKind),
                  .name = TextOf(&element, "Name"),
                  .grids = CountOf(element, "Grids")};
        AddOutputElements(element.Find("Elements"), node);
        parent.members.push_back(std::move(node));
    }
}

Node OutputNode(const Output& output, const JsonNode& definition, std::set<const JsonNode*>& visited) {
    const std::string kind = *KindOfClass(TextOf(&definition, "$class"));
    Node node{.kind = kind,
              .name = NameOf(kind, TextOf(&definition, "Name")),
              .labelClasses = NamesOf(definition.Find("LabelClasses")),
              .rendererClasses = RendererClasses(definition),
              .colorizerClasses = ColorizerClasses(definition)};
    if (node.kind == "Map") {
        node.groundHeights = GroundSources(definition);
        AddOutputMembers(output, definition, "Layers", node, visited);
        AddOutputMembers(output, definition, "StandaloneTables", node, visited);
        for (const std::string& uri : TextsOf(definition.Find("ClipExemptLayers"))) {
            const auto found = output.byUri.find(uri);
            if (found != output.byUri.end()) node.clipExempt.push_back(TextOf(&found->second, "Name"));
        }
    } else if (node.kind == "Layer") {
        AddOutputMembers(output, definition, "Layers", node, visited);
    } else if (node.kind == kLayoutKind) {
        AddOutputElements(definition.Find("Elements"), node);
    }
    return node;
}

// The maps and their members by the lists that hold them, the page layout, and the definitions that no list
// holds; the layers that mask others are gathered from every layer.
Node ReadOutput(const fs::path& folder, std::vector<std::string>& masking) {
    const Output output = ReadOutputFiles(folder);
    std::set<const JsonNode*> visited;
    Node document;
    for (const JsonNode* definition : output.definitions) {
        if (TextOf(definition, "$class") == "CIMMap" && visited.insert(definition).second)
            document.members.push_back(OutputNode(output, *definition, visited));
    }
    for (const JsonNode* definition : output.definitions) {
        if (visited.insert(definition).second)
            document.members.push_back(OutputNode(output, *definition, visited));
    }
    for (const JsonNode* definition : output.definitions) {
        for (const std::string& uri : TextsOf(definition->Find("MaskingLayers"))) {
            const auto found = output.byUri.find(uri);
            if (found != output.byUri.end()) masking.push_back(TextOf(&found->second, "Name"));
        }
    }
    return document;
}

std::vector<Message> ReadLog(const fs::path& folder) {
    std::vector<Message> messages;
    for (const auto& entry : fs::directory_iterator(folder / "ImportLog")) {
        xml::Document log;
        EXPECT_TRUE(log.LoadFile(entry.path().u16string())) << entry.path();
        for (const xml::Node& message : log.SelectNodes(u"//Message")) {
            const auto field = [&](TextView name) { return ToUtf8(message.SelectSingleNode(name).Text()); };
            const std::string code = field(u"Code");
            messages.push_back({static_cast<ResultCode>(code.empty() ? -1 : std::stoi(code)),
                                KindOf(field(u"ComponentType")),
                                NameOf(field(u"ComponentType"), field(u"ComponentName")),
                                field(u"Description")});
        }
    }
    return messages;
}

// The documents that this test writes.

std::string Quoted(std::string_view text) {
    return '"' + std::string(text) + '"';
}

std::string Named(std::string_view className, std::string_view name, std::string_view more = "") {
    return R"({"$class": )" + Quoted(className) + R"(, "Name": )" + Quoted(name) + std::string(more) + "}";
}

std::string List(const std::vector<std::string>& items) {
    std::string list = "[";
    for (const std::string& item : items) list += (list.size() > 1 ? ", " : "") + item;
    return list + "]";
}

const std::string kGeographic =
    R"(, "SpatialReference": {"$class": "GeographicCoordinateSystem", "FactoryCode": 4326})";
const std::string kProjected =
    R"(, "SpatialReference": {"$class": "ProjectedCoordinateSystem", "FactoryCode": 32630})";
const std::string kBox =
    R"(, "Geometry": {"$class": "Polygon", "Coordinates": [1, 2, 1, 6, 7, 6, 7, 2, 1, 2]})";
const std::string kPoint = R"(, "Geometry": {"$class": "Point", "X": 3, "Y": 4})";

std::string DataLayer(std::string_view name, std::string_view more = "") {
    return Named("FeatureLayer", name,
                 R"(, "FeatureClass": {"$class": "FeatureClass", "Name": "Roads",
        "ShapeType": 3, "WorkspaceName": {"$class": "WorkspaceName", "PathName": "data/city.db"}})" +
                     std::string(more));
}

std::string MapDocument(const std::vector<std::string>& maps, const std::string& elements = "") {
    std::string document = R"({"$class": "MapDocument", "Maps": )" + List(maps);
    if (!elements.empty()) {
        document += R"(, "PageLayout": {"$class": "PageLayout",
            "Page": {"$class": "Page", "Units": 8, "Width": 29.7, "Height": 21}, "Elements": )" +
                    elements + "}";
    }
    return document + "}";
}

// Every kind of layer, each named by its kind and place.
constexpr std::string_view kLayerKinds[] = {
    "AnnotationClassLayer",
    "GraphicsLayer",
    "BasicGraphicsLayer",
    "WrapperLayer",
    "FeatureLayer",
    "DrawingFeatureLayer",
    "TrackingLayer",
    "ImageServiceFeatureLayer",
    "CatalogFeatureLayer",
    "DimensionLayer",
    "GroupLayer",
    "DesktopGroupLayer",
    "AnnotationLayer",
    "ForeignLayer",
    "RWLayer",
    "NetworkLayer",
    "RasterCatalogDisplayLayer",
    "RasterCatalogLayer",
    "RasterLayer",
    "BasemapRasterLayer",
    "ImageServiceLayer",
    "MosaicLayer",
    "MosaicImageLayer",
    "ServiceMemberLayer",
    "GlobeServerGroupLayer",
    "DesktopMapServiceLayer",
    "MapServiceLayer",
    "CoverageServiceLayer",
    "TiledWebLayer",
    "WMTSLayer",
    "WMSMapLayer",
    "DovelLayer",
    "TinLayer",
    "TerrainLayer",
    "LasDatasetLayer",
    "TopologyLayer",
    "ParcelFabricLayer",
};

std::vector<std::string> EveryLayerKind(std::string_view place) {
    std::vector<std::string> layers;
    for (const std::string_view kind : kLayerKinds)
        layers.push_back(Named(kind, std::string(place) + ' ' + std::string(kind)));
    // A wrapper of a layer and of none, a namesake of a converted layer that is lost, and layers left out
    // without a word.
    layers.push_back(Named("WrapperLayer", std::string(place) + " wrapper",
                           R"(, "WrappedLayer": )" + DataLayer(std::string(place) + " wrapped")));
    layers.push_back(Named("ForeignLayer", "Namesake"));
    layers.push_back(
        DataLayer(std::string(place) + " excluded", R"(, "Extensions": [{"$class": "LayerExclusionExtension",
        "Kind": 1, "Exclusion": {"$class": "ExclusionState"}}])"));
    return layers;
}

std::string EveryLayerKindMap(std::string_view name) {
    const std::string inner = Named("GroupLayer", "Inner", R"(, "Layers": )" + List(EveryLayerKind("Deep")));
    std::vector<std::string> top = EveryLayerKind("Top");
    top.push_back(DataLayer("Namesake"));
    top.push_back(Named("GroupLayer", "Outer", R"(, "Layers": )" + List({inner})));
    return Named(
        "Map", name,
        kGeographic + R"(, "$id": "kinds", "Layers": )" + List(top) +
            R"(, "Tables": [{"$class": "StandaloneTable", "Name": "Ledger", "$without": ["IPersistStream"]},
        {"$class": "StandaloneTable", "Name": "Tides", "Table": {"$class": "Table", "Name": "Tides",
         "WorkspaceName": {"$class": "WorkspaceName", "PathName": "data/city.db"}}}])");
}

// Every kind of element, at the top of the page and in a group inside a group.
std::vector<std::string> EveryElementKind(std::string_view place, const std::string& map) {
    const std::string p(place);
    const auto surround = [&](std::string_view name, std::string_view surround) {
        return Named("MapSurroundFrame", p + ' ' + std::string(name),
                     kBox + R"(, "Surround": {"$class": )" + Quoted(surround) + R"(, "Map": {"$ref": )" +
                         Quoted(map) + "}}");
    };
    return {
        Named("OleFrame", p + " OLE", kBox),
        Named("TableFrame", p + " table", kBox),
        Named("SubstituteElement", p + " substitute table", kBox + R"(, "ElementClass": "TableFrame")"),
        surround("title", "TitleSurround"),
        surround("inset", "MapInset"),
        surround("second inset", "SecondMapInset"),
        surround("third inset", "ThirdMapInset"),
        surround("scale text", "ScaleText"),
        surround("legend", "Legend"),
        surround("north arrow", "MarkerSurround"),
        surround("scale bar", "SingleSymbolScaleBar"),
        Named("MapSurroundFrame", p + " empty surround", kBox),
        Named("NeatlineElement", p + " neatline", kBox),
        Named("NeatlineElement", p + " neatline without a shape"),
        Named("LineElement", p + " line without a shape", R"(, "Geometry": {"$class": "Polyline"})"),
        Named("LineElement", p + " line",
              R"(, "Geometry": {"$class": "Polyline", "Coordinates": [0, 0, 2, 1]})"),
        Named("TextElement", p + " text", kPoint + R"(, "Text": "text")"),
        Named("MarkerElement", p + " marker", kPoint),
        Named("FilledShapeElement", p + " rectangle", kBox),
        Named("PictureElement", p + " picture", kBox),
        Named("MapFrame", p + " frame without a shape"),
    };
}

std::string ElementsDocument() {
    const std::string shown = Named("Map", "Shown", kProjected + R"(, "$id": "shown")");
    const std::string elsewhere = Named("Map", "Elsewhere", kGeographic + R"(, "$id": "elsewhere")");
    const std::string nowhere = Named(
        "Map", "Nowhere", R"(, "$id": "nowhere", "SpatialReference": {"$class": "EmptySpatialReference"})");
    const std::string unframed = Named("Map", "Unframed", R"(, "$id": "unframed")");
    const auto frame = [&](std::string_view name, std::string_view map, std::string_view grids) {
        return Named("MapFrame", name,
                     kBox + R"(, "Map": {"$ref": )" + Quoted(map) + R"(}, "Grids": )" + std::string(grids));
    };
    std::vector<std::string> top = EveryElementKind("Top", "shown");
    const std::string inner =
        Named("GroupElement", "Inner", R"(, "Elements": )" + List(EveryElementKind("Deep", "elsewhere")));
    top.push_back(Named("GroupElement", "Outer", R"(, "Elements": )" + List({inner})));
    top.push_back(frame("Shown frame", "shown",
                        List({Named("Graticule", "Graticule"), Named("MeasuredGrid", "Measured"),
                              Named("ReferenceGrid", "Reference")})));
    top.push_back(frame("Geographic frame", "elsewhere",
                        List({Named("MeasuredGrid", "Measured"), Named("ReferenceGrid", "Reference"),
                              Named("Graticule", "Graticule")})));
    top.push_back(frame("Frame of nowhere", "nowhere", List({Named("Graticule", "Graticule")})));
    top.push_back(Named("MapSurroundFrame", "Scale of an unframed map",
                        kBox + R"(, "Surround": {"$class": "ScaleText", "Map": {"$ref": "unframed"}})"));
    return MapDocument({shown, elsewhere, nowhere, unframed}, List(top));
}

// A map whose graphics pass the limit, or have elements of kinds that map graphics do not take.
std::string GraphicsDocument(int count, const std::string& element) {
    std::vector<std::string> elements(count, element);
    const std::string sublayers =
        List({Named("GraphicsLayer", "Empty notes", R"(, "Elements": [])"),
              Named("GraphicsLayer", "Notes", R"(, "Elements": [)" + element + "]")});
    const std::string graphics =
        Named("Map", "Drawn",
              R"(, "BasicGraphicsLayer": )" +
                  Named("BasicGraphicsLayer", "Graphics Layer",
                        R"(, "Elements": )" + List(elements) + R"(, "Layers": )" + sublayers));
    const std::string mixed =
        Named("Map", "Mixed",
              R"(, "BasicGraphicsLayer": )" + Named("BasicGraphicsLayer", "Graphics Layer",
                                                    R"(, "Elements": [)" + Named("OleFrame", "OLE", kBox) +
                                                        ", " + Named("MarkerElement", "Pin", kPoint) + "]"));
    return MapDocument({graphics, mixed});
}

// Layers that the maps name outside their lists, label classes without placement, of namesakes too, and a 3D
// marker.
std::string OutsideDocument() {
    const std::string labels =
        R"(, "ShowLabels": true, "LabelClasses": [{"$class": "LabelClass", "Name": "Names"},
        {"$class": "LabelClass", "Name": "Lost", "Placement": null}, {"$class": "LabelClass", "Placement": null}])";
    const std::string masked =
        Named("Map", "Masked",
              R"(, "Layers": [)" + DataLayer("Roads", R"(, "$id": "roads")") + ", " +
                  DataLayer("Text", R"(, "$id": "text", "Renderer": {"$class": "SimpleRenderer"})" + labels) +
                  ", " + DataLayer("Unrendered", labels) +
                  R"(], "UseMasking": true, "Masks": [
        {"$class": "LayerMask", "MaskedLayer": {"$ref": "roads"}, "MaskingLayer": )" +
                  Named("ForeignLayer", "Ghost") + R"(},
        {"$class": "LayerMask", "MaskedLayer": {"$ref": "roads"}, "MaskingLayer": {"$ref": "text"}}])");
    const std::string clipped = Named("Map", "Clipped",
                                      R"(, "Layers": [)" + DataLayer("Coast", R"(, "$id": "coast")") +
                                          R"(], "ClipType": 1, "ClipExemptLayers": [)" +
                                          Named("ForeignLayer", "Phantom") + R"(, {"$ref": "coast"}])");
    const std::string buoys =
        Named("Map", "Marked",
              R"(, "Layers": [)" + DataLayer("Buoys", R"(, "Renderer": {"$class": "SimpleRenderer",
        "Symbol": {"$class": "SimpleMarker3DSymbol", "Style": 1, "Size": 3, "Shape": {"$class": "MultiPatch"}}})") +
                  "]");
    // Namesakes that each lose a class, so that one's message cannot answer for the other's loss.
    const std::string quays = DataLayer("Quays", R"(, "Renderer": {"$class": "SimpleRenderer"})" + labels);
    const std::string namesakes =
        Named("Map", "Namesakes",
              R"(, "Layers": [)" + quays + ", " +
                  Named("GroupLayer", "Berths", R"(, "Layers": [)" + quays + "]") + "]");
    return MapDocument({masked, clipped, buoys, namesakes});
}

// Renderers of breaks and of unique values, whose classes are counted. (A document of its own: with the maps
// above, the leak checker of the sanitizing build fails as it reads the threads' storage at the end.)
std::string ClassesDocument() {
    const std::string line = R"({"$class": "SimpleLineSymbol", "Width": 1})";
    const auto legendClass = [&](std::string_view label, std::string_view values) {
        return R"({"$class": "UniqueValueLegendClass", "Label": )" + Quoted(label) + R"(, "Symbol": )" +
               line + R"(, "Values": [)" + std::string(values) + "]}";
    };
    const std::string classed = Named(
        "Map", "Classed",
        R"(, "Layers": [)" +
            DataLayer(
                "Depths",
                R"(, "Renderer": {"$class": "ClassBreaksRenderer", "Field": "DEPTH", "Breaks": [10, 20, 30],
                "Classes": [)" +
                    legendClass("a", "") + ", " + legendClass("b", "") + ", " + legendClass("c", "") + "]}") +
            ", " +
            DataLayer(
                "Kinds",
                R"(, "Renderer": {"$class": "UniqueValueRenderer", "FieldNames": ["NAME"], "LegendGroups": [
                {"$class": "RendererLegendGroup", "Heading": "Kinds", "Classes": [)" +
                    legendClass("a", R"("A")") + ", " + legendClass("b", R"("B", "C")") + "]}]}") +
            "]");
    // Rasters whose renderers give classes of cells a colour each, and a catalog of two such renderers.
    const std::string fill = R"({"$class": "SimpleFillSymbol", "Color": {"$class": "RgbColor", "Red": 9}})";
    const auto rasterClass = [&](std::string_view className, std::string_view more = "") {
        return R"({"$class": )" + Quoted(className) + R"(, "Label": "a", "Symbol": )" + fill +
               std::string(more) + "}";
    };
    const std::string legend = R"([{"$class": "RendererLegendGroup", "Classes": [)" +
                               rasterClass("RendererLegendClass") + ", " +
                               rasterClass("RendererLegendClass") + "]}]";
    const std::string classify =
        R"({"$class": "RasterClassifyRenderer", "Breaks": [0, 10, 20], "Classes": [)" +
        rasterClass("RendererLegendClass") + ", " + rasterClass("RendererLegendClass") + "]}";
    const std::string unique =
        R"({"$class": "RasterUniqueValueRenderer", "Groups": [{"$class": "RasterValueGroup", "Classes": [)" +
        rasterClass("RasterValueClass", R"(, "Values": [1])") + ", " +
        rasterClass("RasterValueClass", R"(, "Values": [2, 3])") + "]}]}";
    const std::string colormap =
        R"({"$class": "RasterColormapRenderer", "Values": [1, 2], "LegendGroups": )" + legend + "}";
    const auto raster = [&](std::string_view name, const std::string& renderer) {
        return Named("RasterLayer", name,
                     R"(, "Raster": {"$class": "Raster", "RasterDataset": {"$class": "RasterDataset",
            "Name": "depths", "WorkspaceName": {"$class": "WorkspaceName", "PathName": "data"}}}, "Renderer": )" +
                         renderer);
    };
    const std::string rasters =
        Named("Map", "Rasters",
              R"(, "Layers": [)" + raster("Classified", classify) + ", " + raster("Unique", unique) + ", " +
                  raster("Colormap", colormap) + ", " +
                  Named("RasterCatalogDisplayLayer", "Catalog",
                        R"(, "RasterRenderers": [)" + classify + ", " + unique + "]") +
                  "]");
    return MapDocument({classed, rasters});
}

// Every kind of layer whose symbols can fail, each with one that does not convert, at the top of a map and
// two groups deep: a surface layer, a vector field and an image service give their symbols to converters of
// their own, which know no layer.
std::vector<std::string> FailingSymbolLayers(std::string_view place) {
    const std::string p(place);
    const std::string bad = R"({"$class": "SimpleFillSymbol", "$without": ["IPersistStream"]})";
    const std::string points = R"(, "Dataset": {"$class": "LasDataset", "Name": "soundings",
        "WorkspaceName": {"$class": "WorkspaceName", "PathName": "data"}})";
    const std::string raster =
        R"(, "Raster": {"$class": "Raster", "RasterDataset": {"$class": "RasterDataset",
        "Name": "wind", "WorkspaceName": {"$class": "WorkspaceName", "PathName": "data"}}})";
    const auto surface = [&](std::string_view kind, std::string_view name, std::string_view renderer) {
        return Named(
            kind, p + ' ' + std::string(name),
            points + R"(, "Renderers": [{"$class": )" + Quoted(renderer) + R"(, "Symbol": )" + bad + "}]");
    };
    return {
        DataLayer(p + " Roads", R"(, "Renderer": {"$class": "UniqueValueRenderer", "FieldNames": ["NAME"],
            "LegendGroups": [{"$class": "RendererLegendGroup", "Classes": [{"$class": "UniqueValueLegendClass",
            "Label": "a", "Values": ["A"], "Symbol": )" +
                                    bad + "}]}]}"),
        Named("NetworkLayer", p + " Streets",
              R"(, "NetworkDataset": {"$class": "NetworkDataset",
            "Name": "Streets", "Sources": [{"$class": "NetworkSource", "Name": "Roads", "ElementType": 2}]},
            "Renderers": [{"$class": "NetworkEdgeRenderer", "RendererID": 3, "Symbol": )" +
                  bad + "}]"),
        Named("TopologyLayer", p + " Rules",
              R"(, "DataSourceName": {"$class": "TopologyName",
            "Name": "Rules", "DirtyAreas": {"$class": "DatasetName", "Name": "D"}},
            "Renderers": [null, null, null, null, null, null, {"$class": "SimpleRenderer", "Symbol": )" +
                  bad + "}]"),
        surface("TinLayer", "Depths", "SingleSymbolSurfaceRendererA"),
        surface("TerrainLayer", "Ground", "SingleSymbolTerrainRenderer"),
        surface("LasDatasetLayer", "Soundings", "SingleSymbolSurfaceRendererB"),
        Named("DovelLayer", p + " Rainfall",
              R"(, "XMLText": "<layer><model kind='a'/></layer>",
            "DataSourceName": {"$class": "DovelDataSource", "XMLText": "<data/>", "Inputs": [
                {"$class": "WorkspaceName"}, {"$class": "DatasetName", "Name": "Samples"}]},
            "RendererCollection": {"$class": "DovelRendererCollection", "Visibilities": [true], "Renderers": [
                {"$class": "DovelRenderer2", "Breaks": [1, 2], "LegendGroups": [{"$class": "RendererLegendGroup",
                 "Classes": [{"$class": "RendererLegendClass", "Symbol": )" +
                  bad + "}]}]}]}"),
        Named("RasterLayer", p + " Wind",
              raster + R"(, "Renderer": {"$class": "RasterVectorFieldRenderer",
            "Symbol": )" +
                  bad + R"(, "Classification": {"$class": "VectorFieldClasses", "UpperBounds": [10],
            "Classes": [{"$class": "RendererLegendClass", "Label": "calm", "Symbol": )" +
                  bad + "}]}}"),
        Named("ImageServiceLayer", p + " Photo", raster + R"(, "Symbol": )" + bad),
    };
}

std::string FailingSymbolsDocument() {
    std::vector<std::string> layers = FailingSymbolLayers("Top");
    layers.push_back(
        Named("GroupLayer", "Outer",
              R"(, "Layers": [)" +
                  Named("GroupLayer", "Inner", R"(, "Layers": )" + List(FailingSymbolLayers("Deep"))) + "]"));
    return MapDocument({Named("Map", "Symbols", R"(, "Layers": )" + List(layers))});
}

// A scene is a compound file; the others are text.
struct Written {
    std::string name;
    std::string content;
    std::vector<std::pair<String, std::string>> streams = {};
};

void WriteCompoundFile(TextView path, const std::vector<std::pair<String, std::string>>& streams) {
    Ref<IStorage> storage;
    ASSERT_EQ(StgCreateDocfile(path, storage.Put()), S_OK);
    for (const auto& [name, content] : streams) {
        Ref<IStream> stream;
        ASSERT_EQ(storage->CreateStream(name, stream.Put()), S_OK);
        ASSERT_EQ(WriteBytes(stream, AsBytes(content)), S_OK);
    }
    ASSERT_EQ(storage->Commit(), S_OK);
}

std::vector<Written> WrittenDocuments() {
    const std::string first =
        Named("Map", "First", kGeographic + R"(, "$id": "first", "Layers": [)" + DataLayer("Roads") + "]");
    const std::string failing =
        Named("Map", "Failing",
              R"(, "Layers": [)" + Named("DovelLayer", "Rainfall", R"(, "XMLText": "<layer><model>")") + "]");
    const std::string globe =
        R"({"$class": "GlobeDocument", "Globe": )" + Named("Globe", "Heights",
                                                           kGeographic + R"(, "Layers": [
        {"$class": "ServiceMemberLayer", "Name": "Terrain", "ServiceLayerName": "heights", "DataSourceName": {"$class": "ServerObjectName", "Name": "Heights", "URL": "http://127.0.0.1:9/Heights"}, "ServiceLayerID": 1,
         "Extensions": [{"$class": "GlobeLayerExtension", "ExtensionKind": 1,
                         "ElevationProperties": {"$class": "ElevationProperties", "ElevationKind": 0}}]},
        {"$class": "ServiceMemberLayer", "Name": "Seabed", "ServiceLayerName": "seabed", "DataSourceName": {"$class": "ServerObjectName", "Name": "Seabed", "URL": "http://127.0.0.1:9/Seabed"}, "ServiceLayerID": 2,
         "Extensions": [{"$class": "GlobeLayerExtension", "ExtensionKind": 1,
                         "ElevationProperties": {"$class": "ElevationProperties", "ElevationKind": 0}}]},
        {"$class": "ServiceMemberLayer", "Name": "Draped", "ServiceLayerName": "draped", "DataSourceName": {"$class": "ServerObjectName", "Name": "Draped", "URL": "http://127.0.0.1:9/Draped"}, "ServiceLayerID": 3,
         "Extensions": [{"$class": "GlobeLayerExtension", "ExtensionKind": 1}]}, )" +
                                                               List(EveryLayerKind("Globe")).substr(1) + "}");
    const std::string scene =
        Named("Scene", "Town",
              R"(, "Layers": )" + List(EveryLayerKind("Scene")).substr(0, 1) +
                  Named("GroupLayer", "Scene group", R"(, "Layers": )" + List(EveryLayerKind("Scene deep"))) +
                  ", " + List(EveryLayerKind("Scene")).substr(1));
    return {
        {"layers.pld",
         MapDocument({EveryLayerKindMap("Kinds")},
                     List({Named("MapFrame", "Frame", kBox + R"(, "Map": {"$ref": "kinds"})")}))},
        {"maps.pld", MapDocument({first, "null", Named("Map", "Third"), "null"},
                                 List({Named("MapFrame", "Frame", kBox + R"(, "Map": {"$ref": "first"})")}))},
        {"failing maps.pld", MapDocument({"null", "null"}, "[]")},
        {"elements.pld", ElementsDocument()},
        {"graphics.pld", GraphicsDocument(4001, Named("MarkerElement", "Pin", kPoint))},
        {"graphics of a long text.pld",
         GraphicsDocument(
             11, Named("TextElement", "Novel", kPoint + R"(, "Text": ")" + std::string(1 << 20, 'a') + '"'))},
        {"outside.pld", OutsideDocument()},
        {"classes.pld", ClassesDocument()},
        {"symbols.pld", FailingSymbolsDocument()},
        {"heights.tgk", globe},
        {"town.rvk", "", {{String(SceneViewerCore::kSceneStream), scene}}},
        {"rainfall.tgk",
         R"({"$class": "GlobeDocument", "Globe": )" +
             Named("Globe", "Failing",
                   R"(, "Layers": [)" + Named("DovelLayer", "Rainfall", R"(, "XMLText": "<layer><model>")") +
                       "]") +
             "}"},
        {"rainfall.pld", MapDocument({failing})},
    };
}

// The documents of the repository, and those written into the folder.
std::vector<fs::path> Documents(const test::Folder& folder) {
    static const std::set<std::string> kExtensions = {".pld", ".tgk", ".rvk", ".mirel", ".qorb", ".ustd"};
    std::vector<fs::path> documents;
    for (const TextView root : {u"examples", u"tests", u"fuzz/seeds", u"fuzz/findings"}) {
        for (const auto& entry : fs::recursive_directory_iterator(ToUtf8(test::SourcePath(root)))) {
            if (entry.is_regular_file() && kExtensions.contains(entry.path().extension().string()))
                documents.push_back(entry.path());
        }
    }
    std::ranges::sort(documents);
    for (const Written& written : WrittenDocuments()) {
        const String name = FromUtf8(written.name);
        if (!written.streams.empty()) {
            WriteCompoundFile(folder.Path(name), written.streams);
            documents.push_back(ToUtf8(folder.Path(name)));
        } else {
            documents.push_back(ToUtf8(folder.Write(name, written.content)));
        }
    }
    return documents;
}

// The comparison.

std::string Joined(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts) joined += (joined.empty() ? "" : ", ") + text;
    return joined;
}

struct Tally {
    int documents = 0;
    int failing = 0;
    int messages = 0;
    int objects = 0;
    int elements = 0;
    int parts = 0;
    int renamed = 0;  // named otherwise in the output
    std::map<std::string, int> byDesign;
    std::map<ResultCode, std::set<std::string>> reached;  // by the file names of the documents
};

std::string Describe(const std::string& kind, const std::string& name) {
    return kind + " '" + name + "'";
}

// Of the page's elements, a name made unique or a frame named after its map.
bool NamesFit(const std::string& input, const std::string& output) {
    return output == input || (!input.empty() && output.starts_with(input + ' '));
}

// An object is found among its parent's members in the output by its kind and name, in their order. A
// converter may give an object a name of another source, or none; those of the output that have none are
// handed back, to stand for objects that no message calls lost.
std::vector<const Node*> Match(const Node& input, const Node& output, std::vector<const Node*>& anonymous) {
    std::vector<const Node*> matched(input.members.size(), nullptr);
    std::vector<bool> taken(output.members.size(), false);
    const auto pass = [&](auto fits) {
        for (size_t i = 0; i < input.members.size(); ++i) {
            for (size_t j = 0; j < output.members.size() && !matched[i]; ++j) {
                const Node& candidate = output.members[j];
                if (taken[j] || candidate.kind != input.members[i].kind || !fits(input.members[i], candidate))
                    continue;
                taken[j] = true;
                matched[i] = &candidate;
            }
        }
    };
    pass([](const Node& member, const Node& candidate) { return candidate.name == member.name; });
    // An element is renamed to be unique, or after its map; one without a name takes whatever is left.
    pass([](const Node& member, const Node& candidate) {
        return member.kind == kElementKind &&
               (NamesFit(member.name, candidate.name) ||
                (!member.alias.empty() && NamesFit(member.alias, candidate.name)));
    });
    pass([](const Node& member, const Node&) { return member.kind == kElementKind && member.name.empty(); });
    for (size_t j = 0; j < output.members.size(); ++j) {
        if (!taken[j] && output.members[j].name.empty()) anonymous.push_back(&output.members[j]);
    }
    return matched;
}

class Comparison {
public:
    Comparison(const std::vector<Message>& messages, Tally& tally) : m_messages(messages), m_tally(tally) {}

    // Each object lost in its place, with those of its members that the output lacks besides.
    void CompareMembers(const Node& input, const Node& output, const std::string& map) {
        std::vector<const Node*> anonymous;
        auto matched = Match(input, output, anonymous);
        for (size_t i = 0; i < input.members.size(); ++i) {
            if (matched[i] || !input.members[i].byDesign.empty() || IsNamedLost(input.members[i])) continue;
            const auto standIn = std::ranges::find(anonymous, input.members[i].kind, &Node::kind);
            if (standIn == anonymous.end()) continue;
            matched[i] = *standIn;
            anonymous.erase(standIn);
            ++m_tally.renamed;
        }
        for (size_t i = 0; i < input.members.size(); ++i) {
            const Node& member = input.members[i];
            const std::string place = member.kind == "Map" ? member.name : map;
            ++(member.kind == kElementKind ? m_tally.elements : m_tally.objects);
            if (!member.byDesign.empty() && !matched[i]) {
                ++m_tally.byDesign[member.byDesign];
                continue;
            }
            if (!matched[i]) {
                Lost(member);
                continue;
            }
            CompareParts(member, *matched[i]);
            CompareMembers(member, *matched[i], place);
        }
    }

    // Each message of a loss names one object that is lost, and of a lost element's kind.
    void CheckMessages() {
        std::map<std::pair<std::string, std::string>, int> lost;
        for (const Node* node : m_lost) ++lost[{node->kind, node->name}];
        std::map<std::pair<ResultCode, std::pair<std::string, std::string>>, int> named;
        for (const Message& message : m_messages) {
            if (!IsOfObjectDropped(message.code)) continue;
            ++m_tally.messages;
            const int times = ++named[{message.code, {message.kind, message.name}}];
            const int lostOfName = lost[{message.kind, message.name}];
            EXPECT_LE(times, lostOfName)
                << message.description << " (" << static_cast<int>(message.code) << "), of "
                << Describe(message.kind, message.name) << ", which is not lost";
        }
        // Namesakes lost in other places each need a message of their own: one may not speak for two.
        std::map<std::pair<std::string, std::string>, int> saying;
        for (const Message& message : m_messages) {
            if (NamesALoss(message.code)) ++saying[{message.kind, message.name}];
        }
        for (const auto& [object, count] : lost) {
            EXPECT_GE(saying[object], count) << count << " of " << Describe(object.first, object.second)
                                             << " lost, named by " << saying[object] << " messages";
        }
        for (const auto& [code, kinds] : kElementDropped) {
            const int count = static_cast<int>(std::ranges::count(m_messages, code, &Message::code));
            if (count == 0) continue;
            m_tally.messages += count;
            EXPECT_TRUE(std::ranges::any_of(
                m_lostElements, [&](const Node* element) { return IsOfKinds(kinds, element->elementClass); }))
                << "message " << static_cast<int>(code) << " of elements that the page does not lose";
        }
    }

    // A layer's label classes are its own: those that it lost in its place are named one by one, by the layer
    // and the class, so that a namesake elsewhere cannot answer for them. A class without a name is named by
    // its place among the layer's classes, and any class of the output that is left over stands for it.
    void CompareLabelClasses(const Node& input, const Node& output) {
        m_tally.parts += static_cast<int>(input.labelClasses.size());
        std::vector<std::string> kept = output.labelClasses;
        std::vector<size_t> unnamed;
        for (size_t place = 0; place < input.labelClasses.size(); ++place) {
            const std::string& name = input.labelClasses[place];
            if (name.empty()) {
                unnamed.push_back(place);
            } else if (const auto found = std::ranges::find(kept, name); found != kept.end()) {
                kept.erase(found);
            } else {
                ++m_lostLabelClasses[{input.name, Quoted(name)}];
            }
        }
        for (const size_t place : unnamed) {
            if (kept.empty()) {
                ++m_lostLabelClasses[{input.name, "class " + std::to_string(place + 1)}];
            } else {
                kept.pop_back();
            }
        }
    }

    void CheckParts() {
        // The class that a message names comes after the last colon.
        std::map<std::pair<std::string, std::string>, int> said;
        for (const Message& message : m_messages) {
            if (!IsOneOf(message.code, kLabelClassesDropped)) continue;
            ++m_tally.messages;
            const size_t colon = message.description.rfind(": ");
            ++said[{message.name, colon == std::string::npos ? "" : message.description.substr(colon + 2)}];
        }
        for (const auto& [labelClass, lost] : m_lostLabelClasses) {
            EXPECT_EQ(said[labelClass], lost) << "the label class " << labelClass.second << " of the layer '"
                                              << labelClass.first << "' is lost";
        }
        for (const auto& [labelClass, count] : said) {
            EXPECT_LE(count, m_lostLabelClasses[labelClass])
                << "the label class " << labelClass.second << " of the layer '" << labelClass.first
                << "' is said to be dropped";
        }
        const bool gridsSaid = std::ranges::any_of(
            m_messages, [](const Message& message) { return IsOneOf(message.code, kGridsDropped); });
        EXPECT_EQ(gridsSaid, m_lostGrids > 0) << m_lostGrids << " grids of frames lost";
    }

    // A message of a layer's symbol names a layer of the input that is not a group.
    void CheckSymbolMessages(const Node& input) {
        std::set<std::string> layers;
        CollectSymbolLayers(input, layers);
        for (const Message& message : m_messages) {
            if (!IsOneOf(message.code, kLayerSymbolMessages) || message.kind != "Layer") continue;
            ++m_tally.messages;
            EXPECT_TRUE(layers.contains(message.name))
                << message.description << " (" << static_cast<int>(message.code) << "), of "
                << Describe(message.kind, message.name) << ", which is no layer with symbols of its own";
        }
    }

    void CompareMapParts(const Node& input, const Node& output) {
        m_tally.parts += input.groundHeights;
        EXPECT_EQ(output.groundHeights, input.groundHeights)
            << "the ground heights of " << Describe("Map", input.name);
    }

    // The layers outside the maps' lists, gathered over the document: those that the frame does not clip and
    // those that mask others.
    void CompareOutside(const Node& input, const Node& output, const std::vector<std::string>& masking) {
        std::vector<std::string> inputExempt, outputExempt, inputMasking;
        for (const Node& member : input.members) {
            inputExempt.insert(inputExempt.end(), member.clipExempt.begin(), member.clipExempt.end());
            inputMasking.insert(inputMasking.end(), member.masking.begin(), member.masking.end());
        }
        for (const Node& member : output.members)
            outputExempt.insert(outputExempt.end(), member.clipExempt.begin(), member.clipExempt.end());
        CompareOutside(inputExempt, outputExempt, ResultCode::ClipExemptLayerDropped);
        CompareOutside(inputMasking, masking, ResultCode::MaskingLayerDropped);
    }

private:
    static void CollectSymbolLayers(const Node& node, std::set<std::string>& layers) {
        for (const Node& member : node.members) {
            if (member.kind == "Layer" && !member.group) layers.insert(member.name);
            CollectSymbolLayers(member, layers);
        }
    }

    static bool IsOfKinds(const std::vector<CLSID>& kinds, const CLSID& kind) {
        if (!kinds.empty()) return std::ranges::find(kinds, kind) != kinds.end();
        return std::ranges::none_of(kElementDropped, [&](const auto& entry) {
            return std::ranges::find(entry.second, kind) != entry.second.end();
        });
    }

    bool IsNamedLost(const Node& node) const {
        return std::ranges::any_of(m_messages, [&](const Message& message) {
            return message.kind == node.kind && message.name == node.name && NamesALoss(message.code);
        });
    }

    bool Says(ResultCode code) const {
        return std::ranges::find(m_messages, code, &Message::code) != m_messages.end();
    }

    void Lost(const Node& node) {
        if (node.kind == kElementKind) {
            m_lostElements.push_back(&node);
            if (node.elementClass == CLSID{}) return;  // of a definition file
            // A scale text is named by what is said of it: that it left its group for the page, where it is
            // not lost, or that it was dropped. A message about another scale text does not speak for it.
            if (node.elementClass == CLSID_ScaleText && !node.name.empty()) {
                EXPECT_TRUE(std::ranges::any_of(m_messages,
                                                [&](const Message& message) {
                                                    return (message.code == ResultCode::ScaleTextOutOfGroup ||
                                                            message.code == ResultCode::ScaleTextDropped) &&
                                                           message.description.find('"' + node.name) !=
                                                               std::string::npos;
                                                }))
                    << "the scale text '" << node.name << "' is lost without a message naming it";
                return;
            }
            EXPECT_TRUE(std::ranges::any_of(kElementDropped,
                                            [&](const auto& entry) {
                                                return IsOfKinds(entry.second, node.elementClass) &&
                                                       Says(entry.first);
                                            }))
                << "the element '" << node.name << "' is lost without a message of its kind";
            return;
        }
        m_lost.push_back(&node);
        EXPECT_TRUE(IsNamedLost(node))
            << Describe(node.kind, node.name) << " is lost without a message of its loss";
    }

    // Classes of a renderer or of colorizers that the output lacks are named by a message of the layer's
    // symbology.
    void CompareClasses(const Node& input, int in, int out, const char* owner) {
        if (in <= 0) return;
        m_tally.parts += in;
        EXPECT_TRUE(in <= out || std::ranges::any_of(m_messages,
                                                     [&](const Message& message) {
                                                         return message.code ==
                                                                    ResultCode::SymbologyNotSupported &&
                                                                message.name == input.name;
                                                     }))
            << in - out << " classes of the " << owner << " of " << Describe(input.kind, input.name)
            << " lost without a message";
    }

    void CompareParts(const Node& input, const Node& output) {
        if (input.kind == "Map") CompareMapParts(input, output);
        CompareClasses(input, input.rendererClasses, output.rendererClasses, "renderer");
        CompareClasses(input, input.colorizerClasses, output.colorizerClasses, "colorizers");
        if (input.kind == "Layer") CompareLabelClasses(input, output);
        if (input.kind == kElementKind && input.grids > 0) {
            m_tally.parts += input.grids;
            m_lostGrids += input.grids - input.gridsByDesign - output.grids;
            if (input.gridsByDesign > 0)
                m_tally.byDesign["a reference grid of a geographic map"] += input.gridsByDesign;
        }
    }

    void CompareOutside(const std::vector<std::string>& input, std::vector<std::string> output,
                        ResultCode code) {
        std::vector<std::string> named;
        for (const Message& message : m_messages) {
            if (message.code == code) named.push_back(message.name);
        }
        m_tally.messages += static_cast<int>(named.size());
        for (const std::string& layer : input) {
            ++m_tally.parts;
            if (const auto kept = std::ranges::find(output, layer); kept != output.end()) {
                output.erase(kept);
                continue;
            }
            const auto said = std::ranges::find(named, layer);
            EXPECT_NE(said, named.end())
                << "the layer '" << layer << "' is lost from outside its map's list without a message "
                << static_cast<int>(code);
            if (said != named.end()) named.erase(said);
        }
        for (const std::string& name : named)
            ADD_FAILURE() << "message " << static_cast<int>(code) << " of '" << name
                          << "', which is not lost";
    }

    const std::vector<Message>& m_messages;
    Tally& m_tally;
    std::vector<const Node*> m_lost;
    std::vector<const Node*> m_lostElements;
    std::map<std::pair<std::string, std::string>, int> m_lostLabelClasses;  // by layer name and class
    int m_lostGrids = 0;
};

// Every definition, with the elements of a layout.
void Flatten(const Node& node, Node& flat) {
    for (const Node& member : node.members) {
        if (member.kind == kElementKind) continue;
        Node copy = member;
        if (member.kind != kLayoutKind) copy.members.clear();
        flat.members.push_back(std::move(copy));
        Flatten(member, flat);
    }
}

// A document that fails writes nothing, so what it loses is said on standard error, with the document.
void CompareFailure(const fs::path& document, const Node& input, const std::string& errors, Tally& tally) {
    ++tally.failing;
    EXPECT_THAT(errors, testing::HasSubstr(document.filename().string()));
    for (const Node& member : input.members) {
        if (member.kind != "Map") continue;
        ++tally.objects;
        EXPECT_THAT(errors, testing::HasSubstr(member.name + ':'))
            << "the map '" << member.name << "' of a document that fails";
    }
}

void Compare(const fs::path& document, Tally& tally) {
    SCOPED_TRACE(document.string());
    Node input;
    bool flat = false;
    const bool read = ReadInput(document, input, flat);
    const test::Folder folder;
    const fs::path out = ToUtf8(folder.Path(u"out"));
    // A document that cannot be read has nothing to compare, so the program must refuse it too.
    const auto result = test::RunProgram({u"convert", document.u16string(), u"--out", out.u16string()});
    if (!read) {
        EXPECT_NE(result.status, 0) << "converted, though it cannot be read as a document";
        return;
    }
    if (result.status != 0) return CompareFailure(document, input, result.errors, tally);
    ++tally.documents;
    std::vector<std::string> masking;
    const Node output = ReadOutput(out, masking);
    const std::vector<Message> messages = ReadLog(out);
    for (const Message& message : messages) tally.reached[message.code].insert(document.filename().string());

    Comparison comparison(messages, tally);
    if (flat) {
        // Definitions have no place but their kind.
        Node flatOutput;
        Flatten(output, flatOutput);
        comparison.CompareMembers(input, flatOutput, "");
    } else {
        comparison.CompareMembers(input, output, "");
        comparison.CompareOutside(input, output, masking);
    }
    comparison.CheckMessages();
    comparison.CheckParts();
    comparison.CheckSymbolMessages(input);
}

TEST(DroppedObjects, EveryMessageOfALossNamesWhatIsLostAndEveryLossIsNamed) {
    const test::Folder folder;
    Tally tally;
    const std::vector<fs::path> documents = Documents(folder);
    for (const fs::path& document : documents) Compare(document, tally);

    int reached = 0;
    std::vector<std::string> givenByNone;
    std::vector<std::string> whereAConverterFails;
    for (const auto& [code, name] : kLossCodes) {
        if (name == kWhereAConverterFails) {
            whereAConverterFails.push_back(std::to_string(static_cast<int>(code)));
            continue;
        }
        if (name.empty()) {
            givenByNone.push_back(std::to_string(static_cast<int>(code)));
            EXPECT_FALSE(tally.reached.contains(code))
                << "code " << static_cast<int>(code) << " is given after all";
            continue;
        }
        const bool given = tally.reached.contains(code) && tally.reached[code].contains(std::string(name));
        reached += given;
        EXPECT_TRUE(given) << "code " << static_cast<int>(code) << " is not given by " << name;
    }
    std::printf("reached %d of %zu codes of a loss; given only where a converter fails: %s; by none: %s\n",
                reached, std::size(kLossCodes), Joined(whereAConverterFails).c_str(),
                Joined(givenByNone).c_str());
    std::printf(
        "compared %d messages, %d objects, %d elements and %d parts of %d documents, and %d that fail\n",
        tally.messages, tally.objects, tally.elements, tally.parts, tally.documents, tally.failing);
    std::printf("%d objects found under other names\n", tally.renamed);
    for (const auto& [reason, count] : tally.byDesign)
        std::printf("left out by design: %d, %s\n", count, reason.c_str());
    EXPECT_GT(tally.messages, 0);
    EXPECT_GT(tally.objects, 0);
}

// The commands that convert one object or a web map say on standard error what they leave out: each layer of
// the input that the output lacks is named there, and each message of a loss there names a layer that the
// output lacks.

// The names of a layer and of its members, as the JSON form gives them.
void AddJsonLayerNames(const JsonNode& layer, std::vector<std::string>& names) {
    for (const std::string_view member : {"Name", "title"}) {
        if (const std::string name = TextOf(&layer, member); !name.empty()) names.push_back(name);
    }
    for (const std::string_view member : {"Maps", "Layers", "layers", "operationalLayers", "baseMapLayers"}) {
        const JsonNode* list = layer.Find(member);
        for (const JsonNode& each : list ? list->items : std::vector<JsonNode>{})
            AddJsonLayerNames(each, names);
    }
    // The title of a basemap is that of no layer.
    const JsonNode* basemap = layer.Find("baseMap");
    const JsonNode* layers = basemap ? basemap->Find("baseMapLayers") : nullptr;
    for (const JsonNode& each : layers ? layers->items : std::vector<JsonNode>{})
        AddJsonLayerNames(each, names);
}

// The names on lines such as "error: NAME: Layer type is not supported", and the titles in
// "The layer 'NAME' could not be read".
std::vector<std::string> NamedAsLost(const std::string& errors) {
    static constexpr std::string_view kLosses[] = {"Layer type is not supported",
                                                   "could not be converted and was dropped", "cannot be read",
                                                   "could not be read", "Failed to create layer"};
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t end; (end = errors.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = errors.substr(start, end - start);
        if (std::ranges::none_of(kLosses,
                                 [&](std::string_view loss) { return line.find(loss) != std::string::npos; }))
            continue;
        if (const size_t quote = line.find("layer '"); quote != std::string::npos) {
            names.push_back(line.substr(quote + 7, line.find('\'', quote + 7) - quote - 7));
        } else if (const size_t colon = line.find(": "); colon != std::string::npos) {
            const size_t next = line.find(": ", colon + 2);
            names.push_back(line.substr(colon + 2, next - colon - 2));
        }
    }
    return names;
}

TEST(DroppedObjects, TheObjectAndWebMapCommandsNameWhatTheyLeaveOut) {
    const test::Folder folder;
    const std::string members = List(
        {Named("WrapperLayer", "Empty wrapper"), Named("ForeignLayer", "Unknown"), DataLayer("Roads"),
         Named("DovelLayer", "Rainfall", R"(, "XMLText": "<layer><model>")"),
         Named("GroupLayer", "Inner", R"(, "Layers": [)" + Named("WrapperLayer", "Inner wrapper") + "]")});
    const std::string webMap = R"({"operationalLayers": [
        {"id": "a", "title": "Mystery", "layerType": "NoSuchLayer", "url": "http://127.0.0.1:9/x"},
        {"id": "b", "title": "Nothing"},
        {"id": "c", "title": "Walks", "layerType": "ArcGISFeatureLayer",
         "url": "http://127.0.0.1:9/arcgis/rest/services/Walks/FeatureServer/0"}],
        "baseMap": {"title": "Base", "baseMapLayers": [{"id": "e", "title": "Odd base", "layerType": "Weird"}]}})";
    const struct {
        std::u16string command;
        String input;
        String out;
    } cases[] = {
        {u"object",
         folder.Write(u"group.json", Named("GroupLayer", "Object group", R"(, "Layers": )" + members)),
         folder.Path(u"group/out.json")},
        {u"webmap", folder.Write(u"webmap.json", webMap), folder.Path(u"webmap/out.pld")},
        {u"webmap", test::SourcePath(u"examples/webmap.json"), folder.Path(u"example/out.pld")},
    };
    int compared = 0;
    for (const auto& [command, input, out] : cases) {
        SCOPED_TRACE(ToUtf8(input));
        const auto result = test::RunProgram({String(command), input, u"--out", out});
        ASSERT_EQ(result.status, 0) << result.errors;
        std::vector<std::string> given;
        AddJsonLayerNames(model::ParseJson(test::ReadText(input)), given);
        // What came out: the object and its parts, or the map document's layers.
        std::vector<std::string> written;
        const fs::path outPath = ToUtf8(out);
        for (const auto& entry : fs::recursive_directory_iterator(outPath.parent_path())) {
            if (entry.is_regular_file())
                AddJsonLayerNames(model::ParseJson(test::ReadText(entry.path().u16string())), written);
        }
        const std::vector<std::string> named = NamedAsLost(result.errors);
        for (const std::string& name : given) {
            ++compared;
            if (std::ranges::find(written, name) != written.end()) continue;
            EXPECT_NE(std::ranges::find(named, name), named.end())
                << "'" << name << "' is left out without a word";
        }
        for (const std::string& name : named) {
            EXPECT_EQ(std::ranges::find(written, name), written.end())
                << "'" << name << "' is said to be lost, but is there";
            EXPECT_NE(std::ranges::find(given, name), given.end())
                << "'" << name << "' is named, but not given";
        }
    }
    std::printf("compared %d layers of %zu inputs of the object and webmap commands\n", compared,
                std::size(cases));
}

// The model commands say on standard error what they leave out. Of an OBJ model, each face becomes triangles,
// each material that its faces use a material, and each texture of those a picture; of a GLB file, each
// primitive of triangles a geometry of the description. What the output lacks is named there, and what is
// named there the output lacks.

// The JSON of a GLB file.
JsonNode GlbJson(const std::string& glb) {
    uint32_t length = 0;
    if (glb.size() < 20) return {};
    std::memcpy(&length, glb.data() + 12, 4);
    return model::ParseJson(glb.substr(20, length));
}

int Triangles(const JsonNode& glb) {
    int points = 0;
    const JsonNode* accessors = glb.Find("accessors");
    for (const JsonNode& mesh : glb.Find("meshes") ? glb.Find("meshes")->items : std::vector<JsonNode>{}) {
        for (const JsonNode& primitive : mesh.Find("primitives")->items) {
            const JsonNode* position = primitive.Find("attributes")->Find("POSITION");
            points += static_cast<int>(accessors->items.at(position->integer).Find("count")->integer);
        }
    }
    return points / 3;
}

// The lines of the errors that hold `ending`.
std::vector<std::string> LinesEndingIn(const std::string& errors, std::string_view ending) {
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = errors.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = errors.substr(start, end - start);
        if (line.find(ending) != std::string::npos) lines.push_back(line);
    }
    return lines;
}

// The number that a part of the line after a colon starts with, or 1 for a line that names one thing.
int CountOf(const std::string& line) {
    for (size_t colon = line.find(": "); colon != std::string::npos; colon = line.find(": ", colon + 1)) {
        if (std::isdigit(static_cast<unsigned char>(line[colon + 2])))
            return std::stoi(line.substr(colon + 2));
    }
    return 1;
}

TEST(DroppedObjects, TheGlbCommandNamesTheFacesMaterialsAndTexturesThatItLeavesOut) {
    const test::Folder folder;
    folder.Write(u"t.png", test::ReadText(test::SourcePath(u"examples/beacon.png")));
    folder.Write(u"u.jpg", test::ReadText(test::SourcePath(u"tests/platform/progressive.jpg")));
    folder.Write(u"m.mtl",
                 "newmtl red\nKd 1 0 0\nnewmtl textured\nmap_Kd t.png\nnewmtl other\nKd 0 1 0\n"
                 "map_Kd u.jpg\nnewmtl lost\nKd 0 0 1\nmap_Kd gone.png\n");
    // Materials alike are written once, and so are pictures alike.
    const std::map<std::string, std::string> kTextures = {
        {"textured", "t.png"}, {"other", "u.jpg"}, {"lost", "gone.png"}};
    const std::string corners = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvt 1 1\n";
    // A comb whose corners run counter-clockwise, the way round in which each cut walks nearly all of them.
    std::string comb = "v 0 -1 0\n", costly = "f";
    for (int tooth = 0; tooth < 5'000; ++tooth) {
        for (const auto& [x, y] :
             {std::pair{2 * tooth, 0}, {2 * tooth, 10}, {2 * tooth + 1, 10}, {2 * tooth + 1, 1}})
            comb += "v " + std::to_string(x) + " " + std::to_string(y) + " 0\n";
    }
    for (int corner = -1; corner >= -20'002; --corner) costly += " " + std::to_string(corner);
    comb += "v 10000 -1 0\n";
    const std::string cases[] = {
        "mtllib m.mtl\n" + corners +
            "usemtl red\nf 1 2 3\nf 1 2 4 3\nusemtl textured\nf 1/1 2/2 3/3\nusemtl other\nf 2/2 4/4 3/3\n"
            "usemtl lost\nf 1/1 2/2 4/4\n",
        "mtllib gone.mtl\n" + corners + "usemtl textured\nf 1/1 2/2 3/3\n",
        "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl textured\nf 1 2 3\nusemtl other\nf 3 2 1\n",
        corners + "f 1 2 3\nf 1 2\nf 3\nl 1 2 3\np 4\nl 2 4\n",
        corners + "f 1 2 3\n" + comb + costly + "\n",
        // Faces of four corners and more that enclose no area: on one line, or going back over their edges.
        "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 3 0 0\nv 0 1 0\n"
        "f 1 2 5\nf 1 2 3 4\nf 2 3 2 3\nf 4 3 1 2 4\nf 1 2 5 2\n",
    };
    int compared = 0;
    for (const std::string& model : cases) {
        SCOPED_TRACE(model.substr(0, 200));
        const String out = folder.Path(u"m.glb");
        const auto result = test::RunProgram({u"glb", folder.Write(u"m.obj", model), u"--out", out});
        ASSERT_EQ(result.status, 0) << result.errors;
        const JsonNode glb = GlbJson(test::ReadText(out));

        // Each face gives a triangle for each corner past the second, those of the comb among them.
        int triangles = 0, faces = 0, undrawn = 0;
        std::string material;
        std::set<std::string> materials;  // that faces use
        for (size_t start = 0, end; (end = model.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = model.substr(start, end - start);
            if (line.starts_with("p ") || line.starts_with("l ")) ++undrawn;
            if (line.starts_with("usemtl ")) material = line.substr(7);
            if (!line.starts_with("f ")) continue;
            materials.insert(material);
            const int count = static_cast<int>(std::ranges::count(line, ' '));
            ++faces;
            triangles += std::max(count - 2, 0);
            undrawn += count < 3;
        }
        int namedFaces = 0, namedTriangles = 0;
        for (const std::string_view reason :
             {"is left out: cutting it", "is left out: it encloses no area"}) {
            for (const std::string& line : LinesEndingIn(result.errors, reason)) {
                ++namedFaces;
                namedTriangles += std::stoi(line.substr(line.find(", of ") + 5)) - 2;
            }
        }
        EXPECT_EQ(Triangles(glb), triangles - namedTriangles) << result.errors;
        int namedUndrawn = 0;
        for (const std::string& line : LinesEndingIn(result.errors, "fewer than three corners"))
            namedUndrawn += CountOf(line);
        for (const std::string& line : LinesEndingIn(result.errors, "only faces are made into triangles"))
            namedUndrawn += CountOf(line);
        EXPECT_EQ(namedUndrawn, undrawn) << "points, lines and faces without area\n" << result.errors;

        // A texture of the faces' materials that is said to be left out is not in the output, and one that is
        // not said is; one of a library that cannot be read is not given.
        const bool libraryLost = !LinesEndingIn(result.errors, "the materials of").empty();
        int textures = 0, namedTextures = 0;
        for (const std::string& used : materials) {
            if (!kTextures.contains(used) || libraryLost) continue;
            ++textures;
            namedTextures += !LinesEndingIn(result.errors, kTextures.at(used) + "\"").empty();
        }
        EXPECT_EQ(CountOf(glb, "images"), textures - namedTextures) << result.errors;
        // Each material of the faces is kept, and without its library keeps its place with none of its own.
        EXPECT_EQ(CountOf(glb, "materials"), static_cast<int>(materials.size()));
        EXPECT_EQ(libraryLost, model.starts_with("mtllib gone")) << result.errors;
        compared += faces + undrawn + textures + static_cast<int>(materials.size());
    }
    std::printf("compared %d faces, lines, points, materials and textures of %zu models of the glb command\n",
                compared, std::size(cases));
}

// The pictures that the materials of a GLB file name, by texture index: materials that name one alike share
// it.
std::set<int64_t> NamedPictures(const JsonNode& glb) {
    std::set<int64_t> named;
    for (const JsonNode& material :
         glb.Find("materials") ? glb.Find("materials")->items : std::vector<JsonNode>{}) {
        const JsonNode* pbr = material.Find("pbrMetallicRoughness");
        const JsonNode* texture = pbr ? pbr->Find("baseColorTexture") : nullptr;
        if (texture) named.insert(texture->Find("index")->integer);
    }
    return named;
}

TEST(DroppedObjects, TheDescribeCommandNamesThePrimitivesAndTexturesThatItLeavesOut) {
    const test::Folder folder;
    const std::string good = R"({"attributes": {"POSITION": 0}})";
    const std::string unreadable = R"({"attributes": {"POSITION": 2}})";
    const std::string pastPositions = R"({"attributes": {"POSITION": 0}, "indices": 1})";
    const std::string points = R"({"attributes": {"POSITION": 0}, "mode": 0})";
    const std::string lines = R"({"attributes": {"POSITION": 0}, "mode": 1})";
    // Pictures of four bytes that are none, and of an image that the file does not have.
    const std::string textured = R"(, "images": [{"bufferView": 1, "mimeType": "image/png"}],
        "textures": [{"source": 0}, {"source": 7}], "materials": [
        {"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}},
        {"pbrMetallicRoughness": {"baseColorTexture": {"index": 1}}},
        {"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}, {}])";
    // A picture that is read, beside one that is not a picture and one of a view that the file lacks.
    const std::string pictured = R"(, "images": [{"bufferView": 2, "mimeType": "image/png"},
        {"bufferView": 1, "mimeType": "image/png"}, {"bufferView": 9, "mimeType": "image/png"}],
        "textures": [{"source": 0}, {"source": 1}, {"source": 2}], "materials": [
        {"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}},
        {"pbrMetallicRoughness": {"baseColorTexture": {"index": 1}}},
        {"pbrMetallicRoughness": {"baseColorTexture": {"index": 2}}}])";
    const auto glb = [&](const std::vector<std::string>& primitives, const std::string& more = "",
                         const std::string& picture = "") {
        std::string list;
        for (const std::string& primitive : primitives) list += (list.empty() ? "" : ", ") + primitive;
        return test::TriangleGlb(list, more, picture);
    };
    const std::string material = R"({"attributes": {"POSITION": 0}, "material": )";
    // The example model, whose one texture is read.
    const String example = folder.Path(u"example.glb");
    ASSERT_EQ(test::RunProgram({u"glb", test::SourcePath(u"examples/beacon.obj"), u"--out", example}).status,
              0);
    const std::string cases[] = {
        glb({good, unreadable, good}),
        glb({pastPositions, good, pastPositions, points}),
        glb({lines, good, unreadable, pastPositions, good}),
        glb({material + "0}", material + "1}", material + "2}", material + "3}"}, textured),
        glb({material + "0}", material + "1}", material + "2}"}, pictured,
            test::ReadText(test::SourcePath(u"examples/beacon.png"))),
        test::ReadText(example),
    };
    int compared = 0;
    for (const std::string& content : cases) {
        const JsonNode given = GlbJson(content);
        int primitives = 0, kept = 0;
        for (const JsonNode& mesh : given.Find("meshes")->items) {
            for (const JsonNode& primitive : mesh.Find("primitives")->items) {
                ++primitives;
                const JsonNode* mode = primitive.Find("mode");
                const JsonNode* indices = primitive.Find("indices");
                kept += (!mode || mode->integer == 4) &&
                        primitive.Find("attributes")->Find("POSITION")->integer == 0 && !indices;
            }
        }
        const std::set<int64_t> pictures = NamedPictures(given);
        const String out = folder.Path(u"m.json");
        const auto result = test::RunProgram({u"describe", folder.Write(u"m.glb", content), u"--out", out});
        ASSERT_EQ(result.status, 0) << result.errors;
        const JsonNode description = model::ParseJson(test::ReadText(out));
        int named = 0;
        for (const std::string& line : LinesEndingIn(result.errors, " left out")) {
            if (line.find("primitive") != std::string::npos) named += CountOf(line);
        }
        int namedTextures = 0;
        for (const std::string& line : LinesEndingIn(result.errors, " left out")) {
            if (line.find(" texture") != std::string::npos) namedTextures += CountOf(line);
        }
        compared += primitives + static_cast<int>(pictures.size()) + CountOf(given, "materials");
        const int geometries = CountOf(*description.Find("model"), "geometries");
        EXPECT_EQ(geometries + named, primitives) << result.errors;
        // Of the fixtures, those that reach past the positions or claim too many.
        if (content != test::ReadText(example)) {
            EXPECT_EQ(geometries, kept);
        }
        const JsonNode* definitions = description.Find("textureDefinitions");
        EXPECT_EQ(static_cast<int>(definitions->items.size()) + namedTextures,
                  static_cast<int>(pictures.size()))
            << result.errors;
        EXPECT_EQ(static_cast<int>(description.Find("materialDefinitions")->items.size()),
                  CountOf(given, "materials"));
    }
    std::printf("compared %d primitives, materials and textures of %zu files of the describe command\n",
                compared, std::size(cases));
}

// A marker keeps a graphic for each shape and text that it draws: what the command says it left out has none,
// and a text that it says it drew otherwise has one.
TEST(DroppedObjects, TheMarkerCommandSaysWhatItLeavesOutAndWhatItDrawsOtherwise) {
    const test::Folder folder;
    const std::string square = "<rect width='10' height='10'/>";
    const struct {
        std::string content;
        std::vector<std::string> graphics;  // the classes of their symbols
        std::string lines;
    } cases[] = {
        {square + "<switch>" + square + "</switch><foreignObject><p>x</p></foreignObject>",
         {"CIMPolygonSymbol"},
         "1 foreignObject left out\n1 switch left out\n"},
        {square + "<text writing-mode='tb'>A</text><text font-weight='bold'>B</text>",
         {"CIMPolygonSymbol", "CIMTextSymbol", "CIMTextSymbol"},
         "1 text in a vertical writing-mode drawn horizontally\n1 text with a font-weight drawn in the "
         "regular "
         "weight\n"},
    };
    for (const auto& [content, graphics, lines] : cases) {
        SCOPED_TRACE(content);
        const String input =
            folder.Write(u"m.svg", "<svg xmlns='http://www.w3.org/2000/svg'>" + content + "</svg>");
        const auto result = test::RunProgram({u"marker", input, u"--out", folder.Path(u"m.json")});
        ASSERT_EQ(result.status, 0) << result.errors;
        std::string expected;
        for (size_t start = 0, end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1)
            expected += "warning: " + ToUtf8(input) + ": " + lines.substr(start, end - start + 1);
        EXPECT_EQ(result.errors, expected);
        const JsonNode marker = model::ParseJson(test::ReadText(folder.Path(u"m.json")));
        std::vector<std::string> written;
        const JsonNode* drawn = marker.Find("MarkerGraphics");
        for (const JsonNode& graphic : drawn ? drawn->items : std::vector<JsonNode>{})
            written.push_back(TextOf(graphic.Find("Symbol"), "$class"));
        EXPECT_EQ(written, graphics);
    }
}

}  // namespace

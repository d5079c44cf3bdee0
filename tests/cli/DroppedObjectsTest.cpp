#include <gmock/gmock.h>

#include <filesystem>
#include <map>
#include <set>

#include "com/Persistence.h"
#include "model/library/codes.h"
#include "model/older/data.h"
#include "model/older/documents.h"
#include "model/older/elements.h"
#include "model/older/globe_documents.h"
#include "model/older/layers.h"
#include "model/older/layout.h"
#include "model/older/maps.h"
#include "model/older/scenes.h"
#include "model/older/surrounds.h"
#include "model/runtime/JsonTree.h"
#include "platform/mapping/SceneLoader.h"
#include "platform/storage/Storage.h"
#include "platform/xml/Dom.h"
#include "support/Test.h"

// Whatever a document loses, its log says so, and whatever its log calls lost is. Each document that the
// repository holds (the examples, the fixtures on disk, the fuzz seeds and findings that the program
// converts) is converted by the program, and its input is compared with what was written and with the log.
//
// The objects are the maps of a document (scenes and globes among them), the layers of each map and of its
// group layers, the standalone tables of each map, the page layout, the definitions of a map, layout or
// report file (link charts among them), and the elements of a layout. A map, layer, table or page is known by
// its kind and name, as the log names it, and is present when a definition of that kind and name was written;
// a layer that gives a globe's ground its heights is present as those heights. The log names an element only
// by its layout, and once for each kind, so elements are compared by kind: each message names a kind that the
// page has and an element of that kind that the layout lacks, and a lost element that has a name is of a kind
// whose message is there.
//
// The messages compared are those that say that an object was dropped or left out. Those of a part of an
// object that stays (a renderer's or colorizer's classes, a label class, a frame's grids, a graphics layer's
// elements, a frame's clipping, a page series) are left to the tests of their converters.
namespace {

namespace fs = std::filesystem;
using model::JsonNode;

constexpr std::string_view kLayoutKind = "Layout";
constexpr std::string_view kGroundKind = "Ground heights";  // of a map, however many layers give them

// The messages that say that the object they name was dropped or left out.
constexpr ResultCode kObjectDropped[] = {
    ResultCode::LayerTypeNotSupported, ResultCode::TableTypeNotSupported,  ResultCode::DefinitionNotRead,
    ResultCode::LayoutNotConverted,    ResultCode::LayoutConversionFailed, ResultCode::MapNotConverted,
    ResultCode::LayerNotConverted,     ResultCode::MaskingLayerDropped,    ResultCode::ClipExemptLayerDropped,
    ResultCode::GraphicsCountExceeded, ResultCode::GraphicsSizeExceeded,
};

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

bool IsOfObjectDropped(ResultCode code) {
    return std::ranges::find(kObjectDropped, code) != std::end(kObjectDropped);
}

using Key = std::pair<std::string, std::string>;  // kind and name

Key KeyOf(const std::string& kind, const std::string& name);

// Of the page, groups and their members alike.
struct Element {
    CLSID kind;  // the class that it stands for; none in a definition file
    std::string name;
};

struct Inventory {
    std::map<Key, int> objects;
    std::vector<Element> elements;

    void Add(std::string_view kind, TextView name) { Add(kind, ToUtf8(name)); }
    void Add(std::string_view kind, const std::string& name) { ++objects[KeyOf(std::string(kind), name)]; }
};

struct Message {
    ResultCode code;
    Key component;
    std::string description;
};

// A document has one page layout at most, which may take the document's name; a scene is a map.
Key KeyOf(const std::string& kind, const std::string& name) {
    if (kind == kLayoutKind) return {kind, ""};
    return {kind == "Scene" ? "Map" : kind, name};
}

// In the input.

// A globe takes such a layer as a source of its ground's heights, and it becomes no layer of its own.
bool GivesGroundHeights(ILayer* layer) {
    constexpr int32_t kElevationData = 1;
    const auto extensions = Query<ILayerExtensions>(layer);
    if (!extensions) return false;
    return std::ranges::any_of(extensions->Extensions(), [](const Ref<IUnknown>& extension) {
        const auto globe = Query<IGlobeLayerExtension>(extension);
        const auto elevation = globe ? globe->ElevationProperties() : nullptr;
        return elevation && globe->ExtensionKind() == kElevationData &&
               elevation->ElevationKind() == ElevationKind::Ground;
    });
}

void AddLayers(const std::vector<Ref<ILayer>>& layers, const std::string& map, Inventory& input) {
    for (const auto& layer : layers) {
        if (!layer) continue;
        if (GivesGroundHeights(layer)) {
            input.objects[KeyOf(std::string(kGroundKind), map)] = 1;
            continue;
        }
        input.Add("Layer", layer->Name());
        const auto group = Answers<IGroupLayer>(layer) ? Query<ICompositeLayer>(layer) : nullptr;
        if (group) AddLayers(group->Layers(), map, input);
    }
}

void AddMap(IMap* map, Inventory& input) {
    if (!map) return;
    input.Add("Map", map->Name());
    AddLayers(map->Layers(), ToUtf8(map->Name()), input);
    if (const auto tables = Query<IStandaloneTableCollection>(map)) {
        for (const auto& table : tables->Tables()) {
            if (table) input.Add("Standalone Table", table->Name());
        }
    }
}

// The class that the element stands for: that of its surround, or the one that it names.
CLSID ElementClass(IElement* element) {
    const auto frame = Query<IMapSurroundFrame>(element);
    if (frame && frame->Surround()) return ClassIDOf(frame->Surround());
    const auto substitute = Query<IElementClassSource>(element);
    return substitute ? substitute->ElementClass() : ClassIDOf(element);
}

void AddElements(const std::vector<Ref<IElement>>& elements, Inventory& input) {
    for (const auto& element : elements) {
        if (!Answers<IPersistStream>(element)) continue;  // which no layout can hold
        const auto properties = Query<IElementProperties>(element);
        input.elements.push_back({ElementClass(element), properties ? ToUtf8(properties->Name()) : ""});
        if (const auto group = Query<IGroupElement>(element)) AddElements(group->Elements(), input);
    }
}

bool ReadMapDocument(const String& path, Inventory& input) {
    const auto document = Create<MapDocument>();
    if (FAILED(document->Open(path, {}))) return false;
    for (const auto& map : document->Maps()) AddMap(map, input);
    if (const auto layout = Query<IGraphicsContainer>(document->PageLayout())) {
        input.Add(kLayoutKind, "");
        AddElements(layout->Elements(), input);
    }
    return true;
}

bool ReadGlobeDocument(const String& path, Inventory& input) {
    const auto document = Create<GlobeDocument>();
    if (FAILED(document->Open(path, 0))) return false;
    AddMap(Query<IMap>(document->Globe()), input);
    return true;
}

bool ReadSceneDocument(const String& path, Inventory& input) {
    Ref<IStorage> storage;
    const auto scene = Create<Scene>();
    if (FAILED(StgOpenStorage(path, storage.Put())) || FAILED(SceneViewerCore::LoadScene(storage, scene))) {
        return false;
    }
    AddMap(Query<IMap>(scene), input);
    return true;
}

std::string TextOf(const JsonNode* node, std::string_view member) {
    const JsonNode* found = node ? node->Find(member) : nullptr;
    return found && found->type == JsonNode::Type::Text ? found->text : std::string();
}

void AddJsonElements(const JsonNode* elements, Inventory& inventory) {
    if (!elements) return;
    for (const JsonNode& element : elements->items) {
        inventory.elements.push_back({CLSID{}, TextOf(&element, "Name")});
        AddJsonElements(element.Find("Elements"), inventory);
    }
}

void AddJsonDefinition(std::string_view kind, const JsonNode* definition, Inventory& input) {
    if (!definition || definition->type != JsonNode::Type::Object) return;
    input.Add(kind, TextOf(definition, "Name"));
    if (kind == kLayoutKind) AddJsonElements(definition->Find("Elements"), input);
}

// An entry of a list that is no object, which no reading can make a definition of, is known by the list.
void AddJsonDefinitions(std::string_view kind, const JsonNode* root, std::string_view member,
                        Inventory& input) {
    const JsonNode* definitions = root->Find(member);
    if (!definitions) return;
    for (const JsonNode& definition : definitions->items) {
        if (definition.type == JsonNode::Type::Object) {
            AddJsonDefinition(kind, &definition, input);
        } else {
            input.Add(kind, std::string(member));
        }
    }
}

bool ReadDefinitionsFile(const String& path, Inventory& input) {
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

// False when the file cannot be read as a document, which then gives nothing to compare.
bool ReadInput(const fs::path& path, Inventory& input) {
    using Reader = bool (*)(const String&, Inventory&);
    static const std::map<std::string, Reader> kReaders = {
        {".pld", ReadMapDocument},       {".tgk", ReadGlobeDocument},    {".rvk", ReadSceneDocument},
        {".mirel", ReadDefinitionsFile}, {".qorb", ReadDefinitionsFile}, {".ustd", ReadDefinitionsFile},
    };
    return kReaders.at(path.extension().string())(path.u16string(), input);
}

// In the output.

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

bool HasGroundHeights(const JsonNode& map) {
    const JsonNode* surfaces = map.Find("ElevationSurfaces");
    return surfaces && std::ranges::any_of(surfaces->items, [](const JsonNode& surface) {
               const JsonNode* kind = surface.Find("SurfaceKind");
               const JsonNode* sources = surface.Find("ElevationSources");
               return kind && kind->integer == 0 && sources && !sources->items.empty();
           });
}

Inventory ReadOutput(const fs::path& folder) {
    Inventory output;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const JsonNode definition = model::ParseJson(test::ReadText(entry.path().u16string()));
        const auto kind = KindOfClass(TextOf(&definition, "$class"));
        if (!kind) continue;
        output.Add(*kind, TextOf(&definition, "Name"));
        if (*kind == "Map" && HasGroundHeights(definition))
            output.objects[KeyOf(std::string(kGroundKind), TextOf(&definition, "Name"))] = 1;
        if (*kind == kLayoutKind) AddJsonElements(definition.Find("Elements"), output);
    }
    return output;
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
                                KeyOf(field(u"ComponentType"), field(u"ComponentName")),
                                field(u"Description")});
        }
    }
    return messages;
}

// The documents.

std::vector<fs::path> Documents() {
    static const std::set<std::string> kExtensions = {".pld", ".tgk", ".rvk", ".mirel", ".qorb", ".ustd"};
    std::vector<fs::path> documents;
    for (const TextView root : {u"examples", u"tests", u"fuzz/seeds", u"fuzz/findings"}) {
        for (const auto& entry : fs::recursive_directory_iterator(ToUtf8(test::SourcePath(root)))) {
            if (entry.is_regular_file() && kExtensions.contains(entry.path().extension().string()))
                documents.push_back(entry.path());
        }
    }
    std::ranges::sort(documents);
    return documents;
}

struct Tally {
    int documents = 0;
    int messages = 0;
    int objects = 0;
};

std::string Describe(const Key& key) {
    return key.first + " '" + key.second + "'";
}

// Whether an element of the output carries the name, or the name made unique.
bool HasElementNamed(const Inventory& output, const std::string& name) {
    return std::ranges::any_of(output.elements, [&](const Element& element) {
        return element.name == name ||
               (element.name.starts_with(name + ' ') &&
                element.name.find_first_not_of("0123456789", name.size() + 1) == std::string::npos);
    });
}

// The messages of dropped elements are given once for each kind, so they are compared by kind: each names a
// kind of which the page lacks an element, and each element that it lacks, if named, is of a kind whose
// message is there. An element of no kind listed counts as unknown; one without a name may be lost.
void CompareElements(const Inventory& input, const Inventory& output, const std::vector<Message>& messages,
                     Tally& tally) {
    if (input.elements.empty() || !output.objects.contains(KeyOf(std::string(kLayoutKind), ""))) return;
    tally.objects += std::ssize(input.elements);
    const auto ofKind = [&](const std::vector<CLSID>& kinds, const CLSID& kind) {
        if (!kinds.empty()) return std::ranges::find(kinds, kind) != kinds.end();
        return std::ranges::none_of(kElementDropped, [&](const auto& entry) {
            return std::ranges::find(entry.second, kind) != entry.second.end();
        });
    };
    const auto reported = [&](const CLSID& kind) {
        return std::ranges::any_of(kElementDropped, [&](const auto& entry) {
            return ofKind(entry.second, kind) &&
                   std::ranges::find(messages, entry.first, &Message::code) != messages.end();
        });
    };

    const auto lost = [&](const Element& element) {
        return element.name.empty() || !HasElementNamed(output, element.name);
    };

    const auto lacked = std::ssize(input.elements) - std::ssize(output.elements);
    bool anyDropped = false;
    for (const auto& [code, kinds] : kElementDropped) {
        if (std::ranges::find(messages, code, &Message::code) == messages.end()) continue;
        anyDropped = true;
        tally.messages += static_cast<int>(std::ranges::count(messages, code, &Message::code));
        const bool kindless = input.elements.front().kind == CLSID{};  // of a definition file
        EXPECT_TRUE(kindless || std::ranges::any_of(input.elements,
                                                    [&](const Element& element) {
                                                        return ofKind(kinds, element.kind) && lost(element);
                                                    }))
            << "message " << static_cast<int>(code) << " of elements that the page does not lose";
        EXPECT_GT(lacked, 0) << "message " << static_cast<int>(code) << ", but the page lacks no element";
    }
    EXPECT_EQ(anyDropped, lacked > 0) << lacked << " elements lacked";
    for (const Element& element : input.elements) {
        if (element.name.empty() || !lost(element)) continue;
        EXPECT_TRUE(element.kind == CLSID{} || reported(element.kind))
            << "the element '" << element.name << "' is lost without a message of its kind";
    }
}

void Compare(const fs::path& document, Tally& tally) {
    SCOPED_TRACE(document.string());
    Inventory input;
    const bool read = ReadInput(document, input);
    const test::Folder folder;
    const fs::path out = ToUtf8(folder.Path(u"out"));
    // A document that fails as a whole writes nothing, its log included. One that cannot be read has nothing
    // to compare, so the program must refuse it too.
    const int status = test::RunProgram({u"convert", document.u16string(), u"--out", out.u16string()}).status;
    if (!read) {
        EXPECT_NE(status, 0) << "converted, though it cannot be read as a document";
        return;
    }
    if (status != 0) return;
    ++tally.documents;
    const Inventory output = ReadOutput(out);
    const std::vector<Message> messages = ReadLog(out);

    for (const Message& message : messages) {
        if (!IsOfObjectDropped(message.code)) continue;
        ++tally.messages;
        const auto count = [&](const Inventory& inventory) {
            const auto found = inventory.objects.find(message.component);
            return found == inventory.objects.end() ? 0 : found->second;
        };
        EXPECT_GT(count(input), count(output))
            << message.description << " (" << static_cast<int>(message.code) << "), of "
            << Describe(message.component) << ", which is not lost";
    }
    for (const auto& [key, count] : input.objects) {
        tally.objects += count;
        const auto written = output.objects.find(key);
        if (written != output.objects.end() && written->second >= count) continue;
        EXPECT_TRUE(std::ranges::any_of(messages,
                                        [&](const Message& message) {
                                            return message.component == key &&
                                                   IsOfObjectDropped(message.code);
                                        }))
            << Describe(key) << " is lost without a message of its loss";
    }
    CompareElements(input, output, messages, tally);
}

TEST(DroppedObjects, EveryMessageOfALossNamesWhatIsLostAndEveryLossIsNamed) {
    Tally tally;
    for (const fs::path& document : Documents()) Compare(document, tally);
    std::printf("compared %d messages and %d objects of %d documents\n", tally.messages, tally.objects,
                tally.documents);
    EXPECT_GT(tally.messages, 0);
    EXPECT_GT(tally.objects, 0);
}

}  // namespace

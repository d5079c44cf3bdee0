#include <algorithm>

#include "host/cli/Command.h"
#include "host/cli/Signals.h"
#include "host/services/Catalogue.h"
#include "model/library/classes.h"
#include "model/library/webmap.h"
#include "model/older/documents.h"
#include "platform/json/JsonValues.h"
#include "platform/runtime/Files.h"

namespace cli {
namespace {

// What the library reads as an object or a list, and passes over in silence when it is of another kind, by
// where it stands: each member is looked for within the objects of one place, and its object, or each object
// of its list, is a place of its own. The root is the web map; a layer may hold a feature collection, whose
// layers are layers again.
enum class Kind : uint8_t { Object, Array, ObjectArray, Unchecked };

struct ReadMember {
    TextView within, name;
    Kind kind;
    TextView place;  // of its objects, where members are looked for in turn; empty for none
};

constexpr TextView kRoot = u"";
constexpr TextView kLayer = u"layer";

constexpr ReadMember kReadMembers[] = {
    {kRoot, u"baseMap", Kind::Object, u"baseMap"},
    {kRoot, u"mapOptions", Kind::Object, u"mapOptions"},
    {kRoot, u"layoutOptions", Kind::Object, u"layoutOptions"},
    {kRoot, u"exportOptions", Kind::Object, u"exportOptions"},
    {kRoot, u"widgets", Kind::Object, u"widgets"},
    {kRoot, u"operationalLayers", Kind::ObjectArray, kLayer},
    {kRoot, u"bookmarks", Kind::ObjectArray, u"bookmark"},
    {u"baseMap", u"baseMapLayers", Kind::ObjectArray, kLayer},
    {u"mapOptions", u"extent", Kind::Object, {}},
    {u"mapOptions", u"spatialReference", Kind::Object, {}},
    {u"mapOptions", u"time", Kind::Array, {}},
    {u"exportOptions", u"outputSize", Kind::Array, {}},
    {u"bookmark", u"extent", Kind::Object, {}},
    {u"layoutOptions", u"legendOptions", Kind::Object, u"legendOptions"},
    {u"layoutOptions", u"scaleBarOptions", Kind::Object, {}},
    {u"layoutOptions", u"customTextElements", Kind::ObjectArray, {}},
    {u"legendOptions", u"operationalLayers", Kind::ObjectArray, {}},
    {u"widgets", u"timeSlider", Kind::Object, u"timeSlider"},
    {u"timeSlider", u"properties", Kind::Object, u"properties"},
    {u"properties", u"timeStopInterval", Kind::Object, {}},
    {kLayer, u"featureCollection", Kind::Object, u"featureCollection"},
    {kLayer, u"layerDefinition", Kind::Object, {}},
    {kLayer, u"featureSet", Kind::Object, u"featureSet"},
    {kLayer, u"layers", Kind::Unchecked, kLayer},
    {u"featureCollection", u"layers", Kind::Unchecked, kLayer},
    {u"featureSet", u"features", Kind::ObjectArray, {}},
};

Ref<IJSONObject> ReadJsonObject(TextView path) {
    try {
        const Variant value = json::FromTree(model::ParseJson(AsChars(ReadInput(path))));
        if (auto object = Query<IJSONObject>(value.AsObject())) return object;
    } catch (const model::JsonError& error) {
        throw Failure(path, FromUtf8(error.what()));
    }
    throw Failure(path, u"the file holds no JSON object");
}

void WarnOfWrongKinds(IJSONObject* object, TextView place = kRoot) {
    if (!object) return;
    for (const auto& [within, name, kind, contents] : kReadMembers) {
        if (within != place || !object->HasMember(name) || object->IsNull(name)) continue;
        const auto member = json::ObjectOf(object, name);
        const auto list = json::ArrayOf(object, name);
        const auto elements = json::ObjectsOf(list);
        const bool holesInList = std::ranges::count(elements, nullptr, &Ref<IJSONObject>::Get) > 0;
        if (kind == Kind::Object && !member) Report(u"warning: '" + String(name) + u"' should be an object");
        if (kind == Kind::Array && !list) Report(u"warning: '" + String(name) + u"' should be an array");
        if (kind == Kind::ObjectArray && (!list || holesInList))
            Report(u"warning: '" + String(name) + u"' should be an array of objects");
        if (contents.empty()) continue;
        WarnOfWrongKinds(member, contents);
        for (const auto& element : elements) WarnOfWrongKinds(element, contents);
    }
}

// The library fills an empty document from any object; these tell a web map, whatever else it lacks.
constexpr TextView kWebMapMembers[] = {u"operationalLayers", u"baseMap",   u"mapOptions", u"layoutOptions",
                                       u"exportOptions",     u"bookmarks", u"widgets"};

Ref<IJSONObject> ReadWebMap(TextView path) {
    auto object = ReadJsonObject(path);
    if (std::ranges::none_of(kWebMapMembers, [&](TextView name) { return object->HasMember(name); })) {
        throw Failure(path,
                      u"not a web map, which has operationalLayers, baseMap, mapOptions, layoutOptions, "
                      u"exportOptions, bookmarks or widgets");
    }
    return object;
}

// What the stand-in's catalogue reads, lest a file of another kind leave every service unknown without a
// word.
Ref<IJSONObject> ReadCatalogue(TextView path) {
    auto object = ReadJsonObject(path);
    const auto services = json::ArrayOf(object, u"services");
    const auto entries = json::ObjectsOf(services);
    if (!services || std::ranges::any_of(entries, [](const Ref<IJSONObject>& entry) {
            return !entry || json::TextOf(entry, u"url").empty();
        })) {
        throw Failure(path,
                      u"not a catalogue of services, which has a \"services\" array of objects, each with "
                      u"its \"url\"");
    }
    return object;
}

String OptionOf(const Invocation& invocation, const std::string& flag) {
    const auto values = invocation.options.find(flag);
    return values == invocation.options.end() ? String() : values->second.front();
}

void ImportWebMap(const Invocation& invocation) {
    // A map document is told by its ending, and convert would refuse one of another.
    if (!EndsWithNoCase(invocation.out, u".pld")) throw UsageError("--out must name a .pld file");
    const String& input = invocation.inputs.front();
    const auto webMap = ReadWebMap(input);
    const String services = OptionOf(invocation, "--services");
    const host::ServiceCatalogue catalogue(services.empty() ? nullptr : ReadCatalogue(services));
    WarnOfWrongKinds(webMap);

    const auto options = Create<PropertySet>();
    const String pageTemplate = OptionOf(invocation, "--template");
    // The library says itself that a template is missing.
    if (!pageTemplate.empty() && InputKind(pageTemplate) != PathKind::None) RequireFile(pageTemplate);
    options->SetProperty(u"TemplatePLD", Variant(pageTemplate));
    // The library writes the document into the temporary folder first.
    const String temporary = TemporaryFolder();
    if (temporary.empty()) throw Failure(TemporaryFolderBase(), u"no temporary folder can be made here");
    const auto converter = Create<IJSONConverterCarto>(CLSID_JSONConverterCarto);
    Ref<IHostMapDocument> document;
    const HRESULT result = converter->WebMapToMapDocument(webMap, options, document.Put());
    // The library hands on the document that it made in the temporary folder; it goes whatever happens next.
    const auto made = TemporaryPath::At(document ? document->GetPath() : String());
    SignalPoint("converted");
    if (FAILED(result)) {
        const String reason = converter->GetErrorMessage(converter->GetErrorMessageCount() - 1);
        if (reason.empty() && (result == STG_E_MEDIUMFULL || result == STG_E_WRITEFAULT))
            throw Failure(temporary, u"the new document cannot be written there: " + Describe(result));
        throw Failure(input, reason.empty() ? Describe(result) : reason);
    }

    for (const String& message : Split(converter->GetErrorMessages(u"\n", true), u"\n")) {
        if (!message.empty()) Report(u"warning: " + message);
    }
    ReportWaitingMessages(true);

    if (!document) throw Failure(input, u"no document came of it");
    WriteOutput(invocation.out, ReadInput(made.Path()));
}

const Registration kWebMap({
    .name = "webmap",
    .description = "Turn web-map JSON into a map document",
    .input = {"WEBMAP", "A web map's JSON file"},
    .outDescription = "The map document (.pld) to write",
    .options = {{.name = "--template",
                 .description = "A map document whose page and layers the result starts from",
                 .value = "FILE.pld",
                 .byName = true},
                {"--services", "A JSON catalogue of the services that the web map's layers name", false,
                 "FILE.json"}},
    .run = ImportWebMap,
});

}  // namespace
}  // namespace cli

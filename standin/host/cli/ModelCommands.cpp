#include <algorithm>
#include <limits>

#include "com/Stream.h"
#include "host/cli/Command.h"
#include "host/cli/Progress.h"
#include "host/cli/StagedFiles.h"
#include "model/cim/markers3d.h"
#include "model/core/basics.h"
#include "model/core/json.h"
#include "model/core/xml.h"
#include "model/library/classes.h"
#include "model/library/meshes.h"
#include "model/older/meshes.h"
#include "model/runtime/JsonTree.h"
#include "platform/json/JsonValues.h"
#include "platform/json/Members.h"
#include "platform/meshes/DescriptionValues.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"

namespace cli {
namespace {

struct ExportOption {
    TextView name;
    VARTYPE type;
    // The values that the library takes as they are meant; it ignores or passes on any other without a word.
    double lowest = -std::numeric_limits<double>::infinity();
    double highest = std::numeric_limits<double>::infinity();
    const char* range = nullptr;  // the same in words
};

constexpr ExportOption kExportOptions[] = {
    {u"glTFDisableTextures", VT_BOOL},
    {u"glTFAlphaMode", VT_I4, 0, 4, "from 0 to 4"},
    {u"glTFMaxNumberOfLODs", VT_I4, 0, std::numeric_limits<double>::infinity(), "0 or more"},
    {u"glTFMetallicFactor", VT_R8, 0, 1, "from 0 to 1"},
    {u"glTFRoughnessFactor", VT_R8, 0, 1, "from 0 to 1"},
    {u"glTFJSONExtras", VT_BSTR},
};

// The members of glTFJSONExtras that the library reads, each with what it must be: it passes over any other
// value of them without a word.
struct ExtraMember {
    TextView name;
    const char* kind;
    bool (*fits)(IJSONObject* extras, TextView name);
};

bool IsObject(IJSONObject* extras, TextView name) {
    return json::ObjectOf(extras, name) != nullptr;
}

bool IsSymbolReference(IJSONObject* extras, TextView name) {
    const auto symbol = json::ObjectOf(extras, name);
    return symbol && symbol->GetValue(u"name").AsText() && symbol->GetValue(u"webstyle").AsText();
}

bool IsFactor(IJSONObject* extras, TextView name) {
    const auto value = json::DoubleOf(extras, name);
    return value && *value >= 0 && *value <= 1;
}

template <const TextView&... kWords>
bool IsOneOf(IJSONObject* extras, TextView name) {
    const auto text = extras->GetValue(name).AsText();
    return text && (EqualsNoCase(*text, kWords) || ...);
}

constexpr TextView kOpaque = u"OPAQUE", kMask = u"MASK", kBlend = u"BLEND";
constexpr TextView kIgnore = u"ignore", kTint = u"tint", kMultiply = u"multiply", kReplace = u"replace";

constexpr ExtraMember kExtraMembers[] = {
    {u"OLVAN_lod", "a JSON object", IsObject},
    {u"OLVAN_proxyEllipsoid", "a JSON object", IsObject},
    {u"OLVAN_webstyleSymbol", "a JSON object with the texts name and webstyle", IsSymbolReference},
    {u"metallicFactor", "a number from 0 to 1", IsFactor},
    {u"roughnessFactor", "a number from 0 to 1", IsFactor},
    {u"alphaMode", "OPAQUE, MASK or BLEND", IsOneOf<kOpaque, kMask, kBlend>},
    {u"OLVAN_externalColorMixMode", "ignore, tint, multiply or replace",
     IsOneOf<kIgnore, kTint, kMultiply, kReplace>},
};

void CheckExtras(TextView name, IJSONObject* extras) {
    for (const ExtraMember& member : kExtraMembers) {
        if (extras->HasMember(member.name) && !member.fits(extras, member.name))
            throw UsageError("--option " + ToUtf8(name) + ": " + ToUtf8(member.name) + " must be " +
                             member.kind);
    }
}

// The library would pass over a name that it does not know and a value of another type without a word.
void AddOption(IPropertySet* options, TextView assignment) {
    const size_t equals = assignment.find(u'=');
    const TextView name = assignment.substr(0, equals);
    const auto option = std::ranges::find_if(
        kExportOptions, [&](const auto& known) { return EqualsNoCase(known.name, name); });
    if (option == std::end(kExportOptions) || equals == TextView::npos)
        throw UsageError("--option " + ToUtf8(assignment) +
                         " is not NAME=VALUE with a name that --help lists");

    const TextView text = assignment.substr(equals + 1);
    Variant value(text);
    const auto extras = option->type == VT_BSTR ? json::ParseObject(ToUtf8(text)) : nullptr;
    if (FAILED(value.ChangeType(option->type)) || (option->type == VT_BSTR && !extras))
        throw UsageError("--option " + ToUtf8(name) + " cannot have the value " + ToUtf8(text));
    if (extras) CheckExtras(name, extras);
    if (const auto number = option->range ? value.ToDouble() : std::nullopt;
        number && !(*number >= option->lowest && *number <= option->highest)) {
        throw UsageError("--option " + ToUtf8(name) + " must be " + option->range + ", not " + ToUtf8(text));
    }
    options->SetProperty(option->name, value);
}

// The library reads a model as OBJ by the end of its name and as a multipatch in its JSON form otherwise, and
// gives one code for every fault, so each model not named as OBJ is read once more to find the one it is.
void ExplainUnreadModels(const std::vector<String>& paths) {
    const String read =
        u"the name does not end in .obj, so the file is read as a multipatch in its JSON form";
    for (const String& path : paths) {
        if (EqualsNoCase(ExtensionOf(path), u".obj")) continue;
        Ref<IUnknown> model;
        try {
            model = ReadObject(path);
        } catch (const model::JsonError& error) {
            std::string_view reason = error.what();
            if (const std::string source = ToUtf8(path) + ": "; reason.starts_with(source))
                reason.remove_prefix(source.size());
            throw Failure(path, read + u": " + FromUtf8(reason));
        }
        if (!Answers<IMultiPatch>(model)) throw Failure(path, read + u", which it does not hold");
    }
}

void ExportGlb(const Invocation& invocation) {
    const auto options = Create<PropertySet>();
    if (const auto given = invocation.options.find("--option"); given != invocation.options.end()) {
        for (const String& assignment : given->second) AddOption(options, assignment);
    }
    const auto paths = Create<CIMStringList>();
    for (const String& path : invocation.inputs) {
        RequireFile(path);
        paths->Add(path);
    }

    // The library writes the file itself; it goes into place once whole, and once the check has seen the
    // materials and textures that the models named.
    const String inputs = Join(invocation.inputs, u", ");
    HRESULT result = S_OK;
    StagedFiles files;
    files.AddMade(invocation.out, [&](TextView staged) {
        Ref<ICIMglTFMarker3D> marker;
        const auto converter = Create<IMultiPatchConverter>(CLSID_ConvertMultiPatch);
        {
            const Heartbeat heartbeat(u"making " + FileNameOf(invocation.out));
            result = converter->ExportModelsToGLB(paths, staged, options, marker.Put());
        }
        if (SUCCEEDED(result)) return;
        if (result == E_FAIL) {
            ExplainUnreadModels(invocation.inputs);
            throw Failure(inputs, u"a model is malformed, has no triangles, or has strips or fans");
        }
        // The first such model ends the export; the warnings before this name its faces.
        if (result == E_BOUNDS)
            throw Failure(inputs, invocation.inputs.size() == 1
                                      ? u"every face would take too long to cut into triangles"
                                      : u"every face of one of the models would take too long to cut into "
                                        u"triangles");
        throw Failure(inputs + u" to " + invocation.out, Describe(result));
    });
    files.Commit();
    ReportWaitingMessages(true);
    if (result == S_FALSE)
        Report(u"warning: " + inputs +
               u": faces that would take too long to cut into triangles were left out");
}

void DescribeGlb(const Invocation& invocation) {
    const String& path = invocation.inputs.front();
    RequireFile(path);
    Ref<IJSONObject> description;
    const HRESULT described =
        Create<IMultiPatchConverter>(CLSID_ConvertMultiPatch)->GetI3SModelFromGLBFile(path, description.Put());
    // The primitives that were left out are said first, and on failure they say why.
    ReportWaitingMessages(true);
    if (described == i3sUtils::kNoGeometry) throw Failure(path, u"no primitive of the model gives triangles");
    if (!description) throw Failure(path, u"not a sound GLB file with one buffer and uncompressed geometry");

    const auto writer = Create<JSONWriter>();
    const auto text = Create<MemoryBlobStream>();
    writer->PutIndented(true);
    writer->SetOutputStream(Query<IStream>(text));
    if (const HRESULT result = description->ToJSON(nullptr, writer); FAILED(result))
        throw Failure(path, Describe(result));
    WriteOutput(invocation.out, text->ExportToMemory());
}

const Registration kGlb({
    .name = "glb",
    .description = "Turn 3D models into one GLB file, each as a level of detail",
    .input = {.name = "MODEL",
              .description = "An .obj file, or a multipatch in its JSON form",
              .repeatable = true,
              .byName = true},
    .outDescription = "The GLB file to write",
    .options =
        {{"--option",
          "An export option: glTFDisableTextures (true, false), glTFAlphaMode (0 to 4), glTFMaxNumberOfLODs "
          "(0 "
          "or more), glTFMetallicFactor and glTFRoughnessFactor (0 to 1), glTFJSONExtras (a JSON object)",
          true, "NAME=VALUE"}},
    .run = ExportGlb,
});

const Registration kDescribe({
    .name = "describe",
    .description = "Turn a GLB file into an I3S-style model description",
    .input = {.name = "MODEL.glb", .description = "The GLB file", .byName = true},
    .outDescription = "The JSON file to write",
    .run = DescribeGlb,
});

}  // namespace
}  // namespace cli

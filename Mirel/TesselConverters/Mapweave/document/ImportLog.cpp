/*
 * Writes the results that a conversion has gathered to an XML file in an "ImportLog" folder at the
 * target's home. WriteImportLog picks an unused file name, builds the XML in memory and saves it
 * at the end. WriteResults writes one message per result, and ComponentOf finds out from the
 * objects attached to a result what it concerns. Each start tag must be closed by hand; the depth
 * passed along sets only the number of tabs.
 */
#include "document/ImportLog.h"

#include "com/Format.h"
#include "com/Stream.h"
#include "model/cim/data.h"
#include "model/cim/definitions.h"
#include "model/cim/document_files.h"
#include "model/cim/layers.h"
#include "model/cim/layout.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/core/xml.h"
#include "model/library/codes.h"
#include "model/library/results.h"
#include "model/older/data.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "model/older/scenes.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"
#include "strings/documents.h"

namespace mapweave {
namespace {

// The codes have gaps, at 23, 25 and 31 to 40, so an entry's place in the table is not its code
// and the table has to be searched.
constexpr std::pair<int32_t, TextView> kDatasetTypeNames[] = {
    {1, u"olvanDTAny"},
    {2, u"olvanDTContainer"},
    {3, u"olvanDTGeo"},
    {4, u"olvanDTFeatureDataset"},
    {5, u"olvanDTFeatureClass"},
    {6, u"olvanDTPlanarGraph"},
    {7, u"olvanDTGeometricNetwork"},
    {8, u"olvanDTTopology"},
    {9, u"olvanDTText"},
    {10, u"olvanDTTable"},
    {11, u"olvanDTRelationshipClass"},
    {12, u"olvanDTRasterDataset"},
    {13, u"olvanDTRasterBand"},
    {14, u"olvanDTTin"},
    {15, u"olvanDTCadDrawing"},
    {16, u"olvanDTRasterCatalog"},
    {17, u"olvanDTToolbox"},
    {18, u"olvanDTTool"},
    {19, u"olvanDTNetworkDataset"},
    {20, u"olvanDTTerrain"},
    {21, u"olvanDTRepresentationClass"},
    {22, u"olvanDTCadastralFabric"},
    {24, u"olvanDTLocator"},
    {26, u"olvanDTMap"},
    {27, u"olvanDTLayer"},
    {28, u"olvanDTStyle"},
    {29, u"olvanDTMosaicDataset"},
    {30, u"olvanDTLasDataset"},
    {41, u"olvanDTBIMFile"},
};

// Both texts stay empty when a result names nothing that is recognised; the log then has empty
// elements for them.
struct Component {
    String name;
    String type;
};

String GetDatasetTypeName(DatasetType type) {
    for (const auto& [code, name] : kDatasetTypeNames) {
        if (code == static_cast<int32_t>(type)) return String(name);
    }
    return u"Unrecognized dataset type";
}

// Asks each object in turn for the interface and stops at the first that has it, so of several
// layers only the first is named.
template <class I>
Ref<I> FirstOf(const std::vector<Ref<IUnknown>>& objects) {
    for (const auto& object : objects) {
        if (const auto found = Query<I>(object)) return found;
    }
    return nullptr;
}

// The order of the tests decides, not the order of the objects: if a dataset stands before a layer
// in the array, the layer still names the component. A new kind has to be placed with that in
// mind.
Component ComponentOf(IPrepareResult* result) {
    const auto array = Query<IArray>(result->GetObject());
    if (!array) return {};
    const auto objects = array->Items();
    if (const auto layer = FirstOf<ILayer>(objects)) return {layer->Name(), u"Layer"};
    if (const auto table = FirstOf<IStandaloneTable>(objects)) return {table->Name(), u"Standalone Table"};
    if (const auto dataset = FirstOf<IDataset>(objects))
        return {dataset->Name(), GetDatasetTypeName(dataset->DatasetType())};
    if (const auto name = FirstOf<IDatasetName>(objects))
        return {name->Name(), GetDatasetTypeName(name->DatasetType())};
    if (const auto layout = FirstOf<ICIMLayout>(objects))
        return {layout->Name(), LoadText(strings::LayoutName)};
    if (const auto report = FirstOf<ICIMReport>(objects)) return {report->Name(), u"Report"};
    if (const auto cimMap = FirstOf<ICIMMapDefinition>(objects)) return {cimMap->Name(), u"Map"};
    if (const auto cimLayer = FirstOf<ICIMLayerDefinition>(objects)) return {cimLayer->Name(), u"Layer"};
    if (const auto cimTable = FirstOf<ICIMStandaloneTable>(objects))
        return {cimTable->Name(), u"Standalone Table"};
    if (const auto chart = FirstOf<ICIMLinkChart>(objects)) return {chart->Name(), u"Link Chart"};
    const auto map = FirstOf<IMapCheckSource>(objects);
    if (!map) return {};
    // A globe is reported as a scene as well; what is neither is a map.
    return {map->Name(), Answers<IScene>(map) || Answers<IGlobeMapKind>(map) ? u"Scene" : u"Map"};
}

String TypeText(IPrepareResult* result) {
    // The preset value stands if the call leaves it alone. Whatever is neither an error nor
    // information is reported as a warning.
    ResultType type = ResultType::Information;
    result->GetType(&type);
    if (type == ResultType::Error) return LoadText(strings::LogError);
    return LoadText(type == ResultType::Information ? strings::LogInformation : strings::LogWarning);
}

String SeverityText(IPrepareResult* result) {
    // Preset to the lowest grade, which is also what any value other than high or medium is
    // reported as.
    ResultSeverity severity = ResultSeverity::Low;
    result->GetSeverity(&severity);
    if (severity == ResultSeverity::High) return LoadText(strings::LogHigh);
    return LoadText(severity == ResultSeverity::Medium ? strings::LogMedium : strings::LogLow);
}

// Writes no line break, so that a field's text can follow its tag directly. An element that holds
// others has to break the line itself.
void StartElement(IXMLWriter* writer, int depth, TextView name) {
    for (int i = 0; i < depth; ++i) writer->WriteTab();
    writer->WriteStartTag(name);
}

void EndElement(IXMLWriter* writer) {
    writer->WriteEndTag();
    writer->WriteNewLine();
}

void WriteField(IXMLWriter* writer, int depth, TextView name, TextView text) {
    StartElement(writer, depth, name);
    writer->WriteText(text);
    EndElement(writer);
}

void WriteMessage(IXMLWriter* writer, IPrepareResult* result) {
    const ResultCode code = result->GetCode();
    const Component component = ComponentOf(result);
    // Each message has the same seven elements in this order, including a name that is always
    // empty. The code is padded to five digits, so 42 becomes "00042", while no code gives an
    // empty text.
    const std::pair<TextView, String> fields[] = {
        {u"Name", {}},
        {u"MessageType", TypeText(result)},
        {u"Severity", SeverityText(result)},
        {u"Description", result->GetMessage()},
        {u"Code", code == ResultCode::None ? String() : Format(u"%05d", code)},
        {u"ComponentName", component.name},
        {u"ComponentType", component.type},
    };
    StartElement(writer, 2, u"Message");
    writer->WriteNewLine();
    for (const auto& [name, text] : fields) WriteField(writer, 3, name, text);
    EndElement(writer);
}

void WriteResults(IXMLWriter* writer, IArrayOfIPrepareResult* results, TextView documentPath) {
    // Without results the sentence stands directly in the root element, and there is neither a
    // list of messages nor a file name.
    if (results->GetCount() == 0) {
        writer->WriteText(u"No error, no warning");
        return;
    }
    StartElement(writer, 1, u"Messages");
    writer->WriteNewLine();
    WriteField(writer, 2, u"FileName", documentPath);
    for (int32_t i = 0; i < results->GetCount(); ++i) {
        // An empty place in the list is passed over and leaves no message.
        if (const auto result = results->GetElement(i)) WriteMessage(writer, result);
    }
    EndElement(writer);
}

// With its trailing separator; nothing when the target is nowhere.
std::optional<String> HomeFolderOf(ICIMRepository* target) {
    const auto location = target->Location();
    if (!location) return std::nullopt;
    // A home folder that is named goes before the folder of the target's file, and it is returned
    // just as it is stored.
    if (!location->HomeFolder().empty()) return location->HomeFolder();
    const String file = location->FilePath();
    if (file.empty()) return std::nullopt;
    // Cuts off the file name: "C:/work/city.x" has 14 characters and its name 6, which leaves
    // "C:/work/". A bare file name leaves an empty text, which stands for the current folder and
    // differs from having no place at all.
    return file.substr(0, file.size() - FileNameOf(file).size());
}

String GetImportLogPath(TextView documentPath, ICIMRepository* target) {
    const auto home = HomeFolderOf(target);
    // The empty path tells WriteImportLog that there is no place for a log.
    if (!home) return {};
    const String folder = JoinPath(*home, u"ImportLog/");
    // One level only, in a home folder that exists; a home folder named without its separator ("out") is
    // the folder itself, not its parent.
    if (home->empty() || FolderExists(FolderOf(JoinPath(*home, u"ImportLog")))) CreateFolder(folder);

    const String baseName = StemOf(documentPath);
    String path = Format(u"%s%s_Import.xml", folder, baseName);
    // Counts up to the first free name, "city_Import.xml", then "city_Import_1.xml", then
    // "city_Import_2.xml", so earlier logs are kept.
    for (int32_t number = 1; FileExists(path); ++number)
        path = Format(u"%s%s_Import_%d.xml", folder, baseName, number);
    return path;
}

}  // namespace

HRESULT WriteImportLog(TextView documentPath, ICIMRepository* target, IPrepareResultsUpdater* updater,
                       BSTR* logPath) {
    // This return and the next leave `logPath` untouched; S_FALSE means that there was nothing to
    // report from.
    if (!target || !FileExists(documentPath)) return E_INVALIDARG;
    if (!updater) return S_FALSE;
    const String path = GetImportLogPath(documentPath, target);
    // The writer fills a stream in memory, so a failure before the save leaves no partly written
    // file, though the log folder may already exist.
    const auto stream = Create<XMLStream>();
    const auto writer = Create<XMLWriter>();
    if (!stream || !writer) return E_FAIL;
    RETURN_IF_FAILED(writer->SetOutput(Query<IStream>(stream)));

    writer->WriteStartTag(u"ImportPLDLog");
    // Without a result list the root element stays empty, but the log is still saved.
    if (const auto results = updater->GetResults()) WriteResults(writer, results, documentPath);
    writer->WriteEndTag();
    // Only the log folder is made, not a home folder that does not exist. The conversion's answer is its own,
    // so the empty path is what tells the caller that there is no log.
    const HRESULT saved = path.empty() ? STG_E_WRITEFAULT : stream->SaveToFile(path);
    // The caller opens the log with the system's own calls, which take only one separator.
    if (logPath) HandOut(SUCCEEDED(saved) ? FromUtf8(NativePath(path)) : String(), logPath);
    return saved;
}

}  // namespace mapweave

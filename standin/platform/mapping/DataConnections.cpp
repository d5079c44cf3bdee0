/*
 * Describes datasets, joined tables, rasters and layers as CIM data connections, and opens
 * datasets again from connections to folders. The entry points reduce their argument to a dataset
 * or its name and end in Connect, which fills in the workspace and dataset settings. Joins are
 * handled by recursion: GetDataConnectionFromTable and GetDataConnectionFromRelClass call each
 * other until each side is a plain dataset. In the other direction, GetWorkspacePath takes the
 * folder out of the connection text and OpenDatasetInFolder looks up the dataset there.
 */
#include "platform/mapping/DataConnections.h"

#include <algorithm>

#include "com/Creation.h"
#include "com/Persistence.h"
#include "model/core/basics.h"
#include "model/older/feature_layers.h"
#include "model/older/networks.h"
#include "model/older/rasters.h"
#include "model/older/surfaces.h"

namespace Mirel {
namespace {

// A missing workspace or factory gives Unknown, which is not Unsupported, so Connect and
// VectorDataSourceIsSupported accept it.
WorkspaceKind KindOf(IWorkspaceName* workspace) {
    const auto factory = workspace ? workspace->Factory() : nullptr;
    return factory ? factory->Kind() : WorkspaceKind::Unknown;
}

// Definitions are written out as plain text, so passwords stay behind.
String ConnectionText(IWorkspaceName* workspace) {
    if (!workspace) return {};
    std::vector<String> settings;
    if (const auto properties = workspace->ConnectionProperties()) {
        for (const auto& [name, value] : properties->Properties()) {
            const auto text = value.ToText();
            // The word is looked for anywhere in the name and in any case, so a setting called
            // Db_Password is left out too, as is a value with no text form.
            if (text && FindNoCase(name, u"PASSWORD") == String::npos)
                settings.push_back(name + u'=' + *text);
        }
    }
    // The path stands in only when no setting was written. GetWorkspacePath looks for the same
    // kPathSetting prefix, so the two must stay in step.
    if (settings.empty() && !workspace->PathName().empty())
        return String(kPathSetting) + workspace->PathName();
    return Join(settings, u";");
}

bool IsMarked(IDatasetName* name, IArray* marked) {
    return marked && std::ranges::any_of(marked->Items(), [&](const auto& object) {
               // A raster in the list counts as the dataset behind it; any other object must be a
               // dataset itself.
               const auto raster = Query<IRaster2>(object);
               const auto dataset = Query<IDataset>(raster ? raster->RasterDataset() : object);
               return dataset && AreEqualObjects(dataset->FullName(), name);
           });
}

HRESULT Connect(const CLSID& classID, IDatasetName* name, IArray* marked,
                Ref<ICIMDataConnection>& connection) {
    // Cleared first and assigned only at the end, so a failure leaves the caller with null and not
    // a half-filled connection.
    connection = nullptr;
    if (!name) return E_INVALIDARG;
    const auto workspace = name->WorkspaceName();
    const auto standard = Create<ICIMStandardDataConnection>(classID);
    if (!standard || name->Name().empty() || KindOf(workspace) == WorkspaceKind::Unsupported) return E_FAIL;

    standard->SetWorkspaceFactory(KindOf(workspace));
    standard->SetWorkspaceConnection(ConnectionText(workspace));
    if (!name->FeatureDataset().empty()) standard->SetFeatureDataset(name->FeatureDataset());
    standard->SetDataset(name->Name());
    standard->SetDatasetType(name->DatasetType());
    // The flag is a separate interface; a connection without it is still returned, just unmarked.
    const auto flag = Query<ICIMDataConnectionFlag>(standard);
    if (flag && IsMarked(name, marked)) flag->SetMarked(1);
    connection = standard;
    return S_OK;
}

}  // namespace

HRESULT GetDataConnectionFromDatasetName(IDatasetName* name, IArray* marked,
                                         Ref<ICIMDataConnection>& connection) {
    return Connect(CLSID_CIMStandardDataConnection, name, marked, connection);
}

HRESULT GetDataConnectionFromIName(IName* name, IArray* marked, Ref<ICIMDataConnection>& connection) {
    // A name that is not a dataset name becomes null here, and Connect answers E_INVALIDARG.
    return GetDataConnectionFromDatasetName(Query<IDatasetName>(name), marked, connection);
}

HRESULT GetDataConnectionFromDataset(IDataset* dataset, IArray* marked, Ref<ICIMDataConnection>& connection) {
    const auto name = Query<IDatasetName>(dataset ? dataset->FullName() : nullptr);
    // A database view gets a query connection. Connect fills both classes through
    // ICIMStandardDataConnection, so each must answer to that interface.
    const bool isView = Answers<IDatabaseView>(dataset);
    RETURN_IF_FAILED(Connect(isView ? CLSID_CIMQueryDataConnection : CLSID_CIMStandardDataConnection, name,
                             marked, connection));
    // Success from Connect means that `connection` is set, so it needs no check before this call.
    return connection->SetSource(dataset);
}

HRESULT GetDataConnectionFromRelClass(IRelationshipClass* relationship, IArray* marked,
                                      Ref<ICIMDataConnection>& connection) {
    connection = nullptr;
    if (!relationship || !relationship->RelatedTable()) return kJoinIncomplete;
    Ref<ICIMDataConnection> related;
    // Whatever the cause, a failure on the related side is reported as kJoinedTableNotSupported.
    // The related table may itself be joined.
    if (FAILED(GetDataConnectionFromTable(relationship->RelatedTable(), marked, related)))
        return kJoinedTableNotSupported;

    const auto join = Create<CIMJoinDataConnection>();
    if (!join) return E_FAIL;
    join->SetName(relationship->Name());
    join->SetRelatedTable(related);
    join->SetPrimaryKey(relationship->PrimaryKey());
    join->SetForeignKey(relationship->ForeignKey());
    join->SetCardinality(relationship->Cardinality());
    // The source table is not set here, as a relationship knows only its related side; the callers
    // that build a whole join add it.
    connection = join;
    return S_OK;
}

// Nested joins come out nested: for (A join B) join C, the outer connection has C as its related
// table and the connection of A join B as its source.
HRESULT GetDataConnectionFromTable(ITable* table, IArray* marked, Ref<ICIMDataConnection>& connection) {
    const auto joined = Query<IRelQueryTable>(table);
    if (!joined) return GetDataConnectionFromDataset(Query<IDataset>(table), marked, connection);

    connection = nullptr;
    // Kept apart from `connection`, which stays null if the source side fails.
    Ref<ICIMDataConnection> source;
    RETURN_IF_FAILED(GetDataConnectionFromTable(joined->SourceTable(), marked, source));
    RETURN_IF_FAILED(GetDataConnectionFromRelClass(joined->Join(), marked, connection));
    // On success GetDataConnectionFromRelClass has made a CIMJoinDataConnection, so the query
    // finds its interface.
    Query<ICIMJoinDataConnection>(connection)->SetSourceTable(source);
    return connection->SetSource(table);
}

HRESULT GetDataConnectionFromRaster(IRaster2* raster, IArray* marked, Ref<ICIMDataConnection>& connection) {
    // A null raster travels down as a null dataset and then a null name, and ends as E_INVALIDARG.
    return GetDataConnectionFromDataset(raster ? Query<IDataset>(raster->RasterDataset()) : nullptr, marked,
                                        connection);
}

HRESULT GetRelQueryTableDataConnectionFromRaster(IRelQueryTable* joined, IRaster2* raster, IArray* marked,
                                                 Ref<ICIMDataConnection>& connection, bool allowInMemory) {
    connection = nullptr;
    const auto join = joined ? joined->Join() : nullptr;
    if (!join) return kJoinIncomplete;
    // Checked before anything is built. A missing related table is refused here as well, since a
    // null table does not count as supported.
    if (!VectorDataSourceIsSupported(join->RelatedTable(), allowInMemory)) return kJoinedTableNotSupported;

    Ref<ICIMDataConnection> source;
    RETURN_IF_FAILED(GetDataConnectionFromRaster(raster, marked, source));
    RETURN_IF_FAILED(GetDataConnectionFromRelClass(join, marked, connection));
    // The raster's own connection takes the place that the joined table's source would have.
    return Query<ICIMJoinDataConnection>(connection)->SetSourceTable(source);
}

// This and the next two functions pass no marked list, so layer connections are never flagged.
HRESULT GetDataConnectionFromTerrain(ITerrainLayer* layer, Ref<ICIMDataConnection>& connection) {
    return GetDataConnectionFromDataset(layer ? Query<IDataset>(layer->Dataset()) : nullptr, nullptr,
                                        connection);
}

HRESULT GetDataConnectionFromTin(ITinLayer* layer, Ref<ICIMDataConnection>& connection) {
    return GetDataConnectionFromDataset(layer ? Query<IDataset>(layer->Dataset()) : nullptr, nullptr,
                                        connection);
}

HRESULT GetDataConnectionFromLasDataset(ILasDatasetLayer* layer, Ref<ICIMDataConnection>& connection) {
    return GetDataConnectionFromDataset(layer ? Query<IDataset>(layer->Dataset()) : nullptr, nullptr,
                                        connection);
}

// Takes the name of a workspace, not of a dataset, and sets only the two workspace settings; the
// dataset settings keep their values.
HRESULT PopulateDataConnectionFromIName(IName* name, ICIMStandardDataConnection* connection) {
    const auto workspace = Query<IWorkspaceName>(name);
    if (!workspace || !connection) return E_INVALIDARG;
    connection->SetWorkspaceFactory(KindOf(workspace));
    return connection->SetWorkspaceConnection(ConnectionText(workspace));
}

Ref<INetworkDataset> GetNetworkDatasetFromDataConnection(ICIMDataConnection* connection) {
    return Query<INetworkDataset>(OpenDatasetInFolder(connection));
}

bool VectorDataSourceIsSupported(ITable* table, bool allowInMemory) {
    if (const auto joined = Query<IRelQueryTable>(table)) {
        // Both sides must pass, at every level of nesting: one in-memory table anywhere rules out
        // the whole join unless `allowInMemory` is set.
        const auto join = joined->Join();
        return join && VectorDataSourceIsSupported(joined->SourceTable(), allowInMemory) &&
               VectorDataSourceIsSupported(join->RelatedTable(), allowInMemory);
    }
    const auto dataset = Query<IDataset>(table);
    if (!dataset) return false;
    const WorkspaceKind kind = KindOf(dataset->WorkspaceName());
    return kind != WorkspaceKind::Unsupported && (allowInMemory || kind != WorkspaceKind::InMemory);
}

String GetWorkspacePath(ICIMDataConnection* connection) {
    using enum WorkspaceKind;
    const auto standard = Query<ICIMStandardDataConnection>(connection);
    // Anything but a standard connection, such as a join, counts as Unsupported, so past the next
    // line `standard` is not null.
    const WorkspaceKind kind = standard ? standard->WorkspaceFactory() : Unsupported;
    if (kind == Unsupported || kind == InMemory || kind == Database || kind == FeatureService) return {};
    const String text = standard->WorkspaceConnection();
    return StartsWithNoCase(text, kPathSetting) ? text.substr(kPathSetting.size()) : String();
}

Ref<IDataset> OpenDatasetInFolder(ICIMDataConnection* connection) {
    const String path = GetWorkspacePath(connection);
    const auto factory = path.empty() ? nullptr : Create<FileWorkspaceFactory>();
    const auto workspace = factory ? factory->OpenFromFile(path, 0) : nullptr;
    // A path was found, so the connection is a standard one and the query cannot give null.
    return workspace ? workspace->FindDataset(Query<ICIMStandardDataConnection>(connection)->Dataset())
                     : nullptr;
}

bool IsDataConnectionValid(ICIMDataConnection* connection) {
    const auto standard = Query<ICIMStandardDataConnection>(connection);
    // Other kinds, such as joins, have no connection text to look at and need only exist.
    return standard ? !standard->WorkspaceConnection().empty() : connection != nullptr;
}

// Only the text is replaced; the workspace kind stays, and GetWorkspacePath goes on judging by it.
HRESULT PutWorkspaceConnectionInDataConnection(ICIMDataConnection* connection, TextView workspace) {
    const auto standard = Query<ICIMStandardDataConnection>(connection);
    return standard ? standard->SetWorkspaceConnection(workspace) : E_INVALIDARG;
}

String SuggestRESTConnectionURL(TextView url) {
    // The added slash lets an address that ends in "/services" match too, and the position found
    // still holds for `url`. For example, "/app/services/Roads" matches at 4 and becomes
    // "/app/rest/services/Roads".
    const size_t services = FindNoCase(String(url) + u'/', u"/services/");
    // Empty means there is nothing to suggest: no services part, or "/rest" already in front of
    // it.
    if (services == url.npos || EndsWithNoCase(url.substr(0, services), u"/rest")) return {};
    return String(url).insert(services, u"/rest");
}

}  // namespace Mirel

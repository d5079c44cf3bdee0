/*
 * Converts a standalone table into its CIM definition and enters it in the map. ConvertAccepted
 * creates and names the object, has BuildStandaloneTable fill in the data connection, fields, time
 * and description, then stores it and lists its URI. The map context serves twice: its source map
 * helps to find the connection, and its CIM map takes the listing.
 */
#include "layers/StandaloneTableConverter.h"

#include "com/Creation.h"
#include "model/cim/data.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/older/data.h"
#include "model/older/maps.h"
#include "model/older/time.h"
#include "platform/mapping/DataConnections.h"
#include "platform/mapping/Layers.h"

namespace mapweave {
namespace {

constexpr CLSID kAcceptedClasses[] = {CLSID_StandaloneTable};

// The map keeps the URI and not the table itself; a map that is null or holds no tables is passed
// over.
void ListInMap(ICIMMap* map, ICIMDefinition* table) {
    const auto container = Query<ICIMTableContainer>(map);
    const auto uris = container ? container->StandaloneTables() : nullptr;
    if (uris) uris->Add(table->URI());
}

}  // namespace

HRESULT StandaloneTableConverter::Accepts(const ConversionRequest& request) {
    return AcceptsClass(request.source, kAcceptedClasses);
}

HRESULT StandaloneTableConverter::ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) {
    m_sourceObject = source;
    const auto table = Query<IStandaloneTable>(source);
    if (!table) return E_INVALIDARG;
    const auto cimTable = Create<CIMStandaloneTable>();
    if (!cimTable) return E_FAIL;

    if (m_text.empty()) m_text = table->Name();
    // This name matters when BuildStandaloneTable gives up early; a full build sets the table's
    // own name over it.
    cimTable->SetName(m_text);
    if (m_manager) m_manager->CheckObject(cimTable);

    // A table whose data cannot be reached still belongs to its map.
    BuildStandaloneTable(table, cimTable);
    StoreConvertedObject(cimTable);
    // Inside a layer context the table is stored but not entered in the map's list.
    if (!LayerContext()) ListInMap(CIMMap(), cimTable);
    result = cimTable;
    return S_OK;
}

HRESULT StandaloneTableConverter::BuildStandaloneTable(IStandaloneTable* table,
                                                       ICIMStandaloneTable* cimTable) {
    const auto connection = ConnectionOf(table);
    const auto display = Query<ICIMDisplayTableDefinition>(cimTable);
    // Leaves before the first property is set, so a table without a connection keeps just what the
    // caller gave it.
    if (!connection || !display) return E_FAIL;
    cimTable->SetDataConnection(connection);

    if (const auto query = Query<ITableDefinitionQuery>(table)) {
        display->SetDefinitionQuery(query->DefinitionQuery());
    }
    display->SetDisplayField(table->DisplayField());
    ConvertFieldDescriptions(table, display);
    CopySourcePartToCIM(table, display);

    cimTable->SetName(table->Name());
    Mirel::InitTimeDefinitions(Query<ITimeData>(table), cimTable);
    if (const auto info = Query<ITableDescription>(table)) cimTable->SetDescription(info->Description());

    const auto map = Query<ICIMMapDefinition>(CIMMap());
    // IDs are carried over only for a map that asks for them; with no CIM map at hand the table
    // gets kNoServiceID.
    const bool keepsIDs = map && map->UsesServiceLayerIDs();
    cimTable->SetServiceTableID(keepsIDs ? ExtensionHelper::GetServiceTableID(table)
                                         : ExtensionHelper::kNoServiceID);
    return S_OK;
}

Ref<ICIMDataConnection> StandaloneTableConverter::ConnectionOf(IStandaloneTable* table) {
    const auto context = MapContext();
    Ref<ICIMDataConnection> connection;
    // The connection is first sought from the open table; only when that yields none does the name
    // of its data source serve.
    GetFeatureDataConnection(Query<ITable>(table), context ? context->GetSourceMap() : nullptr, connection);
    if (const auto data = Query<IDataLayer>(table); data && !connection) {
        Mirel::GetDataConnectionFromIName(data->DataSourceName(), GetOptionObjectSet(), connection);
    }
    return connection;
}

Ref<ICIMMap> StandaloneTableConverter::CIMMap() const {
    const auto context = MapContext();
    return context ? context->GetCIMMap() : nullptr;
}

}  // namespace mapweave

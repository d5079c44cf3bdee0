/*
 * Fills a converted network analysis layer with what its solve context holds: solver, agents,
 * sub-layers, barriers and tables. BuildLayerContent runs the steps in order and is the one entry
 * from BuildLayer. Each sub-layer or table is cloned, pointed at the class of the same name in the
 * copied context, and only then passed to ConvertItem, so the converted definitions read from the
 * copy and not from the analysis being converted. The sub-layer URIs gather in one
 * AnalysisSubLayers, which also takes the barrier layers made here and at the end applies the
 * solver's renderers.
 */
#include "com/Creation.h"
#include "model/cim/layers.h"
#include "model/core/basics.h"
#include "model/older/geometry.h"
#include "model/older/layers.h"
#include "platform/mapping/DataConnections.h"
#include "speciallayers/AnalysisSubLayers.h"
#include "speciallayers/RoutewiseLayerConverter.h"

namespace mapweave {
namespace {

// Does nothing when either side is null, so a solver without IRWSolverDirections is left as it
// was. The numbers in the member names do not line up between the two interfaces: Text8 goes to
// Text11, and Long4 to Long5.
void CopyDirectionsSettings(IRWStreetDirectionsAgent* agent, IRWSolverDirections* solver) {
    if (!agent || !solver) return;
    solver->SetText11(agent->Text8());
    solver->SetText13(agent->Text10());
    solver->SetText7(agent->Text6());
    solver->SetLong5(agent->Long4());
    solver->SetObject17(agent->Object14());
    solver->SetLong15(agent->Long12());
}

void HandOverSolver(IRWSolveContext* context, ICIMRWLayer* cimLayer) {
    const auto solver = context->Solver();
    cimLayer->SetSolver(Query<IRWSolverDefinition>(solver));
    cimLayer->SetContextDescriptor(Query<IRWContextDescriptor>(context->Descriptor()));

    // Solver and descriptor are already set by now, so a failure to create the array costs the
    // layer only its agents.
    const auto agents = Create<RWAgentArray>();
    if (!agents) return;
    for (const auto& entry : context->Agents()) {
        const auto agent = Query<IRWAgent>(entry);
        if (!agent) continue;
        // The directions settings sit on the agent in the source but on the solver in the result.
        // The agent itself is still added to the list below.
        if (EqualsNoCase(agent->Name(), u"StreetDirectionsAgent")) {
            CopyDirectionsSettings(Query<IRWStreetDirectionsAgent>(agent),
                                   Query<IRWSolverDirections>(solver));
        }
        agents->Add(agent);
    }
    cimLayer->SetAgents(agents);
}

// Taken from the data source name, so the data itself need not be opened. ConvertSubLayers and
// ConvertTables use it to find the matching class in the copied context.
String ClassNameOf(IDataLayer* item) {
    const auto name = item ? Query<IDatasetName>(item->DataSourceName()) : nullptr;
    return name ? name->Name() : u"";
}

Ref<IFeatureClassWorkspace> WorkspaceOf(IRWSolveContextEdit* context) {
    return context ? Query<IFeatureClassWorkspace>(context->Workspace()) : nullptr;
}

// WorkspaceOf must not give null here, as its result is used at once. BuildLayerContent tests that
// before it calls anything that leads here.
Ref<IFeatureClass> OpenFeatureClass(IRWSolveContextEdit* context, TextView className) {
    return WorkspaceOf(context)->OpenFeatureClass(context->GetTableName(className));
}

}  // namespace

// BuildLayer gives the layer up only on E_ABORT. After any other failure returned here, the CIM
// layer is kept with whatever was set up to that point.
HRESULT RoutewiseLayerConverter::BuildLayerContent(IRWLayer* layer, IRWSolveContext* copy,
                                                   ICIMRWLayer* cimLayer) {
    const auto items = Query<IRWLayerItems>(layer);
    const auto context = items ? items->Context() : nullptr;
    const auto tableURIs = Create<CIMStringList>();
    if (!context || !tableURIs) return E_FAIL;
    HandOverSolver(context, cimLayer);
    if (items->SubLayerCount() <= 0) NoteEmptyLayer(Query<ILayer>(layer));

    const auto edit = Query<IRWSolveContextEdit>(copy);
    if (!WorkspaceOf(edit)) return E_UNEXPECTED;

    AnalysisSubLayers subLayers;
    RETURN_IF_FAILED(ConvertSubLayers(items, edit, subLayers));
    // Made in a statement of its own, so the polyline layer is stored before the polygon one. As
    // two arguments of one call, their order would be unspecified.
    const auto polylineBarriers = MakeMissingBarriers(layer, edit, kPolylineBarriers);
    subLayers.AddBarriers(polylineBarriers, MakeMissingBarriers(layer, edit, kPolygonBarriers));
    // The URIs are read only now, after the converted sub-layers and both barrier layers have been
    // added.
    Query<ICIMGroupLayer>(cimLayer)->SetLayers(subLayers.URIs());
    SetSymbolLayerDrawing(cimLayer);

    RETURN_IF_FAILED(ConvertTables(items, edit, tableURIs));
    Query<ICIMTableContainer>(cimLayer)->SetStandaloneTables(tableURIs);
    subLayers.ApplySolverRenderers(context->Solver(), copy);
    return S_OK;
}

HRESULT RoutewiseLayerConverter::ConvertSubLayers(IRWLayerItems* items, IRWSolveContextEdit* copy,
                                                  AnalysisSubLayers& subLayers) {
    for (int32_t i = 0, count = items->SubLayerCount(); i < count; ++i) {
        const auto item = items->Item(i);
        const String className = ClassNameOf(item);
        // The clone is what gets a new feature class and a changed renderer below. The layer of
        // the source analysis keeps its own.
        const auto layer = Query<IFeatureLayer>(CloneByPersistence(Query<ILayer>(item)));
        const auto features = layer ? OpenFeatureClass(copy, className) : nullptr;
        if (!features) {
            // One layer that cannot be cloned or has no class in the copy is reported and skipped,
            // and the rest still convert.
            ReportLayerLeftOut(item, E_FAIL, CountPrepareResults());
            continue;
        }
        layer->SetFeatureClass(features);
        // Polygon renderers are adjusted on the clone before conversion. FixConvertedRenderer then
        // works on the CIM result, for every shape type.
        if (features->ShapeType() == olvanGeometryType::Polygon) {
            FixPolygonRenderer(className, Query<IRenderedLayer>(layer));
        }
        Ref<ICIMDefinition> definition;
        RETURN_IF_FAILED(ConvertItem(layer, definition));
        FixConvertedRenderer(className, Query<ICIMRenderedLayer>(definition));
        subLayers.Add(className, features->ShapeType(), definition);
    }
    return S_OK;
}

HRESULT RoutewiseLayerConverter::ConvertTables(IRWLayerItems* items, IRWSolveContextEdit* copy,
                                               IStringArray* uris) {
    // The item list holds the sub-layers first and the tables after them. With 4 sub-layers and 6
    // items, the tables are items 4 and 5.
    for (int32_t i = items->SubLayerCount(); i < items->ItemCount(); ++i) {
        const auto item = items->Item(i);
        const auto table = Query<IStandaloneTable>(CloneByPersistence(Query<IStandaloneTable>(item)));
        if (!table) continue;
        // A class that the copied context lacks leaves the table without data, which its conversion reports;
        // the table of the analysis itself is not read instead.
        const auto data = WorkspaceOf(copy)->OpenTable(copy->GetTableName(ClassNameOf(item)));
        table->SetTable(data);
        if (data) {
            // Only for its report of a source that is not supported.
            Ref<ICIMDataConnection> connection;
            GetFeatureDataConnection(Query<ITable>(table), items, connection);
        }

        Ref<ICIMDefinition> definition;
        RETURN_IF_FAILED(ConvertItem(table, definition));
        if (definition && !definition->URI().empty()) uris->Add(definition->URI());
    }
    return S_OK;
}

// Only E_ABORT comes back as a failure. Any other outcome without a definition gives S_FALSE,
// which RETURN_IF_FAILED lets pass, so the callers' loops go on to the next item.
HRESULT RoutewiseLayerConverter::ConvertItem(IUnknown* item, Ref<ICIMDefinition>& definition) {
    Ref<IUnknown> converted;
    if (ConvertSubLayer(item, converted) == E_ABORT) return E_ABORT;
    definition = Query<ICIMDefinition>(converted);
    if (!definition) return S_FALSE;
    // A definition that already has a URI is not stored a second time.
    if (definition->URI().empty()) StoreIn(Repository(), definition);
    PlaceSubLayer(definition);
    return S_OK;
}

// There is no source layer to convert here, so the CIM layer is put together by hand: a name from
// RWLayerTools and a feature table connected to the class in the copied context. Null also comes
// back when that class cannot be opened or an object cannot be created.
Ref<ICIMDefinition> RoutewiseLayerConverter::MakeMissingBarriers(IRWLayer* layer, IRWSolveContextEdit* copy,
                                                                 TextView className) {
    if (layer->FindSubLayer(className)) return nullptr;
    const auto tools = Create<RWLayerTools>();
    const auto barriers = Create<CIMFeatureLayer, ICIMFeatureLayerDefinition>();
    const auto table = Create<CIMFeatureTable, ICIMFeatureTable>();
    const auto dataset = Query<IDataset>(OpenFeatureClass(copy, className));
    if (!tools || !barriers || !table || !dataset) return nullptr;

    Ref<ICIMDataConnection> connection;
    Mirel::GetDataConnectionFromDataset(dataset, nullptr, connection);
    table->SetDataConnection(connection);
    barriers->SetName(tools->GetSubLayerName(className));
    barriers->SetFeatureTable(table);
    StoreIn(Repository(), barriers);
    ApplyDocumentContextObject(barriers);
    return barriers;
}

}  // namespace mapweave

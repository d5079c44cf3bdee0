/*
 * Fills the table part of a CIM layer: data connection, definition query and display field for
 * feature layers, then field descriptions and relates for layers of any kind. Joined tables take
 * precedence over the plain feature class, so that the connection covers the joined data. Beside
 * that, it opens the workspace for copied data and runs the host's layer check, which the query
 * conversion calls when prepare results are enabled.
 */
#include "com/Creation.h"
#include "com/Format.h"
#include "layers/LayerConverterBase.h"
#include "model/cim/data.h"
#include "model/cim/definitions.h"
#include "model/core/basics.h"
#include "model/library/results.h"
#include "model/older/data.h"
#include "model/older/documents.h"
#include "model/older/feature_layers.h"
#include "model/older/geometry.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "platform/mapping/Checkers.h"
#include "platform/mapping/DataConnections.h"
#include "platform/mapping/Layers.h"

// The table side of a CIM layer.
namespace mapweave {
namespace {

// The feature class is asked for a join before the layer is, and only a displayed table that is an
// IRelQueryTable counts. Without a feature class the answer is null, whatever the layer displays.
Ref<ITable> JoinOrFeatureClass(IFeatureLayer* layer) {
    const auto features = layer->FeatureClass();
    if (!features) return nullptr;
    for (const auto& display : {Query<IDisplayTable>(features), Query<IDisplayTable>(layer)}) {
        const auto displayed = display ? display->DisplayedTable() : nullptr;
        if (Answers<IRelQueryTable>(displayed)) return displayed;
    }
    return features;
}

// Visible layers A and B give "Layer = 'A' OR Layer = 'B'". Quotes in a name are doubled, since a
// single one would end the literal. With no visible layer the text is empty.
String VisibleDrawingLayersQuery(IDrawingLayers* drawing) {
    std::vector<String> terms;
    for (const auto& layer : drawing->DrawingLayers()) {
        if (!layer || !layer->Visible()) continue;
        terms.push_back(Format(u"Layer = '%s'", ReplaceAll(layer->Name(), u"'", u"''")));
    }
    return Join(terms, u" OR ");
}

String DisplayFieldOf(IFeatureLayer* layer) {
    const auto display = Query<IDisplayTable>(layer);
    // A layer that is an IDisplayTable is judged by its displayed table alone. If that is null,
    // the feature class is not tried and the layer's own field name is returned as it stands.
    const auto table = display ? display->DisplayedTable() : Query<ITable>(layer->FeatureClass());
    return table ? Mirel::GetDefaultDisplayField(layer->DisplayField(), table) : layer->DisplayField();
}

Ref<ICIMRelate> RelateOf(ITableLink* link) {
    const auto relate = Create<CIMRelate>();
    if (!relate) return nullptr;
    if (const auto name = Query<IDatasetName>(link)) relate->SetName(name->Name());
    relate->SetCardinality(link->Cardinality());

    const auto keyed = Query<IKeyedTableLink>(link);
    if (keyed) {
        relate->SetPrimaryKey(keyed->PrimaryKey());
        relate->SetForeignKey(keyed->ForeignKey());
    }
    Ref<ICIMDataConnection> connection;
    // A keyed link names its related table itself; for other links the linked name is used, and
    // the keys stay unset.
    const auto related = keyed ? keyed->RelatedName() : Query<IName>(link->LinkedName());
    Mirel::GetDataConnectionFromIName(related, nullptr, connection);
    relate->SetDataConnection(connection);
    return relate;
}

void ConvertTableLinks(ITableLinks* links, ICIMDisplayTableDefinition* table) {
    const auto relates = CConverterBase::CreateDefaultCIMPart(table);
    if (!relates) return;
    for (const auto& link : links->TableLinks()) {
        if (const auto relate = link ? RelateOf(link) : nullptr) relates->Add(relate);
    }
}

}  // namespace

HRESULT CLayerConverterBase::ConvertDisplayFieldAndDefinitionQuery(IUnknown* layer,
                                                                   ICIMDisplayTableDefinition* table) {
    if (!layer || !table) return E_INVALIDARG;
    if (const auto featureLayer = Query<IFeatureLayer>(layer)) {
        ConvertFeatureDataConnection(featureLayer, table);
        ConvertDefinitionQuery(featureLayer, table);
        const auto settings = Query<ILayerQuerySettings>(layer);
        const auto featureTable = Query<ICIMFeatureTable>(table);
        if (settings && featureTable) featureTable->SetLong47(settings->Long9());
        table->SetDisplayField(DisplayFieldOf(featureLayer));
    }
    ConvertFieldDescriptions(layer, table);
    // Only S_OK ends the work here. S_FALSE or a failure goes on to the table links, and neither
    // changes the answer of this method.
    if (CopySourcePartToCIM(layer, table) == S_OK) return S_OK;
    if (const auto links = Query<ITableLinks>(layer)) ConvertTableLinks(links, table);
    return S_OK;
}

void CLayerConverterBase::ConvertFeatureDataConnection(IFeatureLayer* layer,
                                                       ICIMDisplayTableDefinition* table) {
    const auto featureTable = Query<ICIMFeatureTable>(table);
    if (!featureTable) return;
    Ref<ICIMDataConnection> connection;
    GetFeatureDataConnection(JoinOrFeatureClass(layer), layer, connection);
    // Without a connection the table keeps what it had.
    if (!connection) return;

    const auto bounded = Query<ICIMExtentDataConnection>(connection);
    const auto spatial = Query<ILayerSpatialInfo>(layer);
    // The extent is that of the layer, and it is set before the connection is handed to the table.
    if (bounded && spatial) bounded->SetExtent(spatial->Extent());
    featureTable->SetDataConnection(connection);
}

void CLayerConverterBase::ConvertDefinitionQuery(IFeatureLayer* layer, ICIMDisplayTableDefinition* table) {
    if (const auto drawing = Query<IDrawingLayers>(layer)) {
        // The visibility of the drawing layers takes the place of a definition query, and such a
        // layer skips the check and the selection report below.
        table->SetDefinitionQuery(VisibleDrawingLayersQuery(drawing));
        return;
    }
    const auto query = Query<ILayerDefinitionQuery>(layer);
    if (!query) return;
    table->SetDefinitionQuery(query->DefinitionQuery());
    if (!ArePrepareResultsEnabled()) return;

    RunLayerCheck(layer);
    // The selection is not converted, only reported, and an empty one is not worth a report.
    if (const auto selection = query->DefinitionSelection(); selection && selection->Count() > 0) {
        AddPrepareResult(ResultCode::SelectionLayersNotSupported, nullptr, layer);
    }
}

void CLayerConverterBase::RunLayerCheck(ILayer* layer) {
    const auto check =
        Query<ILayerAnalyzer>(Mirel::CreateChecker(CLSID_LayerAnalyzer, GUID_LayerCheckIdentity));
    if (!check || !m_manager) return;
    check->Check(layer, Query<IMapCheckSource>(GetSourceMapFromContext()),
                 m_manager->GetDocumentContextObject());
}

HRESULT CLayerConverterBase::OpenTargetWorkspace(Ref<IWorkspace>& workspace) const {
    const auto target = Repository();
    const auto location = target ? target->Location() : nullptr;
    String path = location ? location->WorkspacePath() : u"";
    // The defaults are created only when the target gives no path: no repository, no location, or
    // a location with an empty path.
    if (const auto defaults = path.empty() ? Create<ApplicationDefaults>() : nullptr) {
        path = defaults->DefaultWorkspacePath();
    }
    const auto factory = Create<FileWorkspaceFactory>();
    return factory ? factory->OpenFromFile(path, 0, workspace.Put()) : E_UNEXPECTED;
}

}  // namespace mapweave

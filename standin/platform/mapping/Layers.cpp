/*
 * Answers questions about layers and tables and fills in parts of converted definitions: time
 * settings, metadata, a multipatch template. GetDisplayTableFromLayer finds the table inside the
 * different kinds of definition, and both the time fields and the data connection are reached
 * through it. Lookups are chained so that a missing part gives an empty, null or false result,
 * while the functions that return an HRESULT use S_FALSE for having nothing to store. No state is
 * kept between calls.
 */
#include "platform/mapping/Layers.h"

#include <algorithm>

#include "com/Creation.h"
#include "com/Format.h"
#include "model/cim/data.h"
#include "model/cim/layer_parts.h"
#include "model/cim/layers.h"
#include "model/cim/maps.h"
#include "model/cim/rasters.h"
#include "model/core/basics.h"
#include "model/core/metadata.h"
#include "model/older/data.h"
#include "model/older/time.h"
#include "platform/mapping/ItemInfo.h"

namespace {

int32_t ServiceIDOf(IUnknown* owner) {
    const auto extension = ExtensionHelper::FindExtension<IServiceIDExtension>(owner);
    return extension ? extension->ServiceID() : ExtensionHelper::kNoServiceID;
}

// The higher, the better the field names a row; 0 for one that cannot.
int DisplayRank(IField* field) {
    if (!field || field->Type() == FieldType::Geometry) return 0;
    // A text field beats other types, and one with "name" somewhere in its own name, in either
    // case, beats other text: a numeric OBJECTID ranks 1, a text field Notes 2, CITY_NAME 3.
    if (field->Type() != FieldType::Text) return 1;
    return FindNoCase(field->Name(), u"name") == String::npos ? 2 : 3;
}

constexpr std::pair<WorkspaceKind, TextView> kFactoryTypes[] = {
    {WorkspaceKind::File, u"File"},         {WorkspaceKind::Shapes, u"Shapes"},
    {WorkspaceKind::InMemory, u"InMemory"}, {WorkspaceKind::Database, u"Database"},
    {WorkspaceKind::Raster, u"Raster"},     {WorkspaceKind::FeatureService, u"FeatureService"},
    {WorkspaceKind::Text, u"Text"},
};

}  // namespace

int32_t ExtensionHelper::GetServiceLayerID(ILayer* layer) {
    return ServiceIDOf(layer);
}

int32_t ExtensionHelper::GetServiceTableID(IStandaloneTable* table) {
    return ServiceIDOf(table);
}

bool FeatureLayerUtil::HasZ(IFeatureClass* features) {
    return features && features->HasZ();
}

bool FeatureLayerUtil::IsLocationReferencingFeatureClass(IFeatureClass* features) {
    return features && features->LocationReferencing();
}

// The answer is for the whole workspace, so edits to another dataset in it count too.
bool ResultUtil::IsLayerDataBeingEdited(ILayer* layer) {
    const auto featureLayer = Query<IFeatureLayer>(layer);
    const auto dataset = Query<IDataset>(featureLayer ? featureLayer->FeatureClass() : nullptr);
    const auto workspace = dataset ? dataset->Workspace() : nullptr;
    return workspace && workspace->BeingEdited();
}

bool MapAndSceneUtil::SetMapContext(ICIMMap* map, TextView key) {
    const auto keys = map ? map->ContextKeys() : nullptr;
    // False also means that the key was already there, since the list is not to hold it twice.
    if (!keys || std::ranges::count(keys->Items(), key) > 0) return false;
    return SUCCEEDED(keys->Add(key));
}

String Mirel::GetDefaultDisplayField(TextView current, ITable* table) {
    const auto list = table ? table->Fields() : nullptr;
    if (!list || table->FindField(current) >= 0) return String(current);
    const auto fields = list->Items();
    const auto best = std::ranges::max_element(fields, {}, DisplayRank);
    // max_element gives the first of equal ranks, so the table's field order decides ties. The
    // rank is tested again because a table with nothing but geometry still has a maximum, of rank
    // 0.
    return best != fields.end() && DisplayRank(*best) > 0 ? (*best)->Name() : String(current);
}

String Mirel::CombineWhereClause(TextView first, TextView second) {
    if (first.empty() || second.empty()) return String(first.empty() ? second : first);
    // The brackets keep an OR together: "A = 1 OR B = 2" joined bare with "C = 3" would tie C to B
    // alone.
    return Format(u"(%s) AND (%s)", first, second);
}

HRESULT Mirel::InitTimeDefinitions(ITimeData* time, IUnknown* definition) {
    const auto owner = Query<ICIMTimeDefinitions>(definition);
    if (!owner) return E_INVALIDARG;
    // Time that is switched off but names a start field is still carried over, as disabled.
    if (!time || (!time->TimeEnabled() && time->StartTimeField().empty())) return S_FALSE;

    const auto settings = Create<CIMTimeDefinition>();
    const auto fields = Create<CIMTimeFields>();
    if (!settings || !fields) return E_FAIL;
    settings->SetEnabled(time->TimeEnabled());
    settings->SetCumulative(time->TimeCumulative());
    settings->SetInterval(time->TimeInterval());
    settings->SetIntervalUnits(time->TimeIntervalUnits());
    owner->SetTimeDefinition(settings);

    const auto table = GetDisplayTableFromLayer(definition);
    // The settings are already in place here; a definition without a table keeps them without
    // fields and counts as success.
    if (!table) return S_OK;
    fields->SetStartTimeField(time->StartTimeField());
    fields->SetEndTimeField(time->EndTimeField());
    fields->SetTimeValueFormat(time->TimeValueFormat());
    fields->SetTrackIDField(time->TrackIDField());
    return table->SetTimeFields(fields);
}

HRESULT Mirel::ImportLayerOrStandaloneTableMetadata(IUnknown* converted, ICIMRepository* repository) {
    const auto definition = Query<ICIMDefinition>(converted);
    const auto store = Query<ICIMRepositoryMetadata>(repository);
    // The metadata is stored under the URI, so the definition must have one before this call.
    if (!definition || definition->URI().empty() || !store) return E_INVALIDARG;

    const auto layer = Query<ICIMLayerDefinition>(definition);
    const auto table = Query<ICIMStandaloneTable>(definition);
    const String description = layer ? layer->Description() : table ? table->Description() : u"";
    const String credits = layer ? layer->Credits() : u"";
    // The title is not tested: a definition with nothing but a name gets no metadata.
    if (description.empty() && credits.empty()) return S_FALSE;

    const auto metadata = Create<ItemMetadata, IPropertySet>();
    if (!metadata) return E_FAIL;
    metadata->SetProperty(ItemInfoConstants::c_iteminfo_title, Variant(definition->Name()));
    metadata->SetProperty(ItemInfoConstants::c_iteminfo_desc, Variant(description));
    metadata->SetProperty(ItemInfoConstants::c_iteminfo_credits, Variant(credits));
    return store->SetMetadata(definition->URI(), metadata);
}

void Mirel::SetDummyMultipatchTemplate(ICIMFeatureLayerDefinition* layer) {
    const auto templates = Create<CIMFeatureTemplateList>();
    const auto dummy = Create<CIMMultipatchFeatureTemplate>();
    // The checks come before the first change, so on failure the layer keeps the templates it has;
    // on success the new list replaces them.
    if (!layer || !templates || !dummy) return;
    dummy->SetName(layer->Name());
    templates->Add(dummy);
    layer->SetTemplates(templates);
}

Ref<ICIMDisplayTableDefinition> Mirel::GetDisplayTableFromLayer(IUnknown* definition) {
    if (const auto layer = Query<ICIMFeatureLayerDefinition>(definition)) return layer->FeatureTable();
    // An image service layer without a feature table goes on to the raster test instead of ending
    // with null.
    if (const auto images = Query<ICIMImageServiceLayer>(definition); images && images->FeatureTable()) {
        return images->FeatureTable();
    }
    if (const auto raster = Query<ICIMRasterLayer>(definition)) return raster->AttributeTable();
    return Query<ICIMDisplayTableDefinition>(definition);
}

Ref<ICIMDataConnection> Mirel::GetDataConnectionFromDataElement(IUnknown* definition) {
    // A standalone table is asked first, because it gives its connection directly and not through
    // a feature table.
    if (const auto table = Query<ICIMStandaloneTable>(definition)) return table->DataConnection();
    const auto table = Query<ICIMFeatureTable>(GetDisplayTableFromLayer(definition));
    return table ? table->DataConnection() : nullptr;
}

String Mirel::GetWorkspaceFactoryTypeFromDataConnection(ICIMDataConnection* connection) {
    // A join is judged by its source side, and nested joins are followed down: a join whose source
    // is a join on a Shapes table gives "Shapes".
    if (const auto join = Query<ICIMJoinDataConnection>(connection)) {
        return GetWorkspaceFactoryTypeFromDataConnection(join->SourceTable());
    }
    const auto standard = Query<ICIMStandardDataConnection>(connection);
    for (const auto& [kind, type] : kFactoryTypes) {
        if (standard && standard->WorkspaceFactory() == kind) return String(type);
    }
    // Reached for a connection that is neither a join nor a standard one, and for a workspace kind
    // that kFactoryTypes does not list.
    return {};
}

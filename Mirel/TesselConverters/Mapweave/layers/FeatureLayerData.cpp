/*
 * Writes the visibility, feature table, links, pop-up and editing templates of a layer into its
 * CIM definition. ConvertFeatureTable leads: it attaches the table and then runs the other steps
 * on the same definition. Templates are copied from the layer's template extension if that has
 * some; otherwise the definition is set to generate them. The last step can leave a mark on the
 * CIM map in the context, so the effect reaches beyond the layer.
 */
#include <algorithm>

#include "com/Creation.h"
#include "layers/FeatureLayerConverter.h"
#include "model/cim/data.h"
#include "model/cim/layer_parts.h"
#include "model/cim/layers.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/older/data.h"
#include "model/older/feature_layers.h"
#include "model/older/geometry.h"
#include "model/older/maps.h"
#include "model/older/scenes.h"
#include "platform/mapping/DataConnections.h"
#include "platform/mapping/Layers.h"

// The data side of a feature layer: its table, links, pop-up and editing templates.
namespace mapweave {
namespace {

constexpr TextView kLocationReferencingKey = u"olvan_map_locationReferencing";

// Every template of a layer in a scene or globe carries these, in just this spelling.
constexpr TextView kToolIDsIn3D[] = {
    u"{6F0ED2CC-C099-4895-BD7E-BEEC2F78ADBF}", u"{09C6F589-A3CE-48AB-81BC-46965C58F264}",
    u"{28C04532-3DAF-4d3d-B7BE-A589C9C9A03E}", u"{0A7C16B9-1CFD-467f-8ECE-6BA376192431}",
    u"{6F5FC612-D1EF-4d32-A2E1-18A1CB22331C}", u"{E22F7D98-007D-427C-8282-13704F7C84C3}",
    u"{ACD53634-CBC7-44d5-BDE9-692FA8D45850}",
};

// A layer without links gets no list at all. One that has links, but none of the Address kind,
// gets an empty list: three links of another kind give a list with no entries.
void ConvertLinks(IFeatureLayer* layer, ICIMFeatureLayerDefinition* definition) {
    const auto links = Query<ILayerLinks>(layer);
    const auto cimLinks = links && links->LinkCount() > 0 ? Create<CIMFeatureLinkList>() : nullptr;
    if (!cimLinks) return;
    for (const auto& link : links->Links()) {
        const auto cimLink = link && link->Kind() == LinkKind::Address ? Create<CIMFeatureLink>() : nullptr;
        if (!cimLink) continue;
        cimLink->SetFeatureID(link->FeatureID());
        cimLink->SetLink(link->Link());
        cimLinks->Add(cimLink);
    }
    definition->SetLinks(cimLinks);
}

// The feature class decides while the layer has one. A layer that has lost its class falls back on
// the type it remembers, which is how ConvertFeatureTemplates can still recognize a multipatch
// layer.
olvanGeometryType GeometryTypeOf(IFeatureLayer* layer) {
    if (const auto features = layer->FeatureClass()) return features->ShapeType();
    const auto remembered = Query<ILayerGeometryType>(layer);
    return remembered ? remembered->GeometryType() : olvanGeometryType{};
}

// Names and values are two arrays paired by index, and the shorter one sets the limit: with three
// names and two values the third name is left out. An entry whose name is not text is skipped
// together with its value, so the later pairs stay aligned. If either side is not an array, the
// set stays empty.
Ref<IPropertySet> DefaultValuesOf(IFeatureTemplate* source) {
    const auto defaults = Create<PropertySet>();
    const Variant names = source->FieldNames();
    const Variant values = source->FieldValues();
    if (!defaults || !names.AsArray() || !values.AsArray()) return defaults;
    const size_t count = std::min(names.AsArray()->Count(), values.AsArray()->Count());
    for (size_t i = 0; i < count; ++i) {
        if (const auto name = names.AsArray()->At(i).AsText()) {
            defaults->SetProperty(*name, values.AsArray()->At(i));
        }
    }
    return defaults;
}

void SetToolIDsFor3D(ICIMFeatureTemplate* cimTemplate) {
    const auto tools = Query<ICIMTemplateTools>(cimTemplate);
    const auto ids = Create<CIMStringList>();
    if (!tools || !ids) return;
    for (const TextView id : kToolIDsIn3D) ids->Add(id);
    tools->SetToolIDs(ids);
}

// Null means that the tool could not be read or the object not created. It costs more than this
// one template, since ConvertFeatureTemplates then gives up the whole list.
Ref<ICIMFeatureTemplate> ConvertTemplate(IFeatureTemplate* source, bool isMultipatch) {
    GUID tool{};
    if (FAILED(source->get_Tool(&tool))) return nullptr;
    const auto result = isMultipatch ? Create<CIMMultipatchFeatureTemplate>() : Create<CIMFeatureTemplate>();
    if (!result) return nullptr;
    result->SetDescription(source->Description());
    result->SetName(source->Name());
    result->SetTags(source->Tags());
    result->SetTool(GuidText(tool));
    result->SetDefaultValues(DefaultValuesOf(source));
    return result;
}

}  // namespace

void FeatureLayerConverter::ConvertLayerBasics(IFeatureLayer* layer, ICIMFeatureLayerDefinition* definition) {
    definition->SetVisible(layer->Visible());
    FillLayerDefinition(layer, definition);
}

void FeatureLayerConverter::ConvertFeatureTable(IFeatureLayer* layer,
                                                ICIMFeatureLayerDefinition* definition) {
    // If no table can be created the links, pop-up and templates still go over, but
    // ConvertSelectionProperties finds no table later and writes nothing.
    if (const auto table = Create<CIMFeatureTable>()) {
        definition->SetFeatureTable(table);
        table->SetFlag49(Answers<ICatalogFeatureLayer>(layer));
        ConvertDisplayFieldAndDefinitionQuery(layer, table);
    }
    ConvertLinkField(layer, definition);
    ConvertLinks(layer, definition);
    // The second step runs only if the first succeeded. A failed pop-up therefore means no
    // templates either, and after a failure in one of them the selectable flag and the location
    // referencing mark are not written.
    if (FAILED(ConvertPopup(layer, definition)) || FAILED(ConvertFeatureTemplates(layer, definition))) return;
    definition->SetSelectable(layer->Selectable());
    RegisterLocationReferencing(layer->FeatureClass());
}

HRESULT FeatureLayerConverter::ConvertFeatureTemplates(IFeatureLayer* layer,
                                                       ICIMFeatureLayerDefinition* definition) const {
    const bool isMultipatch = GeometryTypeOf(layer) == olvanGeometryType::MultiPatch;
    const auto extension = ExtensionHelper::FindExtension<IFeatureTemplateExtension>(layer);
    // This branch also catches a missing extension, since the state is queried from it. The loop
    // below can therefore use the extension without a test of its own.
    if (const auto state = Query<IFeatureTemplateState>(extension); !state || !state->TemplatesPresent()) {
        // With the feature class gone, the type comes from what the layer remembers, and the
        // definition gets a dummy multipatch template before it is set to generate templates.
        if (isMultipatch && !layer->FeatureClass()) Mirel::SetDummyMultipatchTemplate(definition);
        return definition->SetGenerateTemplates(true);
    }

    const auto map = GetSourceMapFromContext();
    // Depends on the source map in the context, not on the layer, so the templates of one layer
    // are treated alike.
    const bool is3D = Answers<IScene>(map) || Answers<IGlobeMap>(map);
    const auto templates = Create<CIMFeatureTemplateList>();
    if (!templates) return E_FAIL;
    for (const auto& source : extension->Templates()) {
        if (!source) continue;
        const auto converted = ConvertTemplate(source, isMultipatch);
        // The list reaches the definition only after the loop, so leaving here sets no partial
        // list.
        if (!converted) return E_FAIL;
        if (is3D) SetToolIDsFor3D(converted);
        templates->Add(converted);
    }
    return definition->SetTemplates(templates);
}

// Marks the map, not the layer; several such layers just set the same key again. The support test
// also takes the document context's switch, which counts as false when there is no document.
void FeatureLayerConverter::RegisterLocationReferencing(IFeatureClass* features) const {
    if (!FeatureLayerUtil::IsLocationReferencingFeatureClass(features)) return;
    const auto document = GetDocumentContext();
    if (!Mirel::VectorDataSourceIsSupported(features, document && document->GetAuxiliarySwitch())) return;
    Ref<ICIMMap> map;
    // Compared with S_OK because another success code, such as S_FALSE, does not count as having
    // found a map.
    if (GetCIMMapFromContext(map) == S_OK) MapAndSceneUtil::SetMapContext(map, kLocationReferencingKey);
}

}  // namespace mapweave

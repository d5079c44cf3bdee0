/*
 * Rewrites the field names inside a converted CIM feature layer so that they match the names its
 * feature service uses. ConvertFeatureServiceConnection is the way in: it checks that the layer's
 * data comes from a service, collects the old and new names with ServiceRenamesOf, and lets a
 * FieldMatcher walk the definition. The matcher goes from the layer to its label classes,
 * renderers and display table, and passes single texts through Rewrite and lists of names through
 * RewriteFields. The definition must already hold its content, because only texts present at that
 * moment are changed.
 */
#include "framework/Lists.h"
#include "layers/FeatureLayerConverter.h"
#include "layers/FieldRenames.h"
#include "model/cim/data.h"
#include "model/cim/label_classes.h"
#include "model/cim/label_placement.h"
#include "model/cim/layer_parts.h"
#include "model/cim/layers.h"
#include "model/cim/renderers.h"
#include "model/cim/visual_variables.h"
#include "model/core/basics.h"
#include "model/older/data.h"
#include "platform/mapping/Layers.h"

// A feature service may name its fields otherwise than the local feature class that stood for it. The CIM
// layer talks to the service itself, so whatever names a field must use the service's name.
namespace mapweave {
namespace {

using Syntax = String (FieldRenames::*)(TextView) const;
// Syntax arguments for Rewrite. Without one the whole text is searched for names; kQuery skips
// what stands in apostrophes, and kLabel changes only bracketed names inside double quotes.
constexpr Syntax kQuery = &FieldRenames::ApplyToQuery;
constexpr Syntax kLabel = &FieldRenames::ApplyToLabel;

// Gives an empty list when the feature class offers no field name map, which the caller takes to
// mean that nothing needs renaming. The fields are asked for only once a translator has been
// reached through the feature class.
FieldRenames ServiceRenamesOf(IFeatureClass* features) {
    FieldRenames renames;
    const auto source = Query<IFieldNameMapSource>(features);
    const auto translator = Query<IFieldNameMap>(source ? source->FieldNameMap() : nullptr);
    const auto fields = translator ? features->Fields() : nullptr;
    if (!fields) return renames;
    for (const auto& field : fields->Items()) {
        // Add drops a name that has no service name or differs from it only in case, so the list
        // holds real renames alone and IsEmpty can end the work early.
        if (field) renames.Add(field->Name(), translator->GetServiceName(field->Name()));
    }
    return renames;
}

// Walks one layer definition and changes it in place. It keeps no state between calls except the
// reference to the renames.
class FieldMatcher {
public:
    explicit FieldMatcher(const FieldRenames& renames) : m_renames(renames) {}

    void MatchLayer(ICIMFeatureLayerDefinition* layer) const {
        Rewrite(layer->ElevationSettings(), &ICIMFeatureElevationSettings::UnitText,
                &ICIMFeatureElevationSettings::SetUnitText);
        Rewrite(layer, &ICIMFeatureLayerDefinition::ZExpression, &ICIMFeatureLayerDefinition::SetZExpression);
        Rewrite(layer, &ICIMFeatureLayerDefinition::LinkField, &ICIMFeatureLayerDefinition::SetLinkField);
        Rewrite(layer->Popup(), &ICIMHTMLPopupInfo::Field, &ICIMHTMLPopupInfo::SetField);

        // Labels, renderers and the display table are reached only for a layer that is also a
        // rendered layer; the texts above belong to each feature layer definition.
        if (const auto rendered = Query<ICIMRenderedLayer>(layer)) {
            for (const auto& labelClass : ItemsOf(rendered->LabelClasses())) MatchLabelClass(labelClass);
            // The three renderers are separate objects, and each may name fields of its own, so
            // each gets the full treatment.
            MatchRendererFieldNames(rendered->Renderer());
            MatchRendererFieldNames(rendered->TrackLineRenderer());
            MatchRendererFieldNames(rendered->LatestRenderer());
            MatchDisplayTableFieldNames(Mirel::GetDisplayTableFromLayer(layer));
        }
    }

private:
    // One text of the object, if there is one and it answers I. True when the text changed.
    template <class I>
    bool Rewrite(IUnknown* object, String (I::*get)(), HRESULT (I::*set)(TextView),
                 Syntax syntax = &FieldRenames::ApplyFieldNameMap) const {
        // The interface is asked for here so that callers can try a text on an object of another
        // kind: when the object does not answer I, nothing happens and the result is false.
        const auto owner = Query<I>(object);
        if (!owner) return false;
        const String text = (*owner.*get)();
        const String renamed = (m_renames.*syntax)(text);
        // The setter runs only for a text that really changed, and a setter that fails also gives
        // false. MatchDisplayTableFieldNames relies on this when it decides about the alias.
        return renamed != text && SUCCEEDED((*owner.*set)(renamed));
    }

    // For renderers that keep a list of field names. The items are replaced inside the list the
    // renderer returned, so their number and order stay the same and no setter is called on the
    // renderer.
    template <class I>
    void RewriteFields(IUnknown* renderer) const {
        const auto owner = Query<I>(renderer);
        const auto fields = owner ? owner->Fields() : nullptr;
        for (int32_t i = 0; fields && i < fields->Count(); ++i) {
            fields->SetItem(i, m_renames.ApplyFieldNameMap(fields->Item(i)));
        }
    }

    void MatchLabelClass(ICIMLabelClass* labelClass) const {
        if (!labelClass) return;
        // A label expression mixes field names with text to be shown, and the where clause below
        // is SQL, so each needs its own syntax. With the plain one, a caption or a quoted value
        // that happens to equal a field name would be changed too.
        Rewrite(labelClass, &ICIMLabelClass::Expression, &ICIMLabelClass::SetExpression, kLabel);
        Rewrite(labelClass, &ICIMLabelClass::WhereClause, &ICIMLabelClass::SetWhereClause, kQuery);
        Rewrite(labelClass->StandardPlacement(), &ICIMStandardPlacementProperties::Text29,
                &ICIMStandardPlacementProperties::SetText29);
    }

    // Does not ask what kind of renderer it has. Each line tries one interface, and those the
    // renderer lacks do nothing, so support for a further kind is one more line. A null label
    // class is turned away earlier, but a renderer goes straight to the queries.
    void MatchRendererFieldNames(ICIMRenderer* renderer) const {
        RewriteFields<ICIMUniqueValueRenderer>(renderer);
        Rewrite(renderer, &ICIMClassBreaksRenderer::Field, &ICIMClassBreaksRenderer::SetField);
        Rewrite(renderer, &ICIMProportionalRenderer::Field, &ICIMProportionalRenderer::SetField);
        RewriteFields<ICIMChartRenderer>(renderer);
        // The size field sits in an object of its own below the chart renderer, out of reach of
        // RewriteFields.
        if (const auto chart = Query<ICIMChartRenderer>(renderer)) {
            Rewrite(chart->SizeInfo(), &ICIMChartSizeInfo::SizeField, &ICIMChartSizeInfo::SetSizeField);
        }
        RewriteFields<ICIMDotDensityRenderer>(renderer);
        // The exclusion clause is a query, so values between apostrophes must stay as they are.
        Rewrite(renderer, &ICIMDataExclusion::ExclusionClause, &ICIMDataExclusion::SetExclusionClause,
                kQuery);
        Rewrite(renderer, &ICIMNormalization::NormalizationField, &ICIMNormalization::SetNormalizationField);
        if (const auto varied = Query<ICIMVisualVariables>(renderer)) {
            for (const auto& variable : ItemsOf(varied->VisualVariables())) MatchVisualVariable(variable);
        }
    }

    // Works like MatchRendererFieldNames: the variable is tried against each interface, and only
    // those it answers have an effect.
    void MatchVisualVariable(IUnknown* variable) const {
        if (const auto rotation = Query<ICIMRotationVisualVariable>(variable)) {
            // A rotation keeps one expression per axis, so the axes are rewritten one by one
            // rather than the variable itself.
            for (const auto& axis : {rotation->FirstAxis(), rotation->SecondAxis(), rotation->ThirdAxis()}) {
                Rewrite(axis, &ICIMRotationAxis::Expression, &ICIMRotationAxis::SetExpression);
            }
        }
        Rewrite(variable, &ICIMSizeVisualVariable::Expression, &ICIMSizeVisualVariable::SetExpression);
        Rewrite(variable, &ICIMTransparencyVisualVariable::Field, &ICIMTransparencyVisualVariable::SetField);
        Rewrite(variable, &ICIMExpressionVisualVariable::Expression,
                &ICIMExpressionVisualVariable::SetExpression);
    }

    void MatchDisplayTableFieldNames(ICIMDisplayTableDefinition* table) const {
        if (!table) return;
        Rewrite(table, &ICIMDisplayTableDefinition::DisplayField,
                &ICIMDisplayTableDefinition::SetDisplayField);
        Rewrite(table, &ICIMDisplayTableDefinition::DefinitionQuery,
                &ICIMDisplayTableDefinition::SetDefinitionQuery, kQuery);

        const auto descriptions = table->FieldDescriptions();
        if (!descriptions) return;
        for (const auto& description : descriptions->Items()) {
            // The alias follows the field name only when that name changed: with OWNER_1 renamed
            // to OWNER, the alias becomes OWNER, while a field that keeps its name keeps its
            // alias. True also means that the description exists, so it is used without a null
            // test.
            if (Rewrite(description, &ICIMFieldDescription::FieldName, &ICIMFieldDescription::SetFieldName)) {
                description->SetAlias(description->FieldName());
            }
        }
        for (const auto& relate : ItemsOf(table->Relates())) {
            if (!relate) return;
            Rewrite(relate, &ICIMRelate::ForeignKey, &ICIMRelate::SetForeignKey);
            Rewrite(relate, &ICIMRelate::PrimaryKey, &ICIMRelate::SetPrimaryKey);
        }
        const auto time = table->TimeFields();
        Rewrite(time, &ICIMTimeFields::StartTimeField, &ICIMTimeFields::SetStartTimeField);
        Rewrite(time, &ICIMTimeFields::EndTimeField, &ICIMTimeFields::SetEndTimeField);
        Rewrite(time, &ICIMTimeFields::TrackIDField, &ICIMTimeFields::SetTrackIDField);
    }

    // A reference, not a copy: the renames must live longer than the matcher.
    const FieldRenames& m_renames;
};

}  // namespace

void FeatureLayerConverter::ConvertFeatureServiceConnection(IFeatureLayer* layer,
                                                            ICIMFeatureLayerDefinition* definition) {
    const auto connection = Mirel::GetDataConnectionFromDataElement(definition);
    if (!EqualsNoCase(Mirel::GetWorkspaceFactoryTypeFromDataConnection(connection), u"FeatureService"))
        return;
    // Run this once per definition. With the renames A to B and B to C, one run turns A into B,
    // but a second run would turn that B into C.
    const FieldRenames renames = ServiceRenamesOf(layer->FeatureClass());
    if (!renames.IsEmpty()) FieldMatcher(renames).MatchLayer(definition);
}

}  // namespace mapweave

/*
 * Creates the class that the features of a web map collection are written to.
 * CreateFeatureCollectionClass settles the name, then sends text collections to
 * CreateAnnotationFeatureClass; for the others it joins the required fields, the collection's own
 * and those for drawing, and validates them together at the end. On that path it leaves the symbol
 * field, the kind of its values and the renamed fields in the FeatureCollectionContext for the
 * code that writes the features. The annotation path just reads the context, whose renderer must
 * be set beforehand if its text symbols are to be collected.
 */
#include <algorithm>

#include "com/Format.h"
#include "model/older/annotation.h"
#include "model/older/editing.h"
#include "model/older/elements.h"
#include "model/older/labels.h"
#include "platform/mapping/Units.h"
#include "platform/webmap/DataForms.h"
#include "platform/webmap/Serializer.h"
#include "platform/webmap/SymbolForms.h"
#include "strings/webmaps.h"
#include "webmap/FeatureCollectionContext.h"
#include "webmap/JSONDeserializerWebMap.h"

// The feature class, or annotation class, that takes the features of a collection's layer.
namespace mapweave {
namespace {

using GdbCoreUtil::CreateField;
using namespace JSONGeodatabaseNames;

constexpr int32_t kTextFieldLength = 2000;
constexpr int32_t kSymbolIDLength = 20;

// The first entry speaks for the whole array, so a mixed collection counts as text or not by its
// first symbol.
bool StartsWithText(IJSONArray* symbolized) {
    return EqualsNoCase(GetJSONStringByPath(json::ObjectAt(symbolized, 0), u"symbol.type"),
                        webforms::kTextType);
}

// Text can show in the renderer's unique values or in the symbols of the features themselves;
// either is enough.
bool IsTextFeatureCollection(IJSONObject* json) {
    return StartsWithText(
               json::ArrayOf(GetJSONObjectByPath(json, kCollectionRendererPath), u"uniqueValueInfos")) ||
           StartsWithText(GetJSONArrayByPath(json, u"featureSet.features"));
}

// Used when the layer definition gives no name. Kinds of geometry not listed give an empty name,
// which MakeFeatureClassName passes on.
String DefaultClassName(IJSONObject* json) {
    switch (CollectionGeometryType(json)) {
        case olvanGeometryType::Point:
            return LoadText(IsTextFeatureCollection(json) ? strings::TextName : strings::PointsName);
        case olvanGeometryType::Polyline:
            return LoadText(strings::LinesName);
        case olvanGeometryType::Polygon:
            return LoadText(strings::PolygonsName);
        default:
            return {};
    }
}

String MakeFeatureClassName(IJSONObject* json, IFieldValidator* validator, IWorkspace* workspace) {
    // A generated unique name needs no search for classes of the same name.
    if (IsInMemoryWorkspace(workspace))
        return validator->ValidateTableName(JSONSerializerCarto::GenerateUniqueString());
    String given = GetJSONStringByPath(json, u"layerDefinition.name");
    if (given.empty()) given = DefaultClassName(json);
    if (given.empty()) return {};

    // Validated before the search, so that the names tried below grow from one valid base.
    const String base = validator->ValidateTableName(given);
    const auto names = Query<IWorkspaceNameQuery>(workspace);
    String name = base;
    // When "Roads" is taken, this tries "Roads_2", then "Roads_3", until one is free. A workspace
    // that cannot be asked for names gets the base name unchecked.
    for (int n = 2; names && names->NameExists(DatasetType::FeatureClass, name); ++n)
        name = Format(u"%s_%d", base, n);
    return name;
}

// Its own, else that of its first feature.
Ref<ISpatialReference> GetFeatureSetSpatialReference(IJSONObject* featureSet) {
    auto json = json::ObjectOf(featureSet, gSpatialRefName);
    if (!json) {
        // The first feature stands for the whole set, which is thus taken to share one spatial
        // reference.
        const auto first = json::ObjectAt(json::ArrayOf(featureSet, gFeaturesName), 0);
        json = json::ObjectOf(json::ObjectOf(first, gGeometryName), gSpatialRefName);
    }
    const auto converter = Create<JSONGeometryConverter>();
    return converter ? converter->ReadSpatialReference(json) : nullptr;
}

// The geometry definition has to be the live one of the shape field in `fields`: the spatial
// reference and the geometry type are set through it and not written back to the field.
struct RequiredFields {
    Ref<IFields> fields;
    String shapeFieldName;
    Ref<IGeometryDefinition> geometry;  // null when the rest cannot be had
};

// Serves both kinds of class, as the description passed in decides the required fields. Callers
// test the geometry alone to learn of a failure.
RequiredFields DescribeClass(IClassDescription* description, IJSONObject* json) {
    const auto features = Query<IFeatureClassDescription>(description);
    const auto fields = features ? description->RequiredFields() : nullptr;
    if (!fields) return {};
    RequiredFields required{fields, features->ShapeFieldName()};
    for (const auto& field : fields->Items()) {
        const auto shape = Query<IShapeField>(field);
        if (shape && EqualsNoCase(field->Name(), required.shapeFieldName))
            required.geometry = shape->GeometryDefinition();
    }
    const auto reference = GetFeatureSetSpatialReference(json::ObjectOf(json, u"featureSet"));
    // When the collection names no spatial reference, the definition keeps the one it came with.
    if (required.geometry && reference) required.geometry->SetSpatialReference(reference);
    return required;
}

// So that the class keeps them.
void MarkRendererFieldsEditable(IJSONArray* fields, IJSONObject* renderer) {
    for (const TextView member : {u"field", u"field1", u"field2", u"field3"}) {
        const String name = json::TextOf(renderer, member);
        // An empty name is given no array to search; otherwise it would match fields that have no
        // name.
        for (const auto& field : json::ObjectsOf(name.empty() ? nullptr : fields)) {
            if (json::TextOf(field, u"name") == name) field->SetMember(u"editable", Variant(true));
        }
    }
}

HRESULT AddOwnFields(IJSONObject* json, const RequiredFields& required) {
    const auto given = GetJSONArrayByPath(json, u"layerDefinition.fields");
    // Has to come before ToFields, since it changes the JSON that the fields are read from.
    MarkRendererFieldsEditable(given, GetJSONObjectByPath(json, kCollectionRendererPath));
    Ref<IFields> fields;
    RETURN_IF_FAILED(JSONDeserializerGdbImpl::ToFields(given, fields));
    for (const auto& field : fields->Items()) {
        // Text fields get this one length, whatever the definition says; WriteAttributes later
        // cuts longer text to it.
        if (field->Type() == FieldType::Text) field->SetLength(kTextFieldLength);
        // The struct is const, but the field set it points to is shared, so this adds to the class
        // being built.
        if (!IsSkippedField(field, required.shapeFieldName)) required.fields->Add(field);
    }
    return S_OK;
}

// Polygons get separate transparencies for fill and outline, other kinds a single one.
// WriteTransparencies looks for the three by name and fills those that the class has.
void AddDrawingFields(IJSONObject* json, IFields* fields, FeatureCollectionContext& context) {
    if (CollectionGeometryType(json) == olvanGeometryType::Polygon) {
        fields->Add(CreateField(kFillTransparencyField, FieldType::Double));
        fields->Add(CreateField(kOutlineTransparencyField, FieldType::Double));
    } else {
        fields->Add(CreateField(kTransparencyField, FieldType::Double));
    }
    // A renderer with a field1 already has a field that selects the symbol. Without one, a text
    // field is added for that purpose, and the context notes that its values are text, so that
    // TakeOverrideValue writes no numbers into it.
    context.symbolField = json::TextOf(GetJSONObjectByPath(json, kCollectionRendererPath), u"field1");
    if (!context.symbolField.empty()) return;
    context.symbolField = kSymbolIDField;
    context.numericSymbolValues = false;
    fields->Add(CreateField(kSymbolIDField, FieldType::Text, kSymbolIDLength));
}

// Records old and new names as pairs, so that the feature writer can find the field for an
// attribute by its given name. Pairing by index needs the validated set to keep the order of the
// given one.
Ref<IFields> ValidateFields(IFieldValidator* validator, IFields* fields, std::vector<FieldRename>& renames) {
    std::vector<int32_t> renamed;
    Ref<IFields> validated;
    if (FAILED(validator->Validate(fields, &renamed, validated.Put()))) return nullptr;
    for (const int32_t index : renamed)
        renames.push_back({fields->Item(index)->Name(), validated->Item(index)->Name()});
    return validated;
}

// The first symbol also serves the label class.
void CollectTextSymbols(IUniqueValueRenderer* renderer, ISymbolCollectionEditor* symbols,
                        ILabelEngineProperties* labelClass) {
    bool first = true;
    for (const String& value : renderer->GetValues()->Items()) {
        const auto legendClass = renderer->GetClassOfValue(value);
        const auto identifier = symbols->AddSymbol(legendClass->Symbol(), legendClass->Label());
        // The first pass uses up `first` even when it got no identifier. The label class then
        // stays without a symbol, and later ones do not take its place.
        if (!std::exchange(first, false) || !identifier) continue;
        labelClass->SetSymbolID(identifier->ID());
        labelClass->SetTextSymbol(Query<ITextSymbol>(legendClass->Symbol()));
    }
}

}  // namespace

Ref<IFeatureClass> JSONDeserializerWebMap::CreateFeatureCollectionClass(IJSONObject* json,
                                                                        FeatureCollectionContext& context,
                                                                        IWorkspace* workspace,
                                                                        double mapScale) {
    const auto validator = Create<FieldValidator>();
    const auto creation = Query<IFeatureClassCreation>(workspace);
    if (!validator || !creation) return nullptr;
    // Has to precede the naming and the field validation, as what counts as valid depends on the
    // workspace.
    validator->SetTargetWorkspace(workspace);
    const String name = MakeFeatureClassName(json, validator, workspace);
    // Leaves before the symbol field and the renames are noted, so for text the context stays as
    // it was.
    if (IsTextFeatureCollection(json))
        return CreateAnnotationFeatureClass(name, json, context, workspace, mapScale);

    const RequiredFields required = DescribeClass(Create<FeatureClassDescription>(), json);
    if (!required.geometry || FAILED(AddOwnFields(json, required))) return nullptr;
    required.geometry->SetGeometryType(CollectionGeometryType(json));
    // The drawing fields go in before validation, so that they are checked against the
    // collection's own fields and a renamed one is recorded.
    AddDrawingFields(json, required.fields, context);
    return creation->CreateFeatureClass(name,
                                        ValidateFields(validator, required.fields, context.fieldRenames),
                                        static_cast<int32_t>(FeatureKind::Simple), required.shapeFieldName);
}

Ref<IFeatureClass> JSONDeserializerWebMap::CreateAnnotationFeatureClass(
    TextView name, IJSONObject* json, const FeatureCollectionContext& context, IWorkspace* workspace,
    double referenceScale) {
    // The parts are gathered and tested together before the layer is created, so a missing one
    // leaves nothing behind in the workspace.
    const RequiredFields required = DescribeClass(Create<AnnotationClassDescription>(), json);
    const auto labelClass = Create<LabelClass>();
    const auto labelClasses = Create<LabelClassCollection>();
    const auto symbols = Create<SymbolCollection, ISymbolCollectionEditor>();
    const auto scale = Create<ReferenceScale>();
    const auto factory = Create<AnnotationLayerFactory>();
    Ref<IFields> fields;
    if (!required.geometry || !labelClass || !labelClasses || !symbols || !scale || !factory ||
        FAILED(
            JSONDeserializerGdbImpl::ToFields(GetJSONArrayByPath(json, u"layerDefinition.fields"), fields)))
        return nullptr;

    labelClass->SetName(u"Default");
    // With another kind of renderer the symbol collection stays empty and the label class gets no
    // symbol here.
    if (const auto unique = Query<IUniqueValueRenderer>(context.renderer))
        CollectTextSymbols(unique, symbols, Query<ILabelEngineProperties>(labelClass));
    labelClasses->Add(labelClass);
    scale->SetReferenceScale(referenceScale);
    // Needs the spatial reference that DescribeClass put into the geometry definition.
    scale->SetScaleUnits(LookupUnitCode(required.geometry->SpatialReference()));

    const auto layer = factory->CreateAnnotationLayer(workspace, name, required.geometry, labelClasses, scale,
                                                      symbols, Create<GeneralPlacementProperties>());
    // The factory makes the class with fields of its own, so the collection's are added one by one
    // afterwards.
    const auto features = Query<IEditableFeatureClass>(layer ? layer->FeatureClass() : nullptr);
    if (!features) return nullptr;
    for (const auto& field : fields->Items()) {
        // The class has its own object identifier, so the collection's is left out.
        if (field->Type() != FieldType::ObjectID) features->AddField(field);
    }
    features->AddField(CreateField(kTransparencyField, FieldType::Double));
    return layer->FeatureClass();
}

}  // namespace mapweave

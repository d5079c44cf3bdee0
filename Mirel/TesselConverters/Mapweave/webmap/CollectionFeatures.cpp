/*
 * Stores the features of a collection in one edit session and gathers in the context the symbols
 * that the renderer lacks. WriteFeatureCollectionFeatures creates a row for each source and passes
 * it to WriteTextFeature or WriteFeature, depending on the kind of row that the class made.
 * WriteFeature sets shape, symbol value and attributes before the transparencies, because these
 * may depend on the symbol that the renderer picks for the filled row. The context is shared by
 * the whole run: override symbols, rows with own symbols and the number or text choice build up
 * from feature to feature.
 */
#include <algorithm>

#include "com/Persistence.h"
#include "com/ScopedValue.h"
#include "model/older/editing.h"
#include "model/older/elements.h"
#include "model/older/features.h"
#include "model/runtime/Graph.h"
#include "platform/geometry/Objects.h"
#include "platform/webmap/DataForms.h"
#include "platform/webmap/SymbolForms.h"
#include "strings/webmaps.h"
#include "webmap/FeatureCollectionContext.h"
#include "webmap/JSONDeserializerWebMap.h"

// Writes the features of a collection's layer, and ties each to the renderer by the value of its symbol
// field.
namespace mapweave {
namespace {

using namespace JSONGeodatabaseNames;

constexpr int32_t kOpaque = 255;

// Alphas run from 0 for clear to 255 for opaque. Polygons use fill and outline, other shapes the
// general one; what is not set stays opaque and is therefore not written.
struct Alphas {
    int32_t general = kOpaque;
    int32_t fill = kOpaque;
    int32_t outline = kOpaque;
};

// The fourth number of a JSON colour. A missing one counts as opaque, and others are brought into
// range: 300 becomes 255 and -5 becomes 0.
int32_t AlphaOf(IJSONArray* color) {
    return std::clamp(json::LongAt(color, 3).value_or(kOpaque), 0, kOpaque);
}

// In spite of its name, Transparency() is an alpha here, with 255 for opaque.
int32_t AlphaOf(IColor* color) {
    return color ? color->Transparency() : kOpaque;
}

Alphas AlphasOfOwnSymbol(IJSONObject* symbol, olvanGeometryType type) {
    Alphas alphas{.outline = AlphaOf(GetJSONArrayByPath(symbol, u"outline.color"))};
    // The colour of a picture marker is not used, so its general alpha stays opaque. For other
    // symbols the type of the shape chooses which member is assigned.
    if (!EqualsNoCase(json::TextOf(symbol, u"type"), webforms::kPictureMarkerType))
        (type == olvanGeometryType::Polygon ? alphas.fill : alphas.general) =
            AlphaOf(json::ArrayOf(symbol, u"color"));
    return alphas;
}

// Asks the renderer for the feature's symbol, so the values it draws by must be written first. A
// simple renderer that gives none is asked for its one symbol. Symbols that are neither fills nor
// lines, such as markers, count as opaque.
Alphas AlphasOfRenderer(IFeatureRenderer* renderer, IFeature* feature) {
    auto symbol = renderer->GetSymbolOfFeature(feature);
    if (const auto simple = symbol ? nullptr : Query<ISimpleRenderer>(renderer)) symbol = simple->Symbol();
    if (const auto fill = Query<IFillSymbol>(symbol)) {
        const auto outline = fill->Outline();
        return {.fill = AlphaOf(fill->Color()), .outline = outline ? AlphaOf(outline->Color()) : kOpaque};
    }
    const auto line = Query<ILineSymbol>(symbol);
    return {.general = line ? AlphaOf(line->Color()) : kOpaque};
}

// In per cent, and only into the fields that a class of this kind has.
HRESULT WriteTransparencies(const Alphas& alphas, FeatureCollectionContext& context,
                            IEditableFeature* feature) {
    for (const auto& [field, alpha] :
         {std::pair(kTransparencyField, alphas.general), std::pair(kFillTransparencyField, alphas.fill),
          std::pair(kOutlineTransparencyField, alphas.outline)}) {
        // An opaque alpha is treated like a missing field: nothing is written, and hasTransparency
        // is not set for it.
        const int32_t index = alpha == kOpaque ? -1 : feature->FeatureClass()->FindField(field);
        if (index < 0) continue;
        context.hasTransparency = true;
        // An alpha of 51 is 20 per cent opaque and is written as 80.
        RETURN_IF_FAILED(feature->SetValue(index, Variant(100 - alpha * 100.0 / kOpaque)));
    }
    return S_OK;
}

// Gives `value` what the renderer draws the symbol for; false when it has no such symbol.
bool TakeRendererValue(IFeatureRenderer* renderer, ISymbol* symbol, Variant& value) {
    const auto unique = Query<IUniqueValueRenderer>(renderer);
    if (!unique) return false;
    if (AreEqualObjects(unique->DefaultSymbol(), symbol)) {
        // The default symbol is for values without a class, so the feature's own value is emptied
        // to make the renderer fall back on it.
        value = Variant();
        return true;
    }
    for (const auto& group : Query<IRendererLegend>(renderer)->LegendGroups()) {
        for (const auto& member : group->Classes()) {
            const auto legendClass = Query<IUniqueValueLegendClass>(member);
            if (!legendClass || !AreEqualObjects(legendClass->Symbol(), symbol)) continue;
            // The class value is brought to the type that the feature came with: if that was a
            // VT_I4, a class value of "3" becomes the number 3. A feature without a value takes
            // the class value as it is. For a class of several values the first one serves.
            const VARTYPE type = value.vt;
            value = legendClass->Value(0);
            if (type != VT_EMPTY) value.ChangeType(type);
            return true;
        }
    }
    return false;
}

// Returns the place of an equal symbol, or adds this one at the end. The hash spares most of the
// full comparisons, but the comparison still decides, since different symbols can share a hash.
// Equal symbols share one entry, which keeps the title of the first.
size_t FindOrAddOverride(std::vector<OverrideSymbol>& overrides, ISymbol* symbol, TextView title) {
    const size_t hash = model::HashGraph(symbol);
    const size_t index =
        std::ranges::find_if(overrides,
                             [&](const OverrideSymbol& known) {
                                 return known.hash == hash && AreEqualObjects(known.symbol, symbol);
                             }) -
        overrides.begin();
    if (index == overrides.size()) overrides.push_back({symbol, String(title), hash});
    return index;
}

void TakeOverrideValue(size_t index, FeatureCollectionContext& context, Variant& value) {
    // Values of other types are left alone, so such a feature keeps the value it came with.
    if (value.vt != VT_EMPTY && value.vt != VT_I4 && value.vt != VT_BSTR) return;
    // A value that the feature brought shows whether the symbol field holds numbers. The context
    // remembers it for later features that bring none.
    if (!value.IsEmpty()) context.numericSymbolValues = value.vt == VT_I4;
    // For index 2, three numbers are asked for and the last is taken. This needs OverrideNumbers
    // to begin with the same numbers whatever the count, or two features sharing an override could
    // differ.
    value = context.numericSymbolValues ? Variant(OverrideNumbers(context.renderer, index + 1).back())
                                        : Variant(OverrideText(index));
}

// The attribute as the field takes it. Also notes a feature that is not to be seen.
Variant ReadAttribute(IJSONObject* attributes, TextView name, IField* field,
                      FeatureCollectionContext& context) {
    // Dates are converted for date fields alone; one that cannot be read falls back to the plain
    // value below.
    const auto date = field->Type() == FieldType::Date ? json::DateOf(attributes, name) : std::nullopt;
    const Variant value = date ? Variant::Real(VT_DATE, *date) : json::ValueOf(attributes, name);
    // A value that is no number counts as visible. One hidden feature is enough to clear the flag,
    // and nothing here sets it again.
    if (EqualsNoCase(name, kVisibleField) && value.AsLong().value_or(1) != 1) context.allVisible = false;
    return value;
}

HRESULT WriteAttributes(IJSONObject* attributes, FeatureCollectionContext& context,
                        IEditableFeature* feature) {
    const auto features = feature->FeatureClass();
    const auto fields = features->Fields();
    for (const auto& [name, given] : json::MembersOf(attributes)) {
        // WriteSymbolValue has already filled this field, perhaps with an override value that the
        // plain attribute would undo.
        if (EqualsNoCase(name, context.symbolField)) continue;
        int32_t index = features->FindField(name);
        // An attribute may share its name with the geometry field and must not land there, so the
        // name that validation gave it is tried instead.
        if (index < 0 || fields->Item(index)->Type() == FieldType::Geometry)
            index = features->FindField(FindRenamedField(context.fieldRenames, name));
        const auto field = fields->Item(index);
        if (IsSkippedField(field, features->ShapeFieldName())) continue;

        Variant value = ReadAttribute(attributes, name, field, context);
        // A field of length 2000 keeps the first 2000 characters of a longer text. A length of 0
        // is taken as no limit.
        if (const auto text = value.AsText(); text && field->Type() == FieldType::Text && field->Length() > 0)
            value = text->substr(0, field->Length());
        RETURN_IF_FAILED(feature->SetValue(index, value));
    }
    return S_OK;
}

}  // namespace

HRESULT JSONDeserializerWebMap::WriteFeatureCollectionFeatures(IJSONObject* json, IFeatureClass* features,
                                                               FeatureCollectionContext& context) {
    const auto dataset = Query<IDataset>(features);
    const auto editing = Query<IWorkspaceEdit>(dataset ? dataset->Workspace() : nullptr);
    const auto target = Query<IEditableFeatureClass>(features);
    // Tested before editing starts, so this exit leaves no session open.
    if (!editing || !target) return E_POINTER;
    const auto featureSet = json::ObjectOf(json, u"featureSet");
    const String typeText = json::TextOf(featureSet, gGeometryTypeName);
    // The set's own geometry type takes precedence over the one found for the collection.
    const auto type =
        typeText.empty() ? CollectionGeometryType(json) : JSONDeserializerGdbImpl::ToGeometryType(typeText);

    const auto writeOne = [&](IJSONObject* source) {
        Ref<IFeature> feature;
        RETURN_IF_FAILED(source ? target->CreateFeature(feature.Put()) : E_POINTER);
        // The kind of row that the class created decides, not the JSON: rows of an annotation
        // class need a text element.
        const HRESULT written = Answers<IAnnotationFeature>(feature)
                                    ? WriteTextFeature(source, context, feature)
                                    : WriteFeature(source, type, context, feature);
        // Stored after the writer has succeeded, so a half-filled row is not saved.
        if (SUCCEEDED(written)) return Query<IEditableFeature>(feature)->Store();
        // The next feature takes the number of the one that was not stored.
        context.ownSymbolObjectIds.erase(feature->ObjectID());
        return written;
    };

    RETURN_IF_FAILED(editing->StartEditing());
    // The result is kept and not returned at once, so that StopEditing below also runs after a
    // failure.
    const HRESULT written = Guarded([&] {
        RETURN_IF_FAILED(editing->StartEditOperation());
        // Set up once the operation has started, and run at the end of this block, so the
        // operation closes before the session does.
        const OnExit endOperation([&] { editing->StopEditOperation(); });
        // A feature that cannot be written is left out; the ones after it do not depend on it.
        HRESULT first = S_OK;
        for (const auto& source : json::ObjectsOf(json::ArrayOf(featureSet, gFeaturesName))) {
            // The first failure is kept for the caller, while the features that could be written
            // are still stored.
            if (const HRESULT one = writeOne(source); FAILED(one) && SUCCEEDED(first)) first = one;
        }
        return first;
    });
    const HRESULT saved = editing->StopEditing();
    // A failure to write is reported ahead of a failure to save.
    return FAILED(written) ? written : saved;
}

HRESULT JSONDeserializerWebMap::WriteFeature(IJSONObject* json, olvanGeometryType type,
                                             FeatureCollectionContext& context, IFeature* feature) {
    Ref<IGeometry> shape;
    RETURN_IF_FAILED(
        m_geometryJSONConverter->ReadGeometry(json::ObjectOf(json, gGeometryName), type, shape.Put()));
    // An envelope cannot be stored as a feature's shape, so it becomes a rectangle with the same
    // corners.
    if (const auto envelope = Query<IEnvelope>(shape))
        shape = geometry::MakeRectangle(envelope->Coords(), envelope->SpatialReference());
    if (!shape) return E_FAIL;
    // Done before the shape is set, so that the row gets the simplified geometry.
    if (const auto operations = Query<IGeometryOperations>(shape)) operations->Simplify();
    feature->SetShape(shape);

    const auto values = Query<IEditableFeature>(feature);
    const auto attributes = json::ObjectOf(json, gAttributesName);
    // Comes before the transparencies for two reasons: it notes whether the feature has a symbol
    // of its own, and it writes the value that the renderer looks up.
    RETURN_IF_FAILED(WriteSymbolValue(json, context, values));
    // The renderer knows the field by its name in the class, while the JSON may still use the
    // given one, so the name is traced back for reading.
    if (const auto breaks = Query<IClassBreaksRenderer>(context.renderer)) {
        const String field = breaks->Field();
        RETURN_IF_FAILED(SetFeatureValueByName(
            values, field, json::ValueOf(attributes, FindGivenField(context.fieldRenames, field))));
    }
    RETURN_IF_FAILED(WriteAttributes(attributes, context, values));

    const bool ownSymbol = context.ownSymbolObjectIds.contains(feature->ObjectID());
    // An own symbol is read from the JSON, even when the renderer has an equal one. For other
    // features the renderer is asked, now that the attributes are in place.
    return WriteTransparencies(ownSymbol
                                   ? AlphasOfOwnSymbol(json::ObjectOf(json, u"symbol"), shape->GeometryType())
                                   : AlphasOfRenderer(context.renderer, feature),
                               context, values);
}

// A feature whose symbol cannot be read is drawn by the renderer.
HRESULT JSONDeserializerWebMap::WriteSymbolValue(IJSONObject* json, FeatureCollectionContext& context,
                                                 IEditableFeature* feature) {
    const auto attributes = json::ObjectOf(json, gAttributesName);
    Variant value = json::ValueOf(attributes, context.symbolField);
    // A null counts as no value; as VT_NULL it would make TakeOverrideValue return without
    // assigning one.
    if (value.vt == VT_NULL) value = Variant();

    Ref<ISymbol> symbol;
    ToISymbol(json::ObjectOf(json, u"symbol"), symbol.Put());
    if (symbol) {
        // Noted before the value is chosen, so it holds for symbols that the renderer knows as
        // well as for overrides.
        context.ownSymbolObjectIds.insert(Query<IFeature>(feature)->ObjectID());
        // A value that the renderer already has is preferred, and an override is added for symbols
        // it does not know.
        if (!TakeRendererValue(context.renderer, symbol, value)) {
            TakeOverrideValue(
                FindOrAddOverride(context.overrideSymbols, symbol, json::TextOf(attributes, u"TITLE")),
                context, value);
        }
    }
    // The context keeps the field's given name, but the class may hold it under a validated one.
    return SetFeatureValueByName(feature, FindRenamedField(context.fieldRenames, context.symbolField), value);
}

HRESULT JSONDeserializerWebMap::WriteTextFeature(IJSONObject* json, FeatureCollectionContext& context,
                                                 IFeature* feature) {
    const auto values = Query<IEditableFeature>(feature);
    const auto features = values->FeatureClass();
    const auto attributes = json::ObjectOf(json, gAttributesName);
    // Stays -1 when there is no usable TYPEID, and the shared symbol is then not set.
    int32_t symbolID = -1;
    String text;
    for (const auto& [name, value] : json::MembersOf(attributes)) {
        // The row has its own object identifier, so the one from the JSON is not copied.
        if (EqualsNoCase(name, u"OBJECTID")) continue;
        if (EqualsNoCase(name, u"TYPEID")) symbolID = value.AsLong().value_or(symbolID);
        const bool isText = EqualsNoCase(name, u"TEXT");
        if (isText) text = value.AsText().value_or(u"");
        // The class keeps the text under another name than the attribute. An attribute without a
        // field brings a warning and does not fail the feature.
        if (const int32_t index = features->FindField(isText ? u"TextString" : name); index < 0) {
            Warn(strings::FieldNotInSchema, name);
        } else {
            values->SetValue(index,
                             ReadAttribute(attributes, name, features->Fields()->Item(index), context));
        }
    }

    const auto element = Create<TextElement>();
    if (!element) return E_FAIL;
    const String shown = GetJSONStringByPath(json, u"symbol.text");
    // The text inside the symbol wins; the TEXT attribute serves when that is empty.
    element->SetText(shown.empty() ? text : shown);
    Ref<IGeometry> place;
    RETURN_IF_FAILED(m_geometryJSONConverter->ReadGeometry(json::ObjectOf(json, gGeometryName),
                                                           olvanGeometryType::Point, place.Put()));
    RETURN_IF_FAILED(Query<IElement>(element)->SetGeometry(place));

    // A feature's own symbol goes straight into the element. Otherwise the element refers to a
    // shared symbol by its ID, and the renderer supplies that symbol from the attributes written
    // above.
    if (const auto own = json::ObjectOf(json, u"symbol")) {
        Ref<ISymbol> symbol;
        ToISymbol(own, symbol.Put());
        element->SetSymbol(Query<ITextSymbol>(symbol));
    } else if (const auto shared = Query<ISymbolIDElement>(element); shared && symbolID >= 0) {
        shared->SetSymbolID(symbolID);
        shared->SetSharedSymbol(context.renderer->GetSymbolOfFeature(feature));
    }
    return Query<IAnnotationFeature>(feature)->SetAnnotation(Query<IElement>(element));
}

HRESULT JSONDeserializerWebMap::SetFeatureValueByName(IEditableFeature* feature, TextView name,
                                                      const VARIANT& value) {
    // For a missing field the result of the warning is returned, so that result decides whether a
    // caller using RETURN_IF_FAILED goes on.
    const int32_t index = feature->FeatureClass()->FindField(name);
    return index < 0 ? Warn(strings::FieldNotInSchema, name) : feature->SetValue(index, value);
}

}  // namespace mapweave

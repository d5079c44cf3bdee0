/*
 * Turns renderer JSON into renderer objects and renames the fields of existing renderers. The
 * JSON's `type` picks a reader from a table, and the reader gives either a finished renderer or
 * null. ToIFeatureRendererEx turns null into an error message, and otherwise strips the quotes
 * from the field names. FixServiceLayerRendererFields runs the same renaming pass with another
 * callback, which looks the names up in a feature class.
 */
#include "model/older/data.h"
#include "model/older/editing.h"
#include "model/older/renderers.h"
#include "platform/json/Members.h"
#include "platform/webmap/DataForms.h"
#include "platform/webmap/Deserializer.h"
#include "platform/webmap/RendererFields.h"
#include "platform/webmap/SymbolForms.h"

// Each reader gives null when a symbol, a field or a bound is missing or cannot be read.
namespace webforms {
namespace {

// The symbol is set even when it is null and then read back from the class, so false means that
// there was no readable symbol. A missing or empty label leaves the label of the class as it was.
bool ReadClass(IJSONObject* json, IRendererLegendClass* legendClass) {
    legendClass->SetSymbol(ReadSymbol(json::ObjectOf(json, u"symbol")));
    if (const String label = json::TextOf(json, u"label"); !label.empty()) legendClass->SetLabel(label);
    return legendClass->Symbol() != nullptr;
}

Ref<IUnknown> ReadSimple(IJSONObject* json) {
    const auto renderer = Create<SimpleRenderer, IRendererLegendClass>();
    return ReadClass(json, renderer) ? renderer : nullptr;
}

Ref<IUnknown> ReadUniqueValues(IJSONObject* json) {
    const auto renderer = Create<UniqueValueRenderer>();
    // An absent field leaves no gap: with only field1 and field3 in the JSON, the renderer gets
    // two field names.
    for (const TextView member : {u"field1", u"field2", u"field3"}) {
        if (const String field = json::TextOf(json, member); !field.empty()) renderer->AddFieldName(field);
    }
    // The default symbol is optional: when it cannot be read, the renderer goes on without it,
    // whereas an unreadable symbol of a value below fails the whole renderer.
    if (const auto symbol = ReadSymbol(json::ObjectOf(json, u"defaultSymbol"))) {
        renderer->SetDefaultSymbol(symbol);
        renderer->SetDefaultLabel(json::TextOf(json, u"defaultLabel"));
        renderer->SetUseDefaultSymbol(true);
    }
    for (const auto& info : json::ObjectsOf(json::ArrayOf(json, u"uniqueValueInfos"))) {
        const auto value = json::ValueOf(info, u"value").ToText();
        if (!info || !value) return nullptr;
        // AddValue has to come first, because it makes the legend class that ReadClass then fills.
        // The new class is the last one of group 0, hence ClassCount() - 1.
        renderer->AddValue(*value, u"", nullptr);
        const auto group = Query<IRendererLegend>(renderer)->LegendGroup(0);
        if (!ReadClass(info, group->Class(group->ClassCount() - 1))) return nullptr;
    }
    return renderer->FieldNameCount() > 0 ? renderer : nullptr;
}

Ref<IUnknown> ReadClassBreaks(IJSONObject* json) {
    const auto renderer = Create<ClassBreaksRenderer>();
    renderer->SetField(json::TextOf(json, u"field"));
    for (const auto& info : json::ObjectsOf(json::ArrayOf(json, u"classBreakInfos"))) {
        const auto bound = json::DoubleOf(info, u"upTo");
        const auto legendClass = Create<RendererLegendClass>();
        // The bound and the class are both complete before either is added, so breaks and legend
        // classes stay paired by position.
        if (!bound || !ReadClass(info, legendClass)) return nullptr;
        renderer->AddBreak(*bound);
        Query<IRendererLegendGroup>(renderer)->AddClass(legendClass);
    }
    return renderer->Field().empty() ? nullptr : renderer;
}

constexpr Word<Ref<IUnknown> (*)(IJSONObject*)> kRendererReaders[] = {
    {u"simple", ReadSimple}, {u"uniqueValue", ReadUniqueValues}, {u"classBreaks", ReadClassBreaks}};

}  // namespace

// Renderers of other kinds, such as a simple one, have no field to rename here and stay as they
// are.
void ReplaceRendererFields(IFeatureRenderer* renderer, const std::function<String(const String&)>& replace) {
    if (const auto unique = Query<IUniqueValueRenderer>(renderer)) {
        for (int32_t i = 0; i < unique->FieldNameCount(); ++i)
            unique->SetFieldName(i, replace(unique->FieldName(i)));
    } else if (const auto breaks = Query<IClassBreaksRenderer>(renderer)) {
        breaks->SetField(replace(breaks->Field()));
    }
}

std::vector<String> RendererFieldsOf(IFeatureRenderer* renderer) {
    if (const auto unique = Query<IUniqueValueRenderer>(renderer)) return unique->FieldNames();
    if (const auto breaks = Query<IClassBreaksRenderer>(renderer)) return {breaks->Field()};
    return {};
}

}  // namespace webforms

HRESULT JSONDeserializerCarto::ToIFeatureRenderer(IJSONObject* json, IFeatureRenderer** renderer) {
    return ToIFeatureRendererEx(json, nullptr, renderer);
}

HRESULT JSONDeserializerCarto::ToIFeatureRendererEx(IJSONObject* json, ISQLSyntax* syntax,
                                                    IFeatureRenderer** renderer) {
    const auto read = FindWord(webforms::kRendererReaders, json::TextOf(json, u"type"));
    // An unknown type and a reader that gave up both arrive here as null, which is told from
    // success by the test of `*renderer` and not by the HRESULT.
    RETURN_IF_FAILED(HandOut(Query<IFeatureRenderer>(read ? (*read)(json) : nullptr), renderer));
    if (!*renderer)
        return AddError(u"A renderer has no known 'type', or lacks a field, a value or a symbol.", false);

    const String quote = syntax ? syntax->IdentifierQuote() : String();
    // With a double quote as the syntax's quote, "NAME" in quotes becomes plain NAME, and a name
    // that came without quotes stays the same.
    webforms::ReplaceRendererFields(*renderer, [&](const String& name) { return String(Trim(name, quote)); });
    return S_OK;
}

HRESULT JSONDeserializerCarto::FixServiceLayerRendererFields(IFeatureClass* features,
                                                             IFeatureRenderer* renderer) {
    if (!features) return E_POINTER;
    HRESULT result = S_OK;
    // An unknown name is kept and the pass goes on. With fields A and X, of which the class has
    // only A, A gets the spelling of the class, X stays, and the result is E_INVALIDARG, so the
    // renderer may have changed even on failure.
    webforms::ReplaceRendererFields(renderer, [&](const String& name) {
        const String known = GdbCoreUtil::FieldNameIn(features, name);
        if (known.empty()) result = E_INVALIDARG;
        return known.empty() ? name : known;
    });
    return result;
}


/*
 * Picks the symbol for a feature by the kind of renderer and prepares a query filter with the
 * fields the renderer needs. PrepareFilter names the fields to fetch; GetSymbolOfFeature then
 * reads their values from the feature and looks for the matching class.
 */
#include "model/older/data.h"
#include "model/older/editing.h"
#include "model/older/features.h"
#include "model/older/renderers.stored.h"
#include "model/older/symbols.h"
#include "model/runtime/Behaviour.h"
#include "platform/webmap/RendererFields.h"

// Which symbol a simple, unique-value or class-breaks renderer draws a feature with.
namespace host {
namespace {

Variant ValueOf(IEditableFeature* feature, TextView field) {
    const auto features = feature->FeatureClass();
    return features ? feature->GetValue(features->FindField(field)) : Variant();
}

Ref<ISymbol> SymbolByValue(IUniqueValueRenderer* renderer, IEditableFeature* feature) {
    std::vector<String> values;
    for (const String& field : renderer->FieldNames())
        values.push_back(ValueOf(feature, field).ToText().value_or(u""));
    if (const auto found = renderer->GetClassOfValue(Join(values, renderer->FieldDelimiter())))
        return found->Symbol();
    return renderer->UseDefaultSymbol() ? renderer->DefaultSymbol() : nullptr;
}

Ref<ISymbol> SymbolByBreak(IClassBreaksRenderer* renderer, IEditableFeature* feature) {
    const auto value = ValueOf(feature, renderer->Field()).ToDouble();
    for (int32_t i = 0; value && i < renderer->BreakCount(); ++i) {
        // Breaks are inclusive upper bounds and the first that fits wins, so they must ascend.
        // With breaks 10 and 20, a value of 10 takes symbol 0, 10.5 takes symbol 1, and 25 takes
        // none.
        if (*value <= renderer->Break(i)) return renderer->GetBreakSymbol(i);
    }
    return nullptr;
}

class FeatureDrawing : public model::Stored<IFeatureRenderer> {
    HRESULT PrepareFilter(IFeatureClass* features, IQueryFilter* filter) override {
        if (!features || !filter) return E_POINTER;
        for (const String& field : webforms::RendererFieldsOf(this))
            RETURN_IF_FAILED(features->FindField(field) < 0 ? E_INVALIDARG : filter->AddFieldName(field));
        return S_OK;
    }

    HRESULT GetSymbolOfFeature(IFeature* feature, ISymbol** out) override {
        const auto values = Query<IEditableFeature>(feature);
        if (!values) return E_INVALIDARG;
        if (ISimpleRenderer* simple = As<ISimpleRenderer>()) return simple->get_Symbol(out);
        if (auto* unique = As<IUniqueValueRenderer>()) return HandOut(SymbolByValue(unique, values), out);
        if (auto* breaks = As<IClassBreaksRenderer>()) return HandOut(SymbolByBreak(breaks, values), out);
        // Reached by a renderer that is none of the three kinds above.
        return E_NOTIMPL;
    }
};

const model::Behaviour<FeatureDrawing> kFeatureDrawing;

}  // namespace
}  // namespace host

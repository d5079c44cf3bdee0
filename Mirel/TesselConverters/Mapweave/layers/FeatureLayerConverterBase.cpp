/*
 * Provides the conversion steps shared by layers with a feature renderer: symbols, label classes,
 * pop-ups, link field, time and page definition. Symbols go through one cached converter, which is
 * replaced when it declines a symbol and dropped by Reset. Label classes use the same route for
 * their text symbols and report each class that is dropped. The pop-up, link, time and page steps
 * are static and depend only on the objects passed to them.
 */
#include "layers/FeatureLayerConverterBase.h"

#include "com/Creation.h"
#include "com/Format.h"
#include "framework/Resources.h"
#include "layers/LabelClasses.h"
#include "model/cim/layer_parts.h"
#include "model/cim/layers.h"
#include "model/cim/renderers.h"
#include "model/cim/symbols.h"
#include "model/core/basics.h"
#include "model/older/feature_layers.h"
#include "model/older/symbols.h"
#include "model/older/time.h"
#include "platform/mapping/Layers.h"
#include "strings/results.h"

namespace mapweave {

HRESULT CFeatureLayerConverterBase::Reset() {
    m_symbolConverter = nullptr;
    return CLayerConverterBase::Reset();
}

// The cached converter is asked again for each symbol, because one that suited the last symbol may
// decline the next. When no converter is found the cache becomes null, this call gives null, and
// the next symbol starts a new search. A result that is not a symbol reference also ends as null.
Ref<ICIMSymbolReference> CFeatureLayerConverterBase::ConvertSymbol(IUnknown* symbol, bool collectLevels) {
    if (!symbol || !m_manager) return nullptr;
    if (!m_symbolConverter ||
        !m_symbolConverter->CanConvert(m_manager, symbol, m_target, m_conversionName, m_conversionCode)) {
        m_symbolConverter = FindConverterFor(symbol);
    }
    return Query<ICIMSymbolReference>(ConvertInLayer(symbol, collectLevels));
}

Ref<IUnknown> CFeatureLayerConverterBase::ConvertInLayer(IUnknown* source, bool collectLevels) {
    if (!m_symbolConverter) return nullptr;
    // Written on each call, with false too; otherwise a symbol that should not collect levels
    // would inherit the setting of the symbol before it.
    if (m_layerContext) m_layerContext->PutAuxiliarySwitch(collectLevels);

    // A failure may still leave a placeholder, which is taken.
    Ref<IUnknown> result;
    ConvertSymbolWith(m_symbolConverter, source, m_conversionName, result);
    return result;
}

HRESULT CFeatureLayerConverterBase::ConvertLabelClasses(ILabelClassCollection* source,
                                                        ICIMLabelClassArray* target,
                                                        olvanGeometryType shape) {
    // Label text is converted without collecting levels, so it adds none to the layer context. If
    // the symbol does not convert, SetTextSymbol is not called and the label class itself is still
    // kept by this callback.
    const auto convertSymbol = [&](ILabelClass* labelClass, ICIMLabelClass* converted) {
        const auto engine = Query<ILabelEngineProperties>(labelClass);
        const auto symbol = engine ? ConvertSymbol(engine->TextSymbol(), false) : nullptr;
        if (symbol) converted->SetTextSymbol(symbol);
    };
    const auto dropped = [&](ILabelClass* labelClass, int32_t place) {
        ReportDroppedLabelClass(ResultCode::LabelClassDropped, labelClass, place);
    };
    return AppendLabelClasses(source, target, {convertSymbol, shape, dropped});
}

void CFeatureLayerConverterBase::ReportLabelClassesWithoutRenderer(ILabelClassCollection* source) {
    if (!source) return;
    const auto classes = source->Items();
    // Null entries are skipped but still counted, so the place is the position in the source list.
    // For the items A, null, B, the class B has place 2.
    for (int32_t place = 0; place < std::ssize(classes); ++place) {
        if (classes[place]) ReportDroppedLabelClass(ResultCode::LabelClassWithoutRenderer, classes[place], place);
    }
}

void CFeatureLayerConverterBase::ReportDroppedLabelClass(ResultCode code, ILabelClass* labelClass,
                                                         int32_t place) {
    // Places count from 0 and the text is given place + 1, so an unnamed class at place 2 is
    // reported with the number 3.
    const String name = labelClass->Name().empty() ? Format(LoadText(strings::ResultUnlabelledClass), place + 1)
                                                   : u'"' + labelClass->Name() + u'"';
    AddPrepareResult(code, nullptr, OwnLayer(), labelClass, nullptr, nullptr, Variant(name));
}

// A null array gives null, while an empty one gives an empty list, so the two stay distinguishable
// in the definition.
Ref<ICIMIntegerList> CFeatureLayerConverterBase::CreateCIMIntegerList(ILongArray* integers) {
    const auto list = integers ? Create<CIMIntegerList>() : nullptr;
    if (!list) return nullptr;
    for (const int32_t integer : integers->Items()) list->Add(integer);
    return list;
}

Ref<ICIMHTMLPopupInfo> CFeatureLayerConverterBase::ConvertHTMLPopupInfo(IHTMLPopupInfo* popup) {
    const auto result = popup ? Create<CIMHTMLPopupInfo>() : nullptr;
    if (!result) return nullptr;
    result->SetFlag11(popup->PopupFlag7());
    result->SetField(popup->PopupField());
    result->SetText5(popup->PopupText11());
    result->SetText7(popup->PopupText13());
    result->SetFlag13(popup->PopupFlag17());

    const PopupKind kind = popup->PopupKind();
    // Kinds other than Page and StyleSheet, unknown values included, become Table. The style sheet
    // goes along only for its own kind; a sheet left over in a Page pop-up is replaced by empty
    // text.
    result->SetKind(kind == PopupKind::Page || kind == PopupKind::StyleSheet ? kind : PopupKind::Table);
    result->SetStyleSheet(kind == PopupKind::StyleSheet ? popup->PopupStyleSheet() : u"");
    return result;
}

// The enabled state is written in both cases, the contents only for an enabled pop-up. A layer
// without pop-up support or with the pop-up turned off counts as success. A failure matters to
// ConvertFeatureTable, which then stops.
HRESULT CFeatureLayerConverterBase::ConvertPopup(IUnknown* layer, ICIMFeatureLayerDefinition* definition) {
    const auto popup = Query<IHTMLPopupInfo>(layer);
    if (!popup) return S_OK;
    definition->SetPopupEnabled(popup->PopupEnabled());
    if (!popup->PopupEnabled()) return S_OK;
    const auto cimPopup = ConvertHTMLPopupInfo(popup);
    return cimPopup ? definition->SetPopup(cimPopup) : E_FAIL;
}

void CFeatureLayerConverterBase::ConvertLinkField(IUnknown* layer, ICIMFeatureLayerDefinition* definition) {
    const auto field = Query<ILayerLinkField>(layer);
    if (field && field->LinkKind() == LinkKind::Address) definition->SetLinkField(field->LinkField());
}

HRESULT CFeatureLayerConverterBase::ConvertTimeDefinitions(IUnknown* layer, IUnknown* definition) {
    return Mirel::InitTimeDefinitions(Query<ITimeData>(layer), definition);
}

void CFeatureLayerConverterBase::ConvertPageDefinition(IUnknown* layer, IUnknown* definition) {
    const auto filter = Query<ILayerPageDefinition>(layer);
    const auto cimLayer = Query<ICIMFeatureLayerDefinition>(definition);
    if (!filter || !cimLayer || !filter->PageFilterEnabled()) return;
    const auto page = Create<CIMPageDefinition>();
    if (!page) return;
    page->SetFieldName(filter->PageField());
    // Only the exact operator "=" means that features of the page are shown. Anything else is
    // taken as exclusion: a filter with the operator "<>" gives SetExclude(true).
    page->SetExclude(filter->PageOperator() != u"=");
    cimLayer->SetPageDefinition(page);
}

}  // namespace mapweave

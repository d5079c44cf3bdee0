#include "layers/FeatureLayerConverterBase.h"

#include "com/Creation.h"
#include "model/cim/layer_parts.h"
#include "model/cim/layers.h"
#include "model/older/feature_layers.h"
#include "model/older/time.h"
#include "platform/mapping/Layers.h"

namespace mapweave {

Ref<ICIMHTMLPopupInfo> CFeatureLayerConverterBase::ConvertHTMLPopupInfo(IHTMLPopupInfo* popup) {
    const auto result = popup ? Create<CIMHTMLPopupInfo>() : nullptr;
    if (!result) return nullptr;
    result->SetFlag11(popup->PopupFlag7());
    result->SetField(popup->PopupField());
    result->SetText5(popup->PopupText11());
    result->SetText7(popup->PopupText13());
    result->SetFlag13(popup->PopupFlag17());

    const PopupKind kind = popup->PopupKind();
    result->SetKind(kind == PopupKind::Page || kind == PopupKind::StyleSheet ? kind : PopupKind::Table);
    result->SetStyleSheet(kind == PopupKind::StyleSheet ? popup->PopupStyleSheet() : u"");
    return result;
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
    page->SetExclude(filter->PageOperator() != u"=");
    cimLayer->SetPageDefinition(page);
}

}  // namespace mapweave

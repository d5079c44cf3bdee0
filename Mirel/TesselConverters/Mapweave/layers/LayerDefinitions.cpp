/*
 * Fills the general part of a CIM layer definition in three nested steps: the description step
 * copies texts, scales and 3D properties, the basics step adds the service layer identifier, and
 * the fill step adds fixed drawing values. Each wider step runs the narrower one first and stops
 * when that fails. No state is kept between them; only the source map of the context decides about
 * the identifier.
 */
#include "layers/LayerConverterBase.h"
#include "model/cim/layers.h"
#include "model/core/basics.h"
#include "model/older/maps.h"
#include "platform/mapping/Layers.h"

namespace mapweave {

HRESULT CLayerConverterBase::ConvertLayerDescription(ILayer* layer, ICIMLayerDefinition* cimLayer) {
    if (!layer || !cimLayer) return E_POINTER;
    cimLayer->SetDescription(DescriptionOf(layer));
    cimLayer->SetName(layer->Name());
    cimLayer->SetMaximumScale(layer->MaximumScale());
    cimLayer->SetMinimumScale(layer->MinimumScale());
    cimLayer->SetCredits(GetLayerCopyrightText(layer));
    // The answer is dropped on purpose of the flow here: a layer whose heights do not convert
    // still counts as described.
    Convert3DProperties(layer, cimLayer);
    return S_OK;
}

HRESULT CLayerConverterBase::ConvertLayerDefinitionBasics(IUnknown* source, IUnknown* definition) {
    const auto layer = Query<ILayer>(source);
    const auto cimLayer = Query<ICIMLayerDefinition>(definition);
    // Either query can give null. ConvertLayerDescription answers E_POINTER for that, so cimLayer
    // is used below only when both exist.
    RETURN_IF_FAILED(ConvertLayerDescription(layer, cimLayer));
    cimLayer->SetServiceLayerID(ServiceLayerIDOf(layer));
    return S_OK;
}

HRESULT CLayerConverterBase::FillLayerDefinition(IUnknown* layer, IUnknown* definition) {
    RETURN_IF_FAILED(ConvertLayerDefinitionBasics(layer, definition));
    SetDrawingDefaults(Query<ICIMLayerDefinition>(definition));
    return S_OK;
}

void CLayerConverterBase::SetDrawingDefaults(ICIMLayerDefinition* cimLayer) {
    cimLayer->SetLong41(0);
    cimLayer->SetDouble43(5.0);
}

String CLayerConverterBase::DescriptionOf(IUnknown* layer) {
    const auto info = Query<ILayerGeneralInfo>(layer);
    return info ? info->Description() : u"";
}

String CLayerConverterBase::GetLayerCopyrightText(IUnknown* layer) {
    for (const auto& extension : ExtensionHelper::FindExtensions<ILayerPropertiesExtension>(layer)) {
        // The first extension that has properties decides, even if its text is missing; later ones
        // are not asked.
        if (const auto properties = extension->Properties()) {
            return properties->GetProperty(u"CopyrightText").AsText().value_or(u"");
        }
    }
    return {};
}

int32_t CLayerConverterBase::ServiceLayerIDOf(ILayer* layer) const {
    const auto map = Query<IMapExtentSource>(GetSourceMapFromContext());
    const bool keepsIDs = map && map->UsesServiceLayerIDs();
    return keepsIDs ? ExtensionHelper::GetServiceLayerID(layer) : ExtensionHelper::kNoServiceID;
}

}  // namespace mapweave

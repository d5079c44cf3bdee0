/*
 * Converts the layers that lie inside another layer and places their definitions in the target.
 * ConvertGroupMember sifts and unwraps a member and passes it to ConvertSubLayer, which finds a
 * converter, lends it the parent's contexts and runs it. PlaceSubLayer gives a definition its URI
 * and stores it in the inherited repository.
 */
#include "com/Format.h"
#include "layers/LayerConverterBase.h"
#include "model/cim/definitions.h"
#include "model/older/layers.h"
#include "model/older/maps.h"

namespace mapweave {

HRESULT CLayerConverterBase::ConvertSubLayer(IUnknown* layer, Ref<IUnknown>& converted) {
    Ref<IObjectConverter> converter;
    // Only an abort ends the search at once; any other failure shows as a missing converter and is
    // reported as an unsupported type.
    if (m_manager && m_manager->FindConverter(layer, converter.Put()) == E_ABORT) return E_ABORT;
    if (!converter) {
        AddPrepareResult(ResultCode::LayerTypeNotSupported, nullptr, layer);
        return S_FALSE;
    }
    converter->AddContexts(m_contexts, m_layerContext);
    // Taken before the conversion, so that ReportLayerLeftOut can tell the sub-layer's own reports
    // from earlier ones.
    const int32_t reported = CountPrepareResults();
    const HRESULT status =
        converter->Convert(m_manager, layer, m_target, u"", m_conversionCode, converted.Put());
    if (!converted && status != E_ABORT) ReportLayerLeftOut(layer, status, reported);
    return status;
}

HRESULT CLayerConverterBase::ConvertGroupMember(ILayer* layer, Ref<IUnknown>& converted) {
    // These members are passed over without a prepare result, unlike the empty wrapper below.
    if (!layer || HasLayerExtension(layer) || !CheckBasemapLayer(GetSourceMapFromContext(), layer)) {
        return S_FALSE;
    }
    const auto wrapper = Query<IWrappedLayer>(layer);
    const Ref<ILayer> member = wrapper ? wrapper->WrappedLayer() : Ref(layer);
    // A wrapper of nothing is the layer left out; a report without an object would blame the group.
    if (!member) {
        AddPrepareResult(ResultCode::LayerTypeNotSupported, nullptr, layer);
        return S_FALSE;
    }
    return ConvertSubLayer(member, converted);
}

String CLayerConverterBase::EnsureURI(ICIMDefinition* definition) const {
    // A URI already present is kept. Without a repository the definition may come back with an
    // empty one.
    if (const auto target = Repository(); target && definition->URI().empty()) {
        definition->SetURI(target->MakeURI(definition, m_conversionName));
    }
    return definition->URI();
}

String CLayerConverterBase::PlaceSubLayer(ICIMDefinition* definition) {
    ApplyDocumentContextObject(definition);
    EnsureURI(definition);
    if (const auto inherited = Query<ICIMRepository>(m_layerContext->GetInheritedObject())) {
        StoreIn(inherited, definition);
    }
    return definition->URI();
}

String CLayerConverterBase::StoreIn(ICIMRepository* repository, ICIMDefinition* definition) const {
    if (!repository) return {};
    repository->StoreDefinition(definition, repository->MakeURI(definition, m_conversionName));
    return definition->URI();
}

Ref<ILayer> CLayerConverterBase::OwnLayer() const {
    // The layer of the context has precedence over the source object.
    const auto own = m_layerContext ? m_layerContext->GetLayer() : nullptr;
    return own ? own : Query<ILayer>(m_sourceObject);
}

void CLayerConverterBase::NoteEmptyLayer(ILayer* layer) {
    m_errorText = Format(u" (%s)", layer->Name());
}

}  // namespace mapweave

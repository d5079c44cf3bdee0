#include "layers/GroupLayerConverter.h"

#include "com/Creation.h"
#include "com/Format.h"
#include "model/cim/layers.h"
#include "model/core/basics.h"
#include "model/older/maps.h"
#include "platform/mapping/Layers.h"

namespace mapweave {
namespace {

constexpr CLSID kAcceptedClasses[] = {CLSID_GroupLayer, CLSID_DesktopGroupLayer};

void MarkAsBasemap(IUnknown* definition) {
    if (const auto layer = Query<ICIMLayerDefinition>(definition)) layer->SetRole(MapLayerRole::Basemap);
}

}  // namespace

HRESULT GroupLayerConverter::Accepts(const ConversionRequest& request) {
    return AcceptsClass(request.source, kAcceptedClasses);
}

HRESULT GroupLayerConverter::BuildLayer(IGroupLayer* group, Ref<ICIMDefinition>& definition) {
    definition = CreateNamedLayer(CLSID_CIMGroupLayer, group);
    if (!definition) return E_FAIL;
    ConvertLayerDefinitionBasics(group, definition);
    if (ConvertChildLayers(group, definition) == E_ABORT) return E_ABORT;
    PropagateSymbolLevels();
    return S_OK;
}

HRESULT GroupLayerConverter::ConvertChildLayers(IGroupLayer* group, ICIMDefinition* definition) {
    const auto cimGroup = Query<ICIMGroupLayer>(definition);
    const auto composite = Query<ICompositeLayer>(group);
    const auto uris = Create<CIMStringList>();
    if (!cimGroup || !composite || !uris) return E_FAIL;
    RETURN_IF_FAILED(CreateLayerContext(group));

    const auto children = composite->Layers();
    if (children.empty()) m_errorText = Format(u" (%s)", group->Name());
    const bool isBasemap = Answers<IBasemapLayer>(group);
    if (isBasemap) MarkAsBasemap(definition);

    for (const auto& child : children) {
        Ref<IUnknown> converted;
        if (ConvertChild(child, converted) == E_ABORT) return E_ABORT;
        if (!converted) continue;
        uris->Add(PlaceChild(converted));
        if (isBasemap) MarkAsBasemap(converted);
    }
    cimGroup->SetLayers(uris);
    SetSymbolLayerDrawing(definition);
    return S_OK;
}

HRESULT GroupLayerConverter::ConvertChild(Ref<ILayer> child, Ref<IUnknown>& converted) {
    if (!child || HasLayerExtension(child) || !CheckBasemapLayer(GetSourceMapFromContext(), child)) {
        return S_FALSE;
    }
    if (const auto wrapper = Query<IWrappedLayer>(child)) child = wrapper->WrappedLayer();

    const auto converter = FindConverterFor(child);
    if (!converter) {
        AddPrepareResult(ResultCode::LayerTypeNotSupported, nullptr, child);
        return S_FALSE;
    }
    converter->AddContexts(m_contexts, m_layerContext);
    return converter->Convert(m_manager, child, m_target, u"", m_conversionCode, converted.Put());
}

String GroupLayerConverter::PlaceChild(IUnknown* converted) {
    const auto target = Repository();
    ApplyDocumentContextObject(converted);
    Mirel::ImportLayerOrStandaloneTableMetadata(converted, target);

    const auto definition = Query<ICIMDefinition>(converted);
    if (!definition) return {};
    if (target && definition->URI().empty())
        definition->SetURI(target->MakeURI(definition, m_conversionName));
    if (const auto inherited = Query<ICIMRepository>(m_layerContext->GetInheritedObject())) {
        definition->SetURI(inherited->MakeURI(definition, m_conversionName));
        inherited->StoreDefinition(definition, definition->URI());
    }
    return definition->URI();
}

}  // namespace mapweave

#include "speciallayers/GlobeServerGroupLayerConverter.h"

#include "com/Creation.h"
#include "model/core/basics.h"
#include "model/older/layers.h"

namespace mapweave {
namespace {

constexpr CLSID kAcceptedClasses[] = {CLSID_GlobeServerGroupLayer};

}  // namespace

HRESULT GlobeServerGroupLayerConverter::Accepts(const ConversionRequest& request) {
    return AcceptsClass(request.source, kAcceptedClasses);
}

HRESULT GlobeServerGroupLayerConverter::FillDefinition(IGlobeServerGroupLayer* group,
                                                       ICIMDefinition* definition) {
    return ConvertLayerDescription(Query<ILayer>(group), Query<ICIMLayerDefinition>(definition));
}

HRESULT GlobeServerGroupLayerConverter::BuildLayerContent(IGlobeServerGroupLayer* group, CIMLayer* cimLayer) {
    const auto cimGroup = Query<ICIMGroupLayer>(cimLayer);
    const auto composite = Query<ICompositeLayer>(group);
    const auto uris = Create<CIMStringList>();
    if (!cimGroup || !composite || !uris) return E_FAIL;

    const auto children = composite->Layers();
    if (children.empty()) NoteEmptyLayer(Query<ILayer>(group));
    for (const auto& child : children) {
        Ref<IUnknown> converted;
        if (ConvertGroupMember(child, converted) == E_ABORT) return E_ABORT;
        const auto member = Query<ICIMDefinition>(converted);
        if (!member) continue;
        ApplyDocumentContextObject(member);
        uris->Add(member->URI());
    }
    cimGroup->SetLayers(uris);
    SetSymbolLayerDrawing(cimGroup);
    return S_OK;
}

}  // namespace mapweave

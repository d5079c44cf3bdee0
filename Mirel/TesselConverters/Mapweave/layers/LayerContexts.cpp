/*
 * Sets up the context of a layer from that of its parent and later reads from it.
 * CreateLayerContext must run first, since SetSymbolLayerDrawing and PropagateSymbolLevels fail
 * without m_layerContext. Within these methods m_layerContext belongs to the layer being
 * converted, and LayerContext() gives the parent's, which is null for a layer at the top.
 */
#include "layers/LayerConverterBase.h"
#include "model/cim/layers.h"
#include "model/core/basics.h"
#include "model/older/layers.h"

// Transparency travels down the chain of layer contexts, and the map levels of symbols travel up.
namespace mapweave {
namespace {

constexpr int32_t kNoTransparency = -1;

int32_t OwnTransparency(ILayer* layer) {
    const auto transparency = Query<ILayerTransparency>(layer);
    return transparency ? transparency->Transparency() : 0;
}

bool UsesSymbolLevels(IConverterContextLayer* context) {
    return context && context->GetUseSymbolLevels();
}

}  // namespace

HRESULT CLayerConverterBase::CreateLayerContext(ILayer* layer) {
    if (!layer) return E_INVALIDARG;
    m_layerContext = CreateConverterContextLayer();
    if (!m_layerContext) return E_FAIL;
    m_layerContext->PutLayer(layer);

    const auto parent = LayerContext();
    const auto levels = Query<ISymbolLevels>(layer);
    // Once a layer uses symbol levels, all contexts below it do too, whatever those layers say
    // themselves.
    m_layerContext->PutUseSymbolLevels((levels && levels->UseSymbolLevels()) || UsesSymbolLevels(parent));
    if (parent) m_layerContext->PutInheritedObject(parent->GetInheritedObject());

    const int32_t own = OwnTransparency(layer);
    const int32_t inherited = parent ? parent->GetTransparency() : kNoTransparency;
    int32_t groupTransparency = parent ? parent->GetGroupTransparency() : kNoTransparency;
    int32_t transparency = kNoTransparency;
    bool isOutermostTransparent = false;
    if (groupTransparency > 0) {
        // An ancestor has handed its transparency down, and no layer below it can replace that.
    } else if (HasObjectOption(layer, OptionKind::GroupTransparency)) {
        // The value goes down as group transparency, and this layer's plain transparency stays at
        // kNoTransparency.
        if (own > 0) groupTransparency = own;
        MarkObjectOption(layer, OptionKind::GroupTransparency);
    } else {
        // The outermost transparent layer wins. With a group at 40 and a child at 30, the group's
        // context gets 40 and is marked as the outermost; the child sees 40 inherited and passes
        // that on in place of its own 30.
        isOutermostTransparent = inherited <= 0 && own > 0;
        transparency = isOutermostTransparent ? own : inherited;
    }
    m_layerContext->PutParentHasTransparency(inherited > 0);
    m_layerContext->PutGroupTransparency(groupTransparency);
    m_layerContext->PutTransparency(transparency);
    m_layerContext->PutIsGroupWithTransparency(isOutermostTransparent && Answers<IGroupLayer>(layer));
    return S_OK;
}

int32_t CLayerConverterBase::GetLayerTransparency(ILayer* layer, bool useContext) const {
    if (!layer) return 0;
    // Without a context, or for a layer lacking the option, the layer's own value counts and its
    // parents have no say.
    if (!useContext || !m_layerContext || !HasObjectOption(layer, OptionKind::ContextTransparency)) {
        return OwnTransparency(layer);
    }
    const int32_t transparency = m_layerContext->GetTransparency();
    if (m_layerContext->GetIsGroupWithTransparency()) return transparency;
    // In the example of a group at 40 and a child at 30, the group answers 40 and the child 0, so
    // the transparency is given once, at the group. This also turns kNoTransparency (-1) into 0.
    return !m_layerContext->GetParentHasTransparency() && transparency > 0 ? transparency : 0;
}

HRESULT CLayerConverterBase::SetSymbolLayerDrawing(IUnknown* definition) {
    if (!definition) return E_INVALIDARG;
    if (!m_layerContext) return E_FAIL;
    // S_FALSE means that there is nothing to do, as it does in PropagateSymbolLevels; it is no
    // failure.
    if (!UsesSymbolLevels(m_layerContext)) return S_FALSE;

    const auto drawing = m_layerContext->CreateSymbolLayerDrawing(UsesSymbolLevels(LayerContext()));
    // A raster catalog layer is a rendered layer too.
    if (const auto layer = Query<ICIMRenderedLayer>(definition)) return layer->SetSymbolLayerDrawing(drawing);
    if (const auto group = Query<ICIMGroupLayer>(definition)) return group->SetSymbolLayerDrawing(drawing);
    return E_FAIL;
}

HRESULT CLayerConverterBase::PropagateSymbolLevels() {
    if (!m_layerContext) return E_FAIL;
    const auto parent = LayerContext();
    if (!UsesSymbolLevels(parent)) return S_FALSE;
    // Hands the levels to the parent's context, so call it once this layer's content has been
    // converted.
    const auto levels = m_layerContext->GetMapLevels();
    if (!levels) return E_FAIL;
    parent->AddMapLevels(levels);
    return S_OK;
}

}  // namespace mapweave

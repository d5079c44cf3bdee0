/*
 * Converts a network layer to its CIM counterpart: data connection, edge attribute names, source
 * entries, then the renderers. Accepts turns down layers whose dataset is of an unsupported kind
 * before any of this runs. The source entries depend on the old renderers, since a source can take
 * its flag and text from the renderer that draws its element type. FindNetworkRenderer does that
 * lookup here and for the renderer conversion.
 */
#include "speciallayers/NetworkDatasetLayerConverter.h"

#include "com/Creation.h"
#include "framework/Settings.h"
#include "model/cim/data.h"
#include "model/core/basics.h"
#include "model/older/renderers.h"
#include "platform/mapping/Arrays.h"

namespace mapweave {
namespace {

constexpr CLSID kAcceptedClasses[] = {CLSID_NetworkLayer};

bool IsVisible(INetworkLayer* layer, NetworkRendererID id) {
    const auto renderer = FindNetworkRenderer(layer, id);
    return renderer && renderer->Visible();
}

// Picks the renderer whose per-source settings apply to this source; null for a junction source
// type other than 1 or 2 and for an unknown element type.
Ref<INetworkRenderer> RendererOfSource(INetworkLayer* layer, INetworkSource* source) {
    using enum NetworkRendererID;
    switch (source->ElementType()) {
        case NetworkElementType::Junction:
            if (source->SourceType() == 1) return FindNetworkRenderer(layer, Junctions1);
            return source->SourceType() == 2 ? FindNetworkRenderer(layer, Junctions2) : nullptr;
        case NetworkElementType::Edge:
            // EdgeBreaks is used only while it is visible and Edges is not. With both visible or
            // both hidden the choice falls on Edges.
            return FindNetworkRenderer(
                layer, !IsVisible(layer, Edges) && IsVisible(layer, EdgeBreaks) ? EdgeBreaks : Edges);
        case NetworkElementType::Turn:
            return FindNetworkRenderer(layer, Turns);
    }
    return nullptr;
}

Variant PropertyOf(IPropertySet* properties, TextView name) {
    return properties ? properties->GetProperty(name) : Variant();
}

Ref<ICIMNetworkSourceEntry> MakeSourceEntry(INetworkLayer* layer, INetworkSource* source) {
    const auto entry = Create<CIMNetworkSourceEntry>();
    if (!entry) return nullptr;
    const String name = source->Name();
    // The renderer's flag overrides the source's Locatable property, and true stands in when
    // neither is given. Locatable true with a renderer flag of false gives false; without a
    // renderer flag it stays true.
    bool flag = PropertyOf(source->Properties(), u"Locatable").AsBool().value_or(true);
    String text;
    if (const auto rendering = Query<INetworkSourceRendering>(RendererOfSource(layer, source))) {
        flag = PropertyOf(rendering->SourceFlags(), name).AsBool().value_or(flag);
        text = PropertyOf(rendering->SourceTexts(), name).AsText().value_or(u"");
    }
    entry->SetName(name);
    entry->SetSourceFlag(flag);
    entry->SetSourceText(text);
    return entry;
}

Ref<ICIMNetworkSourceEntryArray> MakeSourceEntries(INetworkLayer* layer) {
    const auto entries = Create<CIMNetworkSourceEntryArray>();
    const auto dataset = layer->NetworkDataset();
    // An unreachable dataset gives an empty array, not null, as long as the array itself can be
    // created.
    if (!entries || !dataset) return entries;
    for (const auto& source : dataset->Sources()) {
        if (const auto entry = source ? MakeSourceEntry(layer, source) : nullptr) entries->Add(entry);
    }
    return entries;
}

void CopyEdgeAttributes(INetworkLayer* layer, ICIMNetworkDatasetLayer* cimLayer) {
    if (const auto breaks =
            Query<IClassBreaksRenderer>(FindNetworkRenderer(layer, NetworkRendererID::EdgeBreaks))) {
        cimLayer->SetEdgeBreaksField(breaks->Field());
    }
    const auto edges =
        Query<INetworkEdgeAttributeRendering>(FindNetworkRenderer(layer, NetworkRendererID::Edges));
    const String name = edges ? edges->AttributeName() : u"";
    // The list is set just for a named attribute, so an unnamed one leaves the property untouched.
    if (!name.empty()) cimLayer->SetEdgeAttributeNames(Mirel::CreateStringList({&name, 1}));
}

}  // namespace

Ref<INetworkRenderer> FindNetworkRenderer(INetworkLayer* layer, NetworkRendererID id) {
    const auto list = Query<INetworkLayerRenderers>(layer);
    if (!list) return nullptr;
    for (const auto& renderer : list->Renderers()) {
        if (renderer && renderer->RendererID() == id) return renderer;
    }
    return nullptr;
}

bool IsSupportedNetwork(INetworkDataset* dataset) {
    return !dataset || dataset->Kind() != NetworkKind::Unsupported;
}

// The setting is read once here, so a change takes effect with the next converter that is created.
NetworkDatasetLayerConverter::NetworkDatasetLayerConverter()
    : CommonShapeConverter(kNetworkDatasetKind),
      m_showCIMOnlyRenderers(
          ReadUserSetting(u"Software\\OLVAN\\NetworkDataset", u"ShowCIMOnlyRenderers", 0) != 0) {}

HRESULT NetworkDatasetLayerConverter::Accepts(const ConversionRequest& request) {
    if (const HRESULT known = AcceptsClass(request.source, kAcceptedClasses); known != S_OK) return known;
    const auto layer = Query<INetworkLayer>(request.source);
    return !layer || IsSupportedNetwork(layer->NetworkDataset()) ? S_OK : S_FALSE;
}

HRESULT NetworkDatasetLayerConverter::BuildLayerContent(INetworkLayer* layer,
                                                        ICIMNetworkDatasetLayer* cimLayer) {
    cimLayer->SetDataConnection(ConnectToDatasetOrName(layer->NetworkDataset(), layer, GetOptionObjectSet()));
    cimLayer->SetText7(layer->Text5());
    CopyEdgeAttributes(layer, cimLayer);
    cimLayer->SetSources(MakeSourceEntries(layer));
    ConvertRenderers(layer, cimLayer);
    return S_OK;
}

}  // namespace mapweave

/*
 * Rebuilds the sub-layer tree of a service as CIM sub-layers. ConvertSublayers starts AddSublayers
 * at the service itself, which walks down the composite layers: a layer with children becomes a
 * group, one without becomes a leaf of the form that the SublayerTree value asks for. Children go
 * into the array passed down as the target, so that array decides where in the tree they end up.
 */
#include "speciallayers/ServiceSublayers.h"

#include "com/Creation.h"
#include "com/Format.h"
#include "framework/ObjectConverter.h"
#include "layers/LayerConverterBase.h"
#include "model/older/layers.h"
#include "model/older/services.h"
#include "model/older/time.h"

namespace mapweave {
namespace {

// A map service sub-layer answers through its info object, other layers through
// IServiceSublayerID. Where neither gives a number, the text is "0".
String IDTextOf(ILayer* layer) {
    if (const auto sublayer = Query<IMapServiceSublayer>(layer)) {
        const auto info = sublayer->Info();
        return Format(u"%d", info ? info->SublayerID() : 0);
    }
    const auto identified = Query<IServiceSublayerID>(layer);
    return Format(u"%d", identified ? identified->SublayerID() : 0);
}

template <class Class>
Ref<typename Class::Interface> CreateSublayer(ILayer* layer, TextView id) {
    const auto sublayer = Create<Class>();
    if (!sublayer) return nullptr;
    sublayer->SetName(layer->Name());
    sublayer->SetVisible(layer->Visible());
    sublayer->SetDescription(CLayerConverterBase::DescriptionOf(layer));
    sublayer->SetMaximumScale(layer->MaximumScale());
    sublayer->SetMinimumScale(layer->MinimumScale());
    sublayer->SetSublayerID(id);
    return sublayer;
}

Ref<ICIMServiceSublayer> DetailedLeaf(ILayer* layer) {
    BString text;
    const auto texted = Query<IServiceSublayerText>(layer);
    // A layer without this interface is fine and keeps the text null. One that has it but fails to
    // answer is left out.
    if (texted && FAILED(texted->get_SublayerText(text.Put()))) return nullptr;
    const auto leaf = CreateSublayer<CIMServiceSublayer>(layer, IDTextOf(layer));
    if (!leaf) return nullptr;

    const auto sublayer = Query<IMapServiceSublayer>(layer);
    const auto time = Query<ITimeData>(sublayer);
    const auto flagged = Query<IServiceSublayerFlag>(sublayer);
    // The interfaces queried above are optional, and each flag is false when its interface is
    // absent.
    leaf->SetFirstFlag(sublayer && sublayer->FirstFlag());
    leaf->SetSecondFlag(sublayer && sublayer->SecondFlag());
    leaf->SetSublayerText(text);
    leaf->SetTimeEnabled(time && time->TimeEnabled());
    leaf->SetLastFlag(flagged && flagged->LastFlag());
    return leaf;
}

// The selected style wins. Without one, the first style of the layer description is used, if there
// is any.
String StyleNameOf(IWMSSublayer* sublayer, IWMSLayerDescription* description) {
    const auto styled = Query<IWMSSublayerStyle>(sublayer);
    Ref<IWMSStyle> style = styled ? styled->SelectedStyle() : nullptr;
    if (!style && description && description->StyleCount() > 0) style = description->Style(0);
    return style ? style->Name() : u"";
}

Ref<ICIMServiceSublayer> WmsLeaf(ILayer* layer) {
    Ref<IWMSLayerDescription> description;
    const auto sublayer = Query<IWMSSublayer>(layer);
    // As for a detailed leaf, a description that fails to load drops the sub-layer, while a layer
    // that is no WMS sub-layer still becomes a leaf.
    if (sublayer && FAILED(sublayer->get_LayerDescription(description.Put()))) return nullptr;
    const auto leaf = CreateSublayer<CIMWMSSublayer>(layer, description ? description->Name() : u"");
    if (leaf) leaf->SetStyleName(StyleNameOf(sublayer, description));
    return leaf;
}

Ref<ICIMServiceSublayer> ConvertLeaf(ILayer* layer, SublayerTree tree) {
    if (tree == SublayerTree::Wms) return WmsLeaf(layer);
    if (tree == SublayerTree::Detailed) return DetailedLeaf(layer);
    return CreateSublayer<CIMServiceSublayer>(layer, IDTextOf(layer));
}

bool IsService(ILayer* layer, SublayerTree tree) {
    if (tree == SublayerTree::Wms) return Answers<IWMSServiceLayer>(layer);
    return CConverterBase::IsMapServiceLayer(layer);
}

// Returns the array for the group's children.
Ref<ICIMSublayerArray> AddGroup(ILayer* layer, SublayerTree tree, ICIMSublayerArray* target) {
    const auto group =
        CreateSublayer<CIMServiceGroupSublayer>(layer, tree == SublayerTree::Wms ? u"" : IDTextOf(layer));
    // Null makes AddSublayers return at once for each child, so the whole branch is dropped with
    // its group.
    if (!group || FAILED(target->Add(group))) return nullptr;
    const auto children = Create<CIMSublayerArray>();
    group->SetSublayers(children);
    // If no child array can be created, the children are added beside their group and not lost.
    return children ? children : Ref(target);
}

// Sub-layers past the depth are left out like the objects that the converters leave out there.
void AddSublayers(ILayer* layer, SublayerTree tree, ICIMSublayerArray* target) {
    const Nesting level(ConversionDepth(), limits::kConversionDepth);
    if (!layer || !target || level.TooDeep()) return;
    const auto composite = Query<ICompositeLayer>(layer);
    // A composite without children counts as a leaf, so an empty group still appears in the tree.
    if (!composite || composite->LayerCount() == 0) {
        if (const auto leaf = ConvertLeaf(layer, tree)) target->Add(leaf);
        return;
    }
    // A service adds no level of its own. For a service with sub-layers A and B, the root array
    // holds A and B directly, whereas a group G holding them adds G, and A and B go into G's
    // array.
    const auto children = IsService(layer, tree) ? Ref(target) : AddGroup(layer, tree, target);
    for (const auto& child : composite->Layers()) AddSublayers(child, tree, children);
}

}  // namespace

Ref<ICIMSublayerArray> ConvertSublayers(ILayer* service, SublayerTree tree) {
    const auto root = Create<CIMSublayerArray>();
    AddSublayers(service, tree, root);
    return root;
}

}  // namespace mapweave

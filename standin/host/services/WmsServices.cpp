#include "host/services/Catalogue.h"
#include "model/core/server.h"
#include "model/older/layers.h"
#include "model/older/service_access.stored.h"
#include "model/older/services.stored.h"
#include "model/runtime/Behaviour.h"

namespace host {
namespace {

// Of the entry alone.
Ref<IWMSLayerDescription> NewDescription(IJSONObject* entry) {
    const auto description = Create<WMSLayerDescription>();
    description->SetName(json::TextOf(entry, u"name"));
    description->SetTitle(json::TextOf(entry, u"title"));
    for (const Variant& name : json::ElementsOf(json::ArrayOf(entry, u"styles"))) {
        const auto style = Create<WMSStyle>();
        style->SetName(name.AsText().value_or(u""));
        description->AddStyle(style);
    }
    return description;
}

// With the descriptions of all the layers within, in a loop, as a catalogue that a host builds nests them as
// deep as it likes. Each is made before those within it, and after those before it, as a walk down would.
Ref<IWMSLayerDescription> DescriptionOf(IJSONObject* service) {
    const auto root = NewDescription(service);
    // An entry and the description that holds it, the next last.
    std::vector<std::pair<Ref<IJSONObject>, Ref<IWMSLayerDescription>>> pending;
    const auto addLayersOf = [&](IJSONObject* entry, IWMSLayerDescription* description) {
        const auto layers = json::ObjectsOf(json::ArrayOf(entry, u"layers"));
        for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
            pending.emplace_back(*layer, description);
    };
    addLayersOf(service, root);
    while (!pending.empty()) {
        const auto [entry, holder] = std::move(pending.back());
        pending.pop_back();
        const auto description = NewDescription(entry);
        holder->AddChild(description);
        addLayersOf(entry, description);
    }
    return root;
}

template <class Class>
Ref<ILayer> NewSublayer(IWMSLayerDescription* description) {
    const auto sublayer = Create<Class>();
    sublayer->SetLayerDescription(description);
    const auto layer = Query<ILayer>(sublayer);
    layer->SetName(description->Title().empty() ? description->Name() : description->Title());
    return layer;
}

// A group for each description within that holds others, in a loop as for the descriptions.
void AddSublayers(IWMSLayerDescription* description, ILayer* layer) {
    std::vector<std::pair<Ref<IWMSLayerDescription>, Ref<ILayer>>> pending;  // the next last
    const auto addChildrenOf = [&](IWMSLayerDescription* parent, ILayer* group) {
        const auto children = parent->Children();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.emplace_back(*child, group);
    };
    addChildrenOf(description, layer);
    while (!pending.empty()) {
        const auto [child, group] = std::move(pending.back());
        pending.pop_back();
        const bool holds = child->ChildCount() > 0;
        const auto sublayer = holds ? NewSublayer<WMSGroupSublayer>(child) : NewSublayer<WMSSublayer>(child);
        Query<ICompositeLayer>(group)->AddLayer(sublayer);
        if (holds) addChildrenOf(child, sublayer);
    }
}

class SublayerCreation : public model::Stored<IWMSMapLayer> {
    HRESULT CreateSublayer(IWMSLayerDescription* description, ILayer** out) override {
        if (!description) return E_INVALIDARG;
        return HandOut(description->ChildCount() > 0 ? nullptr : NewSublayer<WMSSublayer>(description), out);
    }

    HRESULT CreateGroupSublayer(IWMSLayerDescription* description, ILayer** out) override {
        if (!description) return E_INVALIDARG;
        const auto group = NewSublayer<WMSGroupSublayer>(description);
        AddSublayers(description, group);
        return HandOut(group, out);
    }
};

class WmsLayers : public model::Stored<ILayerFactory> {
    HRESULT CanCreate(IUnknown* name, VARIANT_BOOL* out) override {
        return HandOut(Answers<IWMSConnectionName>(name), out);
    }

    HRESULT CreateLayers(IUnknown* name, IEnumLayer** out) override {
        const auto wms = Query<IWMSConnectionName>(name);
        const auto properties = wms ? wms->ConnectionProperties() : nullptr;
        const auto service = ConnectToService(ConnectionText(properties, u"URL"), properties);
        if (!service) return HandOutLayer(nullptr, out);

        const auto connection = Create<WMSConnection>();
        connection->SetVersion(ConnectionText(properties, u"version"));
        Query<IServerConnection>(connection)->SetConnectionProperties(WithoutToken(properties));
        const auto layer = Create<WMSMapLayer>();
        layer->SetServerObject(connection);
        DescribeLayer(service, Query<ILayer>(layer));
        AddSublayers(DescriptionOf(service), Query<ILayer>(layer));
        return HandOutLayer(Query<ILayer>(layer), out);
    }
};

const model::Behaviour<SublayerCreation> kSublayerCreation;
const model::Behaviour<WmsLayers, WMSLayerFactory> kWmsLayers;

}  // namespace
}  // namespace host

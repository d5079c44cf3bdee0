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

// With the descriptions of all the layers within, each made before those within it as a walk down would.
Ref<IWMSLayerDescription> DescriptionOf(IJSONObject* service) {
    const auto root = NewDescription(service);
    WalkDown(
        Ref<IJSONObject>(service), root, LayerEntriesOf,
        [](IJSONObject* entry, IWMSLayerDescription* holder) -> std::optional<Ref<IWMSLayerDescription>> {
            const auto description = NewDescription(entry);
            holder->AddChild(description);
            return description;
        });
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

// A group for each description within that holds others, each made before those within it.
void AddSublayers(IWMSLayerDescription* description, ILayer* layer) {
    WalkDown(
        Ref<IWMSLayerDescription>(description), Ref<ILayer>(layer),
        [](IWMSLayerDescription* each) { return each->Children(); },
        [](IWMSLayerDescription* child, ILayer* group) -> std::optional<Ref<ILayer>> {
            const bool holds = child->ChildCount() > 0;
            const auto sublayer =
                holds ? NewSublayer<WMSGroupSublayer>(child) : NewSublayer<WMSSublayer>(child);
            Query<ICompositeLayer>(group)->AddLayer(sublayer);
            return holds ? std::optional(sublayer) : std::nullopt;
        });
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

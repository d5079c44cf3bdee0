#include "host/services/Catalogue.h"
#include "model/core/server.h"
#include "model/older/layers.h"
#include "model/older/service_access.stored.h"
#include "model/older/services.stored.h"
#include "model/runtime/Behaviour.h"

namespace host {
namespace {

Ref<IWMSLayerDescription> DescriptionOf(IJSONObject* entry) {
    const auto description = Create<WMSLayerDescription>();
    description->SetName(json::TextOf(entry, u"name"));
    description->SetTitle(json::TextOf(entry, u"title"));
    for (const Variant& name : json::ElementsOf(json::ArrayOf(entry, u"styles"))) {
        const auto style = Create<WMSStyle>();
        style->SetName(name.AsText().value_or(u""));
        description->AddStyle(style);
    }
    for (const auto& child : json::ObjectsOf(json::ArrayOf(entry, u"layers")))
        description->AddChild(DescriptionOf(child));
    return description;
}

void AddSublayers(IWMSMapLayer* service, IWMSLayerDescription* description, IUnknown* parent) {
    for (const auto& child : description->Children()) {
        Query<ICompositeLayer>(parent)->AddLayer(child->ChildCount() > 0 ? service->CreateGroupSublayer(child)
                                                                         : service->CreateSublayer(child));
    }
}

class SublayerCreation : public model::Stored<IWMSMapLayer> {
    HRESULT CreateSublayer(IWMSLayerDescription* description, ILayer** out) override {
        if (!description) return E_INVALIDARG;
        return HandOut(description->ChildCount() > 0 ? nullptr : New<WMSSublayer>(description), out);
    }

    HRESULT CreateGroupSublayer(IWMSLayerDescription* description, ILayer** out) override {
        if (!description) return E_INVALIDARG;
        const auto group = New<WMSGroupSublayer>(description);
        AddSublayers(this, description, group);
        return HandOut(group, out);
    }

    template <class Class>
    Ref<ILayer> New(IWMSLayerDescription* description) {
        const auto sublayer = Create<Class>();
        sublayer->SetLayerDescription(description);
        const auto layer = Query<ILayer>(sublayer);
        layer->SetName(description->Title().empty() ? description->Name() : description->Title());
        return layer;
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
        AddSublayers(layer, DescriptionOf(service), layer);
        return HandOutLayer(Query<ILayer>(layer), out);
    }
};

const model::Behaviour<SublayerCreation> kSublayerCreation;
const model::Behaviour<WmsLayers, WMSLayerFactory> kWmsLayers;

}  // namespace
}  // namespace host

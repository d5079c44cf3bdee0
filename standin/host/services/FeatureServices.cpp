#include "host/data/Workspaces.h"
#include "host/services/Catalogue.h"
#include "model/core/server.h"
#include "model/older/editing.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "model/older/renderers.h"
#include "model/older/service_access.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/json/JsonValues.h"
#include "platform/webmap/DataForms.h"
#include "platform/webmap/Deserializer.h"
#include "platform/webmap/SymbolForms.h"

// The layers and tables of map and feature services as datasets. These have fields, but no features.
namespace host {
namespace {

// A dynamic layer has the features of the layer that its source names.
String LayerIdIn(TextView datasetName) {
    constexpr TextView kDynamic = u"dynamicLayer?layer=";
    if (!StartsWithNoCase(datasetName, kDynamic))
        return String(datasetName.substr(0, datasetName.find(u'?')));
    const TextView rest = datasetName.substr(kDynamic.size());
    for (size_t end = 0; end != rest.npos;) {
        end = rest.find(u'&', end + 1);
        if (const auto layer = json::ParseObject(ToUtf8(rest.substr(0, end))))
            return EntryId(json::ObjectOf(layer, u"source"));
    }
    return {};
}

Ref<IWorkspaceName> WorkspaceNameOf(TextView serviceURL) {
    const auto connection = Create<PropertySet>();
    connection->SetProperty(u"URL", Variant(serviceURL));
    const auto name = NewWorkspaceName(Create<ServiceWorkspaceFactory>(), {});
    name->SetConnectionProperties(connection);
    return name;
}

template <class Class>
Ref<IDataset> NewDataset(IJSONObject* service, IJSONObject* entry, TextView name) {
    Ref<IFields> fields;
    if (!entry || FAILED(JSONDeserializerGdbImpl::ToFields(json::ArrayOf(entry, u"fields"), fields)))
        return nullptr;
    const auto dataset = Create<Class, IDataset>();
    dataset->SetName(name);
    dataset->SetWorkspaceName(WorkspaceNameOf(json::TextOf(service, u"url")));
    Query<ITable>(dataset)->SetFields(fields);
    return dataset;
}

Ref<IFeatureClass> FeatureClassOf(IJSONObject* service, IJSONObject* entry, TextView name) {
    const auto type = JSONDeserializerGdbImpl::ToGeometryType(json::TextOf(entry, u"geometryType"));
    const auto features = Query<IFeatureClass>(NewDataset<ServiceFeatureClass>(service, entry, name));
    if (!features || type == olvanGeometryType::None) return nullptr;
    features->SetShapeType(type);
    const auto description = Create<FieldNameMap>();
    description->SetDescriptionText(entry->ToJSONString());
    Query<IFieldNameMapSource>(features)->SetFieldNameMap(description);
    return features;
}

Ref<IFeatureRenderer> RendererOf(IJSONObject* entry, olvanGeometryType type) {
    Ref<IFeatureRenderer> renderer;
    JSONDeserializerCarto().ToIFeatureRenderer(
        json::ObjectOf(json::ObjectOf(entry, u"drawingInfo"), u"renderer"), renderer.Put());
    if (renderer) return renderer;
    const auto plain = Create<SimpleRenderer>();
    plain->SetSymbol(CreateRandomSymbol(type));
    return Query<IFeatureRenderer>(plain);
}

Ref<ILayer> FeatureLayerOf(IJSONObject* service, IJSONObject* entry) {
    const auto features = FeatureClassOf(service, entry, EntryId(entry));
    if (!features) return nullptr;
    const auto layer = Create<FeatureLayer, IRenderedLayer>();
    DescribeLayer(entry, layer);
    layer->SetFeatureClass(features);
    layer->SetRenderer(RendererOf(entry, features->ShapeType()));
    JSONDeserializerCarto::SetupTimeInfo(Query<ITimeData>(layer), json::ObjectOf(entry, u"timeInfo"),
                                         features);
    return layer;
}

class RemoteDatasets : public model::Stored<IWorkspace> {
public:
    Ref<IJSONObject> service;  // null when there is none, or it refused the token

private:
    HRESULT FindDataset(TextView name, IDataset** out) override {
        const auto dataset =
            Query<IDataset>(FeatureClassOf(service, FindLayerEntry(service, LayerIdIn(name)), name));
        if (dataset) dataset->SetWorkspace(this);
        RETURN_IF_FAILED(HandOut(dataset, out));
        return dataset ? S_OK : S_FALSE;
    }
};

class RemoteWorkspaces : public model::Stored<IRemoteWorkspaceFactory> {
    HRESULT OpenRemote(IPropertySet* connection, IWorkspace** out) override {
        RETURN_IF_FAILED(HandOut(Ref<IWorkspace>(), out));
        const String url = ConnectionText(connection, u"DATABASE");
        if (url.empty()) return E_INVALIDARG;
        const auto workspace = Create<ServiceWorkspace>();
        workspace->SetWorkspaceName(WorkspaceNameOf(url));
        static_cast<RemoteDatasets*>(workspace.Get())->service = ConnectToService(url, connection);
        return HandOut(workspace, out);
    }
};

class FeatureServiceLayers : public model::Stored<IServiceLayerFactory> {
    HRESULT GetContent(IServiceName* name, IArray** tables, IEnumLayer** layers) override {
        if (!tables || !layers) return E_POINTER;
        const auto service = ConnectToService(name);
        if (!service) return E_FAIL;

        const auto group = Create<GroupLayer, ILayer>();
        group->SetName(name->Name());
        DescribeLayer(service, group);
        for (const auto& entry : json::ObjectsOf(json::ArrayOf(service, u"layers"))) {
            if (const auto layer = FeatureLayerOf(service, entry))
                Query<ICompositeLayer>(group)->AddLayer(layer);
        }
        RETURN_IF_FAILED(HandOut(TablesOf(service), tables));
        return HandOutLayer(group, layers);
    }

    HRESULT CreateSubLayer(IServiceName* name, TextView layerID, IEnumLayer** layers) override {
        const auto service = ConnectToService(name);
        return HandOutLayer(FeatureLayerOf(service, FindLayerEntry(service, layerID)), layers);
    }

    static Ref<IArray> TablesOf(IJSONObject* service) {
        const auto tables = Create<ObjectSet>();
        for (const auto& entry : json::ObjectsOf(json::ArrayOf(service, u"tables"))) {
            const auto data = Query<ITable>(NewDataset<Table>(service, entry, EntryId(entry)));
            if (!data) continue;
            const auto table = Create<StandaloneTable>();
            table->SetName(json::TextOf(entry, u"name"));
            table->SetTable(data);
            tables->Add(table);
        }
        return tables;
    }
};

const model::Behaviour<RemoteDatasets, ServiceWorkspace> kRemoteDatasets;
const model::Behaviour<RemoteWorkspaces> kRemoteWorkspaces;
const model::Behaviour<FeatureServiceLayers> kFeatureServiceLayers;

}  // namespace
}  // namespace host

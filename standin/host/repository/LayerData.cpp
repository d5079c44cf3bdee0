#include "com/Creation.h"
#include "host/data/Workspaces.h"
#include "model/cim/data.h"
#include "model/cim/definitions.h"
#include "model/cim/layers.h"
#include "model/cim/live.stored.h"
#include "model/cim/renderers.h"
#include "model/older/data.h"
#include "model/older/editing.h"
#include "model/older/features.h"
#include "model/older/layers.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/geometry/Objects.h"
#include "platform/mapping/DataConnections.h"
#include "platform/mapping/DefaultRenderers.h"
#include "platform/mapping/Layers.h"
#include "platform/runtime/Files.h"

// What stored layers know from their data, and new layers for data.
namespace host {
namespace {

// The class that the connection was made from, else the one that it names in a folder.
Ref<IFeatureClass> OpenFeatures(ICIMDataConnection* connection) {
    if (const auto source = connection ? connection->Source() : nullptr) return Query<IFeatureClass>(source);
    return Query<IFeatureClass>(Mirel::OpenDatasetInFolder(connection));
}

Ref<IFeatureClass> FeaturesOf(IUnknown* layer) {
    return Answers<ICIMFeatureLayerDefinition>(layer)
               ? OpenFeatures(Mirel::GetDataConnectionFromDataElement(layer))
               : nullptr;
}

void AddExtentOf(IUnknown* layer, IEnvelope* extent) {
    const auto features = FeaturesOf(layer);
    const auto store = Query<IFeatureStore>(features);
    if (!store) return;
    if (!extent->SpatialReference()) extent->SetSpatialReference(SpatialReferenceOf(features));
    for (const auto& feature : store->Features()) {
        if (feature)
            extent->SetCoords(geometry::Union(extent->Coords(), geometry::BoundsOf(feature->Shape())));
    }
}

class LayerWithData : public model::Stored<IMELayer> {
    HRESULT IsValid(VARIANT_BOOL* valid) override {
        const auto connection = Mirel::GetDataConnectionFromDataElement(Self());
        const String path = Mirel::GetWorkspacePath(connection);
        if (path.empty()) return HandOut(true, valid);
        return HandOut(
            As<ICIMFeatureLayerDefinition>() ? OpenFeatures(connection) != nullptr : FolderExists(path),
            valid);
    }

    HRESULT GetExtent(IEnvelope** out) override {
        const auto extent = Create<Envelope>();
        AddExtentOf(Self(), extent);
        if (IMELayerContainer* group = As<IMELayerContainer>()) {
            for (const auto& member : group->GetLayers(true)->Items()) AddExtentOf(member, extent);
        }
        return HandOut(extent, out);
    }
};

class SpatialInfoOfData : public model::Stored<ILayerSpatialInfo> {
    HRESULT get_SpatialReference(ISpatialReference** out) override {
        return HandOut(SpatialReferenceOf(FeaturesOf(Self())), out);
    }
    HRESULT get_Extent(IEnvelope** out) override { return As<IMELayer>()->GetExtent(out); }
};

class FeatureLayerFactory : public model::Stored<IMELayerFactory> {
    HRESULT CreateLayers(ICIMDataConnection* connection, ICIMRepository* repository, IMEMap* map,
                         IMELayerList** out) override {
        RETURN_IF_FAILED(HandOut(Create<MELayerList>(), out));
        if (!connection || !repository || !map) return E_INVALIDARG;
        const auto features = OpenFeatures(connection);
        if (!features) return S_FALSE;

        const auto table = Create<CIMFeatureTable>();
        table->SetDataConnection(connection);
        const auto layer = Create<CIMFeatureLayer, ICIMRenderedLayer>();
        layer->SetName(Query<IDataset>(features)->Name());
        layer->SetVisible(true);
        layer->SetFeatureTable(table);
        layer->SetRenderer(FeatureLayerUtil::CreateFeatureRenderer(features));
        const String uri = repository->MakeURI(layer, Query<ICIMDefinition>(map)->Name());
        RETURN_IF_FAILED(repository->StoreDefinition(layer, uri, nullptr));
        RETURN_IF_FAILED(Query<IMELayerContainer>(map)->InsertLayer(0, Query<IMELayer>(layer)));
        return (*out)->Add(Query<IMELayer>(layer));
    }
};

const model::Behaviour<LayerWithData> kLayerWithData;
const model::Behaviour<SpatialInfoOfData, CIMFeatureLayer> kSpatialInfoOfData;
const model::Behaviour<FeatureLayerFactory> kFeatureLayerFactory;

}  // namespace
}  // namespace host

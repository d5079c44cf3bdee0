/*
 * Gives stored layers what depends on their data, namely validity, extent and spatial reference,
 * and creates new layers for a data connection. Layers reach their features through the
 * connection: its source object if it has one, else the dataset it names in a folder. For new
 * layers, DatasetsOf splits the connection into datasets, NewLayer picks a layer type for each,
 * and CreateLayers stores the definition and inserts the layer into the map.
 */
#include "com/Creation.h"
#include "com/Persistence.h"
#include "host/data/Workspaces.h"
#include "model/cim/data.h"
#include "model/cim/definitions.h"
#include "model/cim/layers.h"
#include "model/cim/live.stored.h"
#include "model/cim/networks.h"
#include "model/cim/rasters.h"
#include "model/cim/renderers.h"
#include "model/cim/surfaces.h"
#include "model/cim/topologies.h"
#include "model/older/data.h"
#include "model/older/editing.h"
#include "model/older/features.h"
#include "model/older/layers.stored.h"
#include "model/older/networks.h"
#include "model/older/rasters.h"
#include "model/older/surfaces.h"
#include "model/older/topologies.h"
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
    // A source object settles the matter: if it is no feature class the answer is null, and the
    // folder is not tried.
    if (const auto source = connection ? connection->Source() : nullptr) return Query<IFeatureClass>(source);
    return Query<IFeatureClass>(Mirel::OpenDatasetInFolder(connection));
}

// Null for layers of other kinds, which therefore add nothing to an extent.
Ref<IFeatureClass> FeaturesOf(IUnknown* layer) {
    return Answers<ICIMFeatureLayerDefinition>(layer)
               ? OpenFeatures(Mirel::GetDataConnectionFromDataElement(layer))
               : nullptr;
}

void AddExtentOf(IUnknown* layer, IEnvelope* extent) {
    const auto features = FeaturesOf(layer);
    const auto store = Query<IFeatureStore>(features);
    if (!store) return;
    // The first layer with a feature store gives the extent its spatial reference; later ones
    // leave it as it is.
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
        // Without a workspace path there is nothing on disk to look for, and the layer counts as
        // valid.
        if (path.empty()) return HandOut(true, valid);
        // A feature layer must be able to open its class; for the others it is enough that the
        // folder exists.
        return HandOut(
            As<ICIMFeatureLayerDefinition>() ? OpenFeatures(connection) != nullptr : FolderExists(path),
            valid);
    }

    HRESULT GetExtent(IEnvelope** out) override {
        const auto extent = Create<Envelope>();
        AddExtentOf(Self(), extent);
        if (IMELayerContainer* group = As<IMELayerContainer>()) {
            // Passing true asks for nested members too, so AddExtentOf need not descend into
            // groups itself.
            for (const auto& member : group->GetLayers(true)->Items()) AddExtentOf(member, extent);
        }
        return HandOut(extent, out);
    }
};

class SpatialInfoOfData : public model::Stored<ILayerSpatialInfo> {
    HRESULT get_SpatialReference(ISpatialReference** out) override {
        return HandOut(SpatialReferenceOf(FeaturesOf(Self())), out);
    }
    // Goes through the layer's own override, so that both interfaces report the same extent.
    HRESULT get_Extent(IEnvelope** out) override { return As<IMELayer>()->GetExtent(out); }
};

// A feature layer holds its connection in a feature table, unlike the layers of NewConnectedLayer,
// which carry it directly.
Ref<ICIMLayerDefinition> NewFeatureLayer(IFeatureClass* features, ICIMDataConnection* connection) {
    const auto table = Create<CIMFeatureTable>();
    table->SetDataConnection(connection);
    const auto layer = Create<CIMFeatureLayer, ICIMRenderedLayer>();
    layer->SetFeatureTable(table);
    layer->SetRenderer(FeatureLayerUtil::CreateFeatureRenderer(features));
    return layer;
}

template <class Class>
Ref<ICIMLayerDefinition> NewConnectedLayer(ICIMDataConnection* connection) {
    const auto layer = Create<Class>();
    layer->SetDataConnection(connection);
    return Query<ICIMLayerDefinition>(layer);
}

// Null for a dataset that has nothing to draw, such as a table.
Ref<ICIMLayerDefinition> NewLayer(IDataset* dataset, ICIMDataConnection* connection) {
    if (const auto features = Query<IFeatureClass>(dataset)) return NewFeatureLayer(features, connection);
    if (Answers<IRasterDataset>(dataset) || Answers<IMosaicDataset>(dataset))
        return NewConnectedLayer<CIMRasterLayer>(connection);
    if (Answers<ILasDataset>(dataset)) return NewConnectedLayer<CIMLASDatasetLayer>(connection);
    if (Answers<INetworkDataset>(dataset)) return NewConnectedLayer<CIMNetworkDatasetLayer>(connection);
    // The remaining kinds are told apart by their class ID instead of by an interface.
    const CLSID kind = ClassIDOf(dataset);
    if (kind == CLSID_TinSurface) return NewConnectedLayer<CIMTinLayer>(connection);
    if (kind == CLSID_Topology) return NewConnectedLayer<CIMTopologyLayer>(connection);
    return kind == CLSID_ParcelFabric ? NewConnectedLayer<CIMParcelFabricLayer>(connection) : nullptr;
}

// The datasets that a connection stands for, each with a connection of its own.
std::vector<std::pair<Ref<IDataset>, Ref<ICIMDataConnection>>> DatasetsOf(ICIMDataConnection* connection) {
    const auto source = Query<IDataset>(connection->Source());
    // Unlike in OpenFeatures, a source that is no dataset still leads to a look in the folder.
    const auto dataset = source ? source : Mirel::OpenDatasetInFolder(connection);
    if (!dataset) return {};
    // Anything but a feature dataset stands for itself and keeps the caller's connection.
    if (dataset->DatasetType() != DatasetType::FeatureDataset) return {{dataset, Ref(connection)}};

    std::vector<std::pair<Ref<IDataset>, Ref<ICIMDataConnection>>> members;
    const String path = Mirel::GetWorkspacePath(connection);
    const auto workspace = path.empty() ? nullptr : Create<FileWorkspaceFactory>()->OpenFromFile(path, 0);
    if (!workspace) return members;
    for (const auto& member : workspace->Datasets()) {
        // The workspace lists all its datasets together; those of this feature dataset are known
        // by the name they carry, whatever its case.
        if (!member || !EqualsNoCase(member->FeatureDataset(), dataset->Name())) continue;
        const auto own = Query<ICIMStandardDataConnection>(CloneOf(connection));
        // The clone still refers to the source of the whole feature dataset. OpenFeatures prefers
        // a source to the names set below, so leaving it would hide the member.
        own->SetSource(nullptr);
        own->SetFeatureDataset(dataset->Name());
        own->SetDataset(member->Name());
        own->SetDatasetType(member->DatasetType());
        members.emplace_back(member, own);
    }
    return members;
}

class LayerFactory : public model::Stored<IMELayerFactory> {
    HRESULT CreateLayers(ICIMDataConnection* connection, ICIMRepository* repository, IMEMap* map,
                         IMELayerList** out) override {
        // The list is handed out before the arguments are checked, so the caller has an empty one
        // even on an error.
        RETURN_IF_FAILED(HandOut(Create<MELayerList>(), out));
        if (!connection || !repository || !map) return E_INVALIDARG;
        for (const auto& [dataset, own] : DatasetsOf(connection)) {
            const auto layer = NewLayer(dataset, own);
            if (!layer) continue;
            layer->SetName(dataset->Name());
            layer->SetVisible(true);
            const String uri = repository->MakeURI(layer, Query<ICIMDefinition>(map)->Name());
            RETURN_IF_FAILED(repository->StoreDefinition(layer, uri, nullptr));
            // Each layer goes in at position 0, ahead of those before it: datasets A and B end up
            // as B, A in the map but as A, B in the returned list. A failure leaves the layers
            // already inserted in place.
            RETURN_IF_FAILED(Query<IMELayerContainer>(map)->InsertLayer(0, Query<IMELayer>(layer)));
            (*out)->Add(Query<IMELayer>(layer));
        }
        // S_FALSE means that the connection led to nothing that can be drawn.
        return (*out)->Count() > 0 ? S_OK : S_FALSE;
    }
};

const model::Behaviour<LayerWithData> kLayerWithData;
const model::Behaviour<SpatialInfoOfData, CIMFeatureLayer> kSpatialInfoOfData;
const model::Behaviour<LayerFactory> kLayerFactory;

}  // namespace
}  // namespace host

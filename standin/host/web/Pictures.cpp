/*
 * Provides the three steps from encoded text to a raster layer: base64 text to bytes, bytes to a
 * dataset in memory, and a dataset to the raster and extent of a layer. Each step refuses unusable
 * input with E_INVALIDARG, so a caller can stop at the first failure.
 */
#include "host/data/Workspaces.h"
#include "model/older/editing.h"
#include "model/older/layers.h"
#include "model/older/rasters.h"
#include "model/older/web_content.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/geometry/Objects.h"
#include "platform/imaging/Codecs.h"

// From the text or bytes of a picture to a raster layer.
namespace host {
namespace {

class Base64Decoding : public model::Stored<ITextDecoder> {
    HRESULT Decode(TextView encoded, Bytes* out) override {
        const auto content = DecodeBase64(ToUtf8(encoded));
        return content ? HandOut(*content, out) : E_INVALIDARG;
    }
};

class RastersInMemory : public model::Stored<IMemoryRasterWorkspace> {
    HRESULT OpenRasterFromBytes(ByteView picture, IDataset** out) override {
        RETURN_IF_FAILED(HandOut(Ref<IDataset>(), out));
        // Decoding proves that the bytes are a picture and gives its size. The dataset keeps the
        // encoded bytes, not the decoded pixels.
        const auto image = imaging::Decode(picture);
        if (!image) return E_INVALIDARG;
        const auto dataset = Create<MemoryRasterDataset>();
        dataset->SetName(u"Picture");
        dataset->SetWorkspaceName(NewWorkspaceName(Create<InMemoryWorkspaceFactory>(), {}));
        Query<IRasterDataset>(dataset)->SetBandCount(4);
        Query<IMemoryRaster>(dataset)->SetPicture(picture);
        // One unit is one pixel: a picture of 640 by 480 covers (0, 0) to (640, 480).
        Query<IRasterPlacement>(dataset)->SetExtent(
            geometry::MakeEnvelope({0, 0, double(image->width), double(image->height)}));
        return HandOut(dataset, out);
    }
};

class LayerOverDataset : public model::Stored<IRasterLayerCreation> {
    HRESULT CreateFromDataset(IRasterDataset* dataset) override {
        const auto raster = dataset ? dataset->CreateRaster() : nullptr;
        if (!raster) return E_INVALIDARG;
        const auto placement = Query<IRasterPlacement>(dataset);
        // The extent is optional, the raster is not. With no extent, the layer's extent and
        // spatial reference stay as they were.
        if (const auto extent = placement ? placement->Extent() : nullptr) {
            As<ILayerSpatialInfo>()->SetExtent(extent);
            As<ILayerSpatialInfo>()->SetSpatialReference(extent->SpatialReference());
        }
        return As<IRasterLayer>()->SetRaster(raster);
    }
};

const model::Behaviour<Base64Decoding> kBase64Decoding;
const model::Behaviour<RastersInMemory> kRastersInMemory;
const model::Behaviour<LayerOverDataset> kLayerOverDataset;

}  // namespace
}  // namespace host

#include "com/Creation.h"
#include "model/cim/rasters.h"
#include "model/cim/symbols.h"
#include "model/older/data.h"
#include "model/older/services.h"
#include "model/older/symbols.h"
#include "platform/mapping/Layers.h"
#include "speciallayers/RasterLayerConverter.h"

// What a raster layer has in addition when it draws from an image service or a mosaic.
namespace mapweave {
namespace {

// The image layer of a mosaic follows the query of the mosaic's first feature layer.
Ref<ILayerDefinitionQuery> DefinitionQueryOf(IUnknown* layer) {
    const auto part = Query<IImageServerPart>(layer);
    if (!part) return Query<ILayerDefinitionQuery>(layer);
    const auto mosaic = part->Mosaic();
    return mosaic ? Query<ILayerDefinitionQuery>(mosaic->FirstFeatures()) : nullptr;
}

Ref<ICIMServiceDescription> ConvertServiceDescription(IServiceDescriptionSource* source) {
    const auto description = source ? Create<CIMServiceDescription>() : nullptr;
    if (!description) return nullptr;
    description->SetText5(source->Text3());
    description->SetText3(source->Text5());
    description->SetText7(source->Text11());
    return description;
}

void ConvertServiceSettings(IImageServiceLayerSettings* settings, ICIMImageServiceLayer* cimLayer) {
    const auto helper = Create<RasterHelper>();
    if (const auto rule = helper ? helper->CopyRule(settings->MosaicRule()) : nullptr) {
        cimLayer->SetMosaicRule(rule);
    }
    if (const auto description = ConvertServiceDescription(settings->DescriptionSource())) {
        cimLayer->SetServiceDescription(description);
    }
}

}  // namespace

void RasterLayerConverter::ConvertImageServiceLayer(IServiceRasterLayer* layer,
                                                    ICIMImageServiceLayer* cimLayer) {
    if (const auto settings = Query<IImageServiceLayerSettings>(layer))
        ConvertServiceSettings(settings, cimLayer);
    cimLayer->SetCompression(layer->Compression());
    cimLayer->SetCompressionQuality(layer->CompressionQuality());

    const auto raster = Query<IRasterLayer>(layer)->Raster();
    if (const auto attributes = raster ? raster->AttributeTable() : nullptr) {
        cimLayer->SetAttributeTable(CreateCIMRasterTable(attributes));
    }

    const bool inMosaic = Answers<IImageServerPart>(layer);
    if (inMosaic || Answers<IFeatureLayer>(layer)) cimLayer->SetFeatureTable(ConvertImageCatalog(layer));
    const auto table = cimLayer->FeatureTable();
    const auto display = Query<IDisplayTable>(layer);
    const auto displayed = display ? display->DisplayedTable() : nullptr;
    if (table && displayed && table->DisplayField().empty()) {
        table->SetDisplayField(Mirel::GetDefaultDisplayField({}, displayed));
    }

    if (!inMosaic) ConvertServiceRendering(layer, cimLayer);
}

Ref<ICIMFeatureTable> RasterLayerConverter::ConvertImageCatalog(IServiceRasterLayer* layer) const {
    const auto table = Create<CIMFeatureTable>();
    const auto query = DefinitionQueryOf(layer);
    if (!table || !query) return table;

    if (const String clause = query->DefinitionQuery(); !clause.empty()) {
        table->SetDefinitionQuery(Mirel::CombineWhereClause(table->DefinitionQuery(), clause));
    }

    const auto store = Query<ITargetStore>(m_target);
    const auto uriOf = [&](IUnknown* object) {
        return store && object ? store->StoreNamedObject(object, u"") : String();
    };
    if (const String uri = uriOf(query->DefinitionSelection()); !uri.empty())
        table->SetDefinitionSelectionURI(uri);
    const auto display = Query<IDisplayTable>(query);
    if (const String uri = uriOf(display ? display->Object6() : nullptr); !uri.empty())
        table->SetSelectionURI(uri);
    return table;
}

void RasterLayerConverter::ConvertServiceRendering(IUnknown* layer, ICIMImageServiceLayer* cimLayer) {
    const auto settings = Query<IImageServiceLayerSettings>(layer);
    if (!settings) return;
    if (const auto rendering = Query<IImageServiceRendering>(settings)) {
        if (const auto symbol = ConvertServiceSymbol(rendering->Symbol())) cimLayer->SetSymbol(symbol);
        cimLayer->SetShort97(rendering->RenderingShort3());
        cimLayer->SetLong101(rendering->RenderingLong6());
    }
    cimLayer->SetShort119(settings->SettingsShort7());
    const auto display = Query<IImageServiceDisplay>(settings);
    cimLayer->SetShort117(display ? display->DisplayShort20() : 0);
}

Ref<ICIMSymbolReference> RasterLayerConverter::ConvertServiceSymbol(IUnknown* symbol) {
    if (!symbol) return nullptr;
    if (!m_symbolConverter) m_symbolConverter = Create<IMapweaveImpl>(CLSID_Mapweave);
    Ref<ICIMSymbolReference> reference;
    if (m_symbolConverter)
        ConvertSymbolAlone(m_symbolConverter, symbol, kSingleSymbolCode, OwnLayer(), reference);
    return reference;
}

}  // namespace mapweave

/*
 * Turns a mosaic layer into a CIM mosaic by converting its sub-layers separately and linking them
 * through their URIs. BuildLayerContent sets the data connection first, then converts the first,
 * second and third feature layers and finally the raster. The order carries data: the first
 * feature layer gives the mosaic its time definition, which the raster step reads back. A
 * sub-layer that is absent or does not convert is left out, while E_ABORT ends the build.
 */
#include "speciallayers/MosaicLayerConverter.h"

#include "model/cim/colorizers.h"
#include "model/core/basics.h"
#include "platform/mapping/DataConnections.h"
#include "platform/mapping/Layers.h"

namespace mapweave {
namespace {

constexpr CLSID kAcceptedClasses[] = {CLSID_MosaicLayer};

// Joins the filter of the mosaic's dataset with the layer's own definition query; a part that is
// missing goes in as empty text.
String WhereClauseOf(IMosaicLayer* layer) {
    const auto dataset = layer->Dataset();
    const auto filter = dataset ? dataset->Filter() : nullptr;
    const auto query = Query<ITableDefinitionQuery>(layer);
    return Mirel::CombineWhereClause(filter ? filter->WhereClause() : String(),
                                     query ? query->DefinitionQuery() : String());
}

Ref<ICIMTimeDefinition> TimeDefinitionOf(IUnknown* definition) {
    const auto owner = Query<ICIMTimeDefinitions>(definition);
    return owner ? owner->TimeDefinition() : nullptr;
}

// The first feature layer is the one that is queried, and whose time is the mosaic's.
void ShareTable(ICIMRenderedLayer* features, TextView whereClause, ICIMMosaicLayer* mosaic) {
    // Where clause and time definition reach the mosaic even when the feature layer has no table;
    // the time fields need one.
    mosaic->SetWhereClause(whereClause);
    mosaic->SetTimeDefinition(TimeDefinitionOf(features));
    const auto table = features->FeatureTable();
    if (!table) return;
    table->SetDefinitionQuery(whereClause);
    mosaic->SetTimeFields(table->TimeFields());
    mosaic->SetObject15(table->Object21());
}

void PassSettingsDown(IMosaicLayer* layer, ICIMMosaicLayer* mosaic, ICIMRasterLayer* raster) {
    // An image service raster follows the mosaic's time switch: a mosaic without a time
    // definition, or with a disabled one, turns the raster's time off.
    if (const auto time = TimeDefinitionOf(raster); time && Answers<ICIMImageServiceLayer>(raster)) {
        const auto mosaicTime = mosaic->TimeDefinition();
        time->SetEnabled(mosaicTime && mosaicTime->Enabled());
    }

    const auto flags = Query<ILayerTransparency>(layer);
    const auto colorizer = raster->Colorizer();
    if (!flags || !colorizer) return;
    VARIANT_BOOL flag = VARIANT_FALSE;
    // Only a set flag is written, so a clear or unreadable one leaves the colorizer as it was.
    // SUCCEEDED is tested before the value, which keeps the first getter's answer from being taken
    // for the second's.
    if (SUCCEEDED(flags->get_Flag24(&flag)) && flag) colorizer->SetSecondMosaicFlag(flag);
    if (SUCCEEDED(flags->get_Flag20(&flag)) && flag) colorizer->SetFirstMosaicFlag(flag);
}

}  // namespace

HRESULT MosaicLayerConverter::Accepts(const ConversionRequest& request) {
    return AcceptsClass(request.source, kAcceptedClasses);
}

HRESULT MosaicLayerConverter::ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) {
    // An invalid layer is reported but still converted.
    if (const auto layer = Query<ILayer>(source); layer && !layer->Valid()) {
        AddPrepareResult(ResultCode::DataSourceInaccessible, nullptr, source);
    }
    return CommonShapeConverter::ConvertAccepted(source, result);
}

template <class CIMSubLayer>
HRESULT MosaicLayerConverter::ConvertMember(ILayer* subLayer, MosaicSubLayerKind kind,
                                            Ref<CIMSubLayer>& converted) {
    // BuildLayerContent passes the same variable for three feature layers, so without this reset a
    // missing second layer would be given the first one's URI.
    converted = nullptr;
    Ref<IUnknown> result;
    // Failures other than E_ABORT are not passed on; what counts then is whether a result came
    // back.
    if (subLayer && ConvertSubLayer(subLayer, result) == E_ABORT) return E_ABORT;
    if (!result) return S_FALSE;
    ApplyDocumentContextObject(result);

    converted = Query<CIMSubLayer>(result);
    if (!converted) return S_FALSE;
    EnsureURI(converted);
    if (const auto member = Query<ICIMSubLayerKind>(converted)) member->SetSubLayerKind(kind);
    return S_OK;
}

HRESULT MosaicLayerConverter::ConvertFeatureSubLayer(ILayer* subLayer, MosaicSubLayerKind kind,
                                                     Ref<ICIMRenderedLayer>& converted) {
    return ConvertMember(subLayer, kind, converted);
}

HRESULT MosaicLayerConverter::ConvertRasterSubLayer(ILayer* subLayer, Ref<ICIMRasterLayer>& converted) {
    // A missing raster takes this path too, so it is skipped quietly instead of being reported as
    // an unsupported type.
    if (!subLayer || Answers<IRasterLayer>(subLayer)) {
        return ConvertMember(subLayer, MosaicSubLayerKind::Raster, converted);
    }
    AddPrepareResult(ResultCode::LayerTypeNotSupported, nullptr, subLayer);
    return S_FALSE;
}

HRESULT MosaicLayerConverter::BuildLayerContent(IMosaicLayer* layer, ICIMMosaicLayer* cimLayer) {
    // Comes before the sub-layers so that a marked connection has its options registered with the
    // manager by the time they are converted.
    ConvertDataSource(layer, cimLayer);

    Ref<ICIMRenderedLayer> features;
    RETURN_IF_FAILED(
        ConvertFeatureSubLayer(layer->FirstFeatures(), MosaicSubLayerKind::FirstFeatures, features));
    if (features) {
        ShareTable(features, WhereClauseOf(layer), cimLayer);
        cimLayer->SetFirstFeaturesURI(features->URI());
    }
    RETURN_IF_FAILED(
        ConvertFeatureSubLayer(layer->SecondFeatures(), MosaicSubLayerKind::SecondFeatures, features));
    if (features) cimLayer->SetSecondFeaturesURI(features->URI());
    RETURN_IF_FAILED(
        ConvertFeatureSubLayer(layer->ThirdFeatures(), MosaicSubLayerKind::ThirdFeatures, features));
    if (features) cimLayer->SetThirdFeaturesURI(features->URI());

    Ref<ICIMRasterLayer> raster;
    RETURN_IF_FAILED(ConvertRasterSubLayer(layer->RasterLayer(), raster));
    if (!raster) return S_OK;
    cimLayer->SetRasterURI(raster->URI());
    PassSettingsDown(layer, cimLayer, raster);
    return S_OK;
}

void MosaicLayerConverter::ConvertDataSource(IMosaicLayer* layer, ICIMMosaicLayer* cimLayer) {
    const auto data = Query<IDataLayer>(layer);
    const auto name = data ? Query<IDatasetName>(data->DataSourceName()) : nullptr;
    Ref<ICIMDataConnection> connection;
    if (name) Mirel::GetDataConnectionFromDatasetName(name, GetOptionObjectSet(), connection);
    if (!connection) return;
    cimLayer->SetDataConnection(connection);

    // The data of a marked mosaic's sub-layers counts as marked too.
    const auto mark = Query<ICIMDataConnectionFlag>(connection);
    const auto manager = ManagerImpl();
    if (mark && mark->Marked() != 0 && manager) manager->AddDataSourceOptions(layer);
}

}  // namespace mapweave

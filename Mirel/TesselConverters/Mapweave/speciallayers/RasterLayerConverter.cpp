/*
 * Turns a layer that draws one raster into a CIM raster, image service or mosaic layer. Accepts
 * admits the source, ConvertAccepted puts the content of a basemap wrapper in its place, and
 * BuildLayer creates the fitting definition and fills it. The data connection is fetched before
 * the colorizer, because it decides whether a default colorizer may stand in for a renderer that
 * gave none. Service details are added only where both the source and the definition have that
 * interface.
 */
#include "speciallayers/RasterLayerConverter.h"

#include "com/Creation.h"
#include "model/cim/colorizers.h"
#include "model/cim/rasters.h"
#include "model/core/basics.h"
#include "model/older/raster_renderers.h"
#include "model/older/services.h"
#include "model/older/time.h"
#include "platform/mapping/DataConnections.h"
#include "platform/mapping/DefaultColorizers.h"
#include "platform/mapping/Layers.h"
#include "platform/runtime/Paths.h"

namespace mapweave {
namespace {

constexpr CLSID kAcceptedClasses[] = {CLSID_RasterLayer, CLSID_ImageServiceLayer, CLSID_CoverageServiceLayer,
                                      CLSID_MosaicImageLayer, CLSID_BasemapRasterLayer};

constexpr TextView kTilePackageExtension = u".kesp";

CLSID CIMClassFor(IRasterLayer* layer) {
    // The mosaic test has to come first: a layer that answers both interfaces would otherwise
    // become an ordinary image service layer.
    if (Answers<IImageServerPart>(layer)) return CLSID_CIMMosaicImageLayer;
    return Answers<IServiceRasterLayer>(layer) ? CLSID_CIMImageServiceLayer : CLSID_CIMRasterLayer;
}

// Only a standard connection has a workspace string to look at; any other kind gives false. Case
// does not matter, so both base.kesp and BASE.KESP count.
bool IsTilePackage(ICIMDataConnection* connection) {
    const auto standard = Query<ICIMStandardDataConnection>(connection);
    return standard && EqualsNoCase(ExtensionOf(standard->WorkspaceConnection()), kTilePackageExtension);
}

// The raster that is drawn in the place of this one.
Ref<IRaster2> DisplayedRaster(IRaster2* raster) {
    const auto dataset = raster ? Query<IRasterDataset>(raster->RasterDataset()) : nullptr;
    const auto helper = dataset ? Create<RasterHelper>() : nullptr;
    const auto shown = helper ? helper->GetDisplayDataset(dataset, 0) : nullptr;
    // The raster passed in is the answer whenever a step above yields nothing or the dataset shown
    // is the same object. A new raster is created only for a real substitute, and a null raster
    // comes back as null.
    return shown && !IsSameObject(shown, dataset) ? shown->CreateRaster() : Ref(raster);
}

bool HasTableRelationship(IRasterLayer* layer) {
    // One relationship is enough, so a join settles the question, and otherwise only the first
    // related entry is looked at.
    if (const auto joined = Query<IJoinedLayer>(layer); joined && joined->JoinRelationship()) return true;
    const auto related = Query<IRelatedLayer>(layer);
    return related && related->Relationship(0);
}

// Empty when there is no such field.
String FieldNameAt(ITable* table, int32_t index) {
    const auto fields = table ? table->Fields() : nullptr;
    const auto field = fields ? fields->Item(index) : nullptr;
    return field ? field->Name() : String();
}

}  // namespace

HRESULT RasterLayerConverter::Reset() {
    m_symbolConverter = nullptr;
    return SpecialLayerConverter::Reset();
}

HRESULT RasterLayerConverter::Accepts(const ConversionRequest& request) {
    return AcceptsClassOrName(request.source, kAcceptedClasses);
}

HRESULT RasterLayerConverter::ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) {
    const auto wrapper = Query<IBasemapLayerWrapper>(source);
    if (!wrapper) return SpecialLayerConverter::ConvertAccepted(source, result);
    // Only one wrapper is taken off. From here on the content is the source, so BuildLayer chooses
    // the CIM class by the interfaces of the inner layer and not by those of the wrapper.
    return SpecialLayerConverter::ConvertAccepted(Query<IUnknown>(wrapper->BasemapContent()), result);
}

HRESULT RasterLayerConverter::BuildLayer(IRasterLayer* layer, Ref<ICIMDefinition>& definition) {
    if (!layer) return E_INVALIDARG;
    CreateLayerContext(Query<ILayer>(layer));
    definition = CreateNamedLayer(CIMClassFor(layer), layer);
    const auto cimLayer = Query<ICIMRasterLayer>(definition);
    // Each class that CIMClassFor can choose must answer this interface, since the connection,
    // colorizer and attribute table are set through it.
    if (!cimLayer) return E_FAIL;

    FillLayerDefinition(layer, definition);
    ConvertRasterDataSource(layer, cimLayer);
    const auto service = Query<IServiceRasterLayer>(layer);
    const auto cimService = Query<ICIMImageServiceLayer>(definition);
    if (service && cimService) ConvertImageServiceLayer(service, cimService);
    Mirel::InitTimeDefinitions(Query<ITimeData>(layer), definition);
    return S_OK;
}

void RasterLayerConverter::ConvertRasterDataSource(IRasterLayer* layer, ICIMRasterLayer* cimLayer) {
    const auto connection = GetLayerDataConnection(layer);
    if (connection) cimLayer->SetDataConnection(connection);

    Ref<ICIMRasterColorizer> colorizer;
    const auto renderer = layer->Renderer();
    ConvertRasterRenderer(layer, renderer, colorizer);
    // In a tile package the default colorizer replaces a renderer that is missing or did not
    // convert, and nothing is reported if it can be created. Elsewhere a renderer without a
    // colorizer is reported, while a layer that has no renderer silently gets a null colorizer.
    if (!colorizer && IsTilePackage(connection)) colorizer = CreateTilePackageColorizer(layer);
    if (!colorizer && renderer) AddPrepareResult(ResultCode::SymbologyNotSupported, nullptr, layer, renderer);
    cimLayer->SetColorizer(colorizer);

    if (const auto display = Query<IDisplayTable>(layer)) {
        cimLayer->SetAttributeTable(ConvertAttributeTable(layer, display->DisplayedTable()));
    }
}

Ref<ICIMDataConnection> RasterLayerConverter::GetLayerDataConnection(IRasterLayer* layer) {
    // An invalid layer is reported but still asked for its connection. The caller then has to cope
    // with null, which it does by leaving the connection unset.
    if (const auto general = Query<ILayer>(layer); general && !general->Valid()) {
        AddPrepareResult(ResultCode::DataSourceInaccessible, nullptr, layer);
    }
    Ref<ICIMDataConnection> connection;
    GetImageServiceDataConnection(layer, connection);
    return connection;
}

Ref<ICIMRasterColorizer> RasterLayerConverter::CreateTilePackageColorizer(IRasterLayer* layer) const {
    const ColorProfiles profiles = GetColorProfiles();
    // The default is worked out from the raster that is actually drawn, which may belong to
    // another dataset than the layer's own.
    return RasterColorizerUtils::CreateDefaultRasterColorizer(DisplayedRaster(layer->Raster()), profiles.rgb,
                                                              profiles.cmyk);
}

Ref<ICIMRasterTable> RasterLayerConverter::ConvertAttributeTable(IRasterLayer* layer, ITable* displayed) {
    // FieldNameAt gives an empty name when there is no table or field, and an empty name makes
    // CreateCIMRasterTable choose a default display field.
    const auto table = CreateCIMRasterTable(displayed, FieldNameAt(displayed, layer->DisplayFieldIndex()));
    if (!table) return nullptr;

    // Needs both a relationship query table and a join or relation on the layer itself. The
    // connection is then made from the joined table together with the layer's raster; in other
    // cases this step sets none.
    if (const auto joined = Query<IRelQueryTable>(displayed); joined && HasTableRelationship(layer)) {
        Ref<ICIMDataConnection> connection;
        Mirel::GetRelQueryTableDataConnectionFromRaster(joined, layer->Raster(), GetOptionObjectSet(),
                                                        connection, AllowsInMemoryData());
        if (connection) table->SetDataConnection(connection);
    }
    ConvertDisplayFieldAndDefinitionQuery(layer, table);
    return table;
}

Ref<ICIMRasterTable> RasterLayerConverter::CreateCIMRasterTable(ITable* source, TextView displayField) {
    const auto table = Create<CIMRasterTable>();
    if (!table) return nullptr;
    table->SetDisplayField(displayField.empty() ? Mirel::GetDefaultDisplayField({}, source)
                                                : String(displayField));
    return table;
}

}  // namespace mapweave

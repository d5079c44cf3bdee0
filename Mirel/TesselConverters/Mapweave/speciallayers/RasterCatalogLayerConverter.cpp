/*
 * Builds a CIM raster catalog layer from a layer over a table of rasters, entered through Accepts
 * and then BuildLayer. BuildLayerContent chooses the work by interface: a display layer gets a
 * feature side (table, renderer, labels) and a raster side, a catalog layer gets a raster side and
 * then a table made from its catalog. Both raster sides start with ConvertDisplaySettings, and a
 * false answer from it ends them. Parts that cannot be had are skipped, some with a prepare
 * result, so BuildLayer itself fails only when the definition is missing or of the wrong kind.
 */
#include "speciallayers/RasterCatalogLayerConverter.h"

#include "com/Creation.h"
#include "framework/Copies.h"
#include "model/cim/colorizers.h"
#include "model/cim/label_classes.h"
#include "model/cim/rasters.h"
#include "model/cim/renderers.h"
#include "model/cim/symbols.h"
#include "model/core/basics.h"
#include "model/older/data.h"
#include "model/older/geometry.h"
#include "model/older/labels.h"
#include "model/older/layers.h"
#include "model/older/raster_catalogs.h"
#include "model/older/raster_renderers.h"
#include "model/older/rasters.h"
#include "model/older/renderers.h"
#include "model/older/symbols.h"
#include "strings/rasters.h"

namespace mapweave {
namespace {

constexpr CLSID kAcceptedClasses[] = {CLSID_RasterCatalogDisplayLayer, CLSID_RasterCatalogLayer};

// True only when all three values differ from -1: 100, 50 and -1 give false. The answer decides
// only about a report, since ConvertDisplaySettings copies the same values either way.
bool SwitchesToWireframes(IRasterCatalogDisplaySettings* settings) {
    constexpr int32_t kUnset = -1;
    return settings->DisplayLong18() != kUnset && settings->DisplayLong8() != kUnset &&
           settings->DisplayLong3() != kUnset;
}

// Does nothing for a layer without a property set. The two properties are applied independently,
// so a set that has a sort field but no direction changes only the field.
void ConvertSortOrder(IUnknown* layer, ICIMRasterCatalogLayer* cimLayer) {
    const auto owner = Query<IRasterCatalogProperties>(layer);
    const auto properties = owner ? owner->CatalogProperties() : nullptr;
    if (!properties) return;

    const Variant field = properties->GetProperty(LoadText(strings::SortField));
    if (const auto name = field.ToText(); name && !field.IsEmpty()) cimLayer->SetSortField(*name);
    const Variant order = properties->GetProperty(LoadText(strings::SortAscending));
    if (const auto ascending = order.ToBool(); ascending && !order.IsEmpty())
        cimLayer->SetSortAscending(*ascending);
}

}  // namespace

HRESULT RasterCatalogLayerConverter::Accepts(const ConversionRequest& request) {
    return AcceptsClass(request.source, kAcceptedClasses);
}

HRESULT RasterCatalogLayerConverter::BuildLayer(IUnknown* layer, Ref<ICIMDefinition>& definition) {
    CreateLayerContext(Query<ILayer>(layer));
    definition = CreateNamedLayer(CLSID_CIMRasterCatalogLayer, layer);
    const auto cimLayer = Query<ICIMRasterCatalogLayer>(definition);
    if (!cimLayer) return E_FAIL;
    FillLayerDefinition(layer, definition);
    BuildLayerContent(layer, cimLayer);
    // Comes after the content because the renderer and its symbols are converted in there.
    PropagateSymbolLevels();
    return S_OK;
}

void RasterCatalogLayerConverter::BuildLayerContent(IUnknown* layer, ICIMRasterCatalogLayer* cimLayer) {
    // The two interface tests are independent, not alternatives. For a layer that answers both,
    // the catalog pass runs second and what it sets replaces what this one set.
    if (const auto display = Query<IRasterCatalogDisplay>(layer)) {
        ConvertFootprintTable(layer, cimLayer);
        ConvertFootprintSymbology(layer, cimLayer);
        ConvertTimeDefinitions(layer, cimLayer);
        ConvertDisplayRasters(display, cimLayer);
    }
    if (const auto catalog = Query<IRasterCatalogLayer>(layer)) ConvertCatalogRaster(catalog, cimLayer);
}

void RasterCatalogLayerConverter::ConvertFootprintTable(IUnknown* layer, ICIMRasterCatalogLayer* cimLayer) {
    const auto table = Create<CIMFeatureTable>();
    // The popup depends on the same condition as the table: a layer that is no feature layer, or
    // whose display field and query fail to convert, gets neither.
    if (!Answers<IFeatureLayer>(layer) || FAILED(ConvertDisplayFieldAndDefinitionQuery(layer, table))) return;
    cimLayer->SetFeatureTable(table);
    ConvertPopup(layer, cimLayer);
}

void RasterCatalogLayerConverter::ConvertFootprintSymbology(IUnknown* layer,
                                                            ICIMRasterCatalogLayer* cimLayer) {
    const auto footprints = Query<IRenderedLayer>(layer);
    if (!footprints) return;
    // Set ahead of the early returns below, so the label switch is kept even when nothing else of
    // the symbology is.
    cimLayer->SetShowLabels(footprints->ShowLabels());

    const auto integers = footprints->IntegerList();
    // A missing list ends the whole method: the link field, the renderer and the label classes are
    // left out with it.
    if (!integers) return;
    cimLayer->SetIntegerList(CreateCIMIntegerList(integers));
    ConvertLinkField(layer, cimLayer);

    const auto renderer = footprints->Renderer();
    if (!renderer) return;
    Ref<ICIMRenderer> converted;
    {
        // This use covers the symbols of the renderer only. The block ends it before the symbol
        // layer drawing and the labels are dealt with.
        const ScopedSymbolUse use(*this, SymbolUse::RasterCatalogLayer);
        ConvertFeatureRenderer(footprints, renderer, converted);
    }
    // The outcome of the conversion is not examined, so a renderer that yields nothing puts null
    // here and the steps below still run.
    cimLayer->SetRenderer(converted);
    if (FAILED(SetSymbolLayerDrawing(cimLayer))) return;

    if (const auto labels = footprints->LabelClasses()) {
        const auto shapes = Query<ILayerGeometryType>(layer);
        // A layer that does not tell its geometry type hands on the zero value of the enumeration.
        ConvertLabelClasses(labels, cimLayer->LabelClasses(),
                            shapes ? shapes->GeometryType() : olvanGeometryType{});
    }
}

// Copies first and judges last. When the symbol is what is missing, the numeric values are already
// on the layer and stay there, while the callers skip the colorizers and all that follows them.
bool RasterCatalogLayerConverter::ConvertDisplaySettings(IUnknown* layer, ICIMRasterCatalogLayer* cimLayer) {
    const auto settings = Query<IRasterCatalogDisplaySettings>(layer);
    if (!settings) return false;
    cimLayer->SetLong147(settings->DisplayLong3());
    cimLayer->SetLong163(settings->DisplayLong8());
    cimLayer->SetLong159(settings->DisplayLong10());
    cimLayer->SetLong157(KnownOr(settings->DisplayLong15(), 3, 0));
    cimLayer->SetLong149(settings->DisplayLong18());

    Ref<ICIMSymbolReference> symbol;
    {
        const ScopedSymbolUse use(*this, SymbolUse::RasterCatalogProperties);
        symbol = ConvertSymbol(settings->DisplaySymbol(), false);
    }
    // Tested before the symbol is, so a layer whose symbol does not convert still gets this
    // result. Without a map context object there is no result, though the values have been copied
    // all the same.
    if (SwitchesToWireframes(settings) && GetMapContextObject()) {
        AddPrepareResult(ResultCode::RasterCatalogWireframe, nullptr, settings);
    }
    if (!symbol) return false;
    cimLayer->SetDisplaySymbol(symbol);
    cimLayer->SetLong151(0);
    return true;
}

void RasterCatalogLayerConverter::ConvertDisplayRasters(IRasterCatalogDisplay* display,
                                                        ICIMRasterCatalogLayer* cimLayer) {
    // The sort order and everything after it need a converted display symbol. The raster settings
    // come last and also need the colorizer list to have been created, though not that it holds
    // anything.
    if (!ConvertDisplaySettings(display, cimLayer)) return;
    ConvertSortOrder(display, cimLayer);
    if (!ConvertColorizers(display, display->RasterRenderers(), cimLayer)) return;
    const auto source = Query<IRasterCatalogRasterSource>(display);
    // ConvertRasterSettings takes a null source and answers null, so a display without raster
    // settings needs no branch of its own.
    cimLayer->SetRasterSettings(ConvertRasterSettings(source ? source->RasterSettings() : nullptr, display));
}

void RasterCatalogLayerConverter::ConvertCatalogRaster(IRasterCatalogLayer* layer,
                                                       ICIMRasterCatalogLayer* cimLayer) {
    // An array of one lets the single renderer take the same path, with the same reports, as the
    // several of a display layer. A null renderer gives an empty list and no report.
    const Ref<IUnknown> renderers[] = {layer->Renderer()};
    if (!ConvertDisplaySettings(layer, cimLayer) || !ConvertColorizers(layer, renderers, cimLayer)) return;

    const auto catalog = layer->CatalogTable();
    // The display settings and colorizers are already set by now and stay; the layer merely goes
    // without a feature table.
    if (!catalog) return AddPrepareResult(ResultCode::DataSourceInaccessible, nullptr, layer);
    const auto table = ConvertCatalogTable(catalog, layer);
    if (ArePrepareResultsEnabled()) RunLayerCheck(Query<ILayer>(layer));
    cimLayer->SetFeatureTable(table);
}

bool RasterCatalogLayerConverter::ConvertColorizers(IUnknown* layer, std::span<const Ref<IUnknown>> renderers,
                                                    ICIMRasterCatalogLayer* cimLayer) {
    const auto colorizers = Create<CIMColorizerList>();
    if (!colorizers) return false;
    // A renderer that does not convert is reported and left out; the others and the settings stay.
    for (const auto& renderer : renderers) {
        Ref<ICIMRasterColorizer> colorizer;
        // The colorizer tells the outcome, not the HRESULT, because ConvertRasterRenderer answers
        // S_OK without one for a renderer class it does not know. An object that is no raster
        // renderer arrives there as null and is reported below too.
        ConvertRasterRenderer(layer, Query<IRasterRenderer>(renderer), colorizer);
        if (colorizer) {
            colorizers->Add(colorizer);
        } else if (renderer) {
            // Null entries pass silently. A list of one supported renderer, one of an unknown
            // class and one null gives one colorizer and one result.
            AddPrepareResult(ResultCode::SymbologyNotSupported, nullptr, layer, renderer);
        }
    }
    cimLayer->SetColorizers(colorizers);
    return true;
}

Ref<ICIMRasterCatalogRasterSettings> RasterCatalogLayerConverter::ConvertRasterSettings(
    IRasterCatalogRasterSettings* source, IUnknown* layer) {
    const auto settings = source ? Create<CIMRasterCatalogRasterSettings>() : nullptr;
    if (!settings) return nullptr;
    settings->SetLong17(source->Long32());
    settings->SetLong7(KnownOr(source->Long17(), 2, 3));
    // The fallback of -1 and the + 1 belong together: the fallback ends up as 0, while a known 2
    // becomes 3. Changing only one of them would shift the fallback onto another value.
    settings->SetLong3(KnownOr(source->Long54(), 2, -1) + 1);  // the CIM keeps 0 for "none of these"
    settings->SetLong5(KnownOr(source->Long21(), 2, 3));
    settings->SetShort9(source->Short58());
    settings->SetLong11(KnownOr(source->Long47(), 4, 0));
    settings->SetLong15(source->Long31());

    Ref<ICIMDataConnection> connection;
    const auto raster = source->Raster();
    // A raster without a usable connection costs only the connection; the settings above are
    // returned regardless.
    if (raster && SUCCEEDED(GetRasterDataConnection(raster, layer, connection))) {
        settings->SetDataConnection(connection);
    }
    return settings;
}

Ref<ICIMFeatureTable> RasterCatalogLayerConverter::ConvertCatalogTable(IRasterCatalogTable* catalog,
                                                                       IUnknown* layer) {
    const auto table = Create<CIMFeatureTable>();
    if (!table) return nullptr;

    Ref<ITable> source = catalog->Table();
    const auto display = Query<IDisplayTable>(source);
    // The displayed table replaces the catalog's own only when it is a relationship query table,
    // so that the connection describes the join. Any other displayed table is passed over.
    if (const auto displayed = display ? display->DisplayedTable() : nullptr;
        Answers<IRelQueryTable>(displayed)) {
        source = displayed;
    }
    Ref<ICIMDataConnection> connection;
    // Compared with S_OK and not by SUCCEEDED, so another success code such as S_FALSE also leaves
    // the connection unset. The query is set in either case.
    if (GetFeatureDataConnection(source, layer, connection) == S_OK) table->SetDataConnection(connection);
    table->SetDefinitionQuery(catalog->WhereClause());
    return table;
}

}  // namespace mapweave

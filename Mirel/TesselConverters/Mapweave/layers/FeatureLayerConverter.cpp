/*
 * Turns feature layers into CIM layer definitions, and label placement properties that come alone
 * into their CIM counterparts. A request has to pass Accepts, after which ConvertAccepted takes
 * either the placement path or the layer path. On the layer path BuildLayer creates the definition
 * and hands it from step to step, each adding its part. The order counts: some steps read what
 * earlier ones wrote, and the symbol level report examines the result, so it comes at the end.
 */
#include "layers/FeatureLayerConverter.h"

#include "com/Creation.h"
#include "layers/LabelPlacement.h"
#include "model/cim/label_placement.h"
#include "model/cim/layers.h"
#include "model/core/basics.h"
#include "model/older/data.h"
#include "model/older/label_placement.h"
#include "model/older/services.h"

namespace mapweave {
namespace {

constexpr CLSID kAcceptedClasses[] = {
    CLSID_FeatureLayer,
    CLSID_AnnotationLayer,
    CLSID_DimensionLayer,
    CLSID_TrackingLayer,
    CLSID_ImageServiceFeatureLayer,
    CLSID_CatalogFeatureLayer,
    CLSID_StandardPlacementProperties,
    CLSID_VardoPlacementProperties,
    CLSID_DrawingFeatureLayer,
};

// Goes from the layer's data source name to the workspace name and on to the class id of its
// factory. A gap anywhere in that chain gives false, so a layer whose source cannot be traced is
// not excluded.
bool IsExcludedWorkspaceLayer(IUnknown* layer) {
    const auto data = Query<IDataLayer>(layer);
    const auto dataset = Query<IDatasetName>(data ? data->DataSourceName() : nullptr);
    const auto workspace = dataset ? dataset->WorkspaceName() : nullptr;
    if (!workspace || workspace->Type() != WorkspaceType::FileSystem) return false;
    const auto factory = workspace->Factory();
    const auto identity = Query<IClassIdentity>(factory ? factory->FactoryID() : nullptr);
    return identity && identity->Guid() == CLSID_UnsupportedWorkspaceFactory;
}

bool HasRenderer(IFeatureLayer* layer) {
    return Answers<IRenderedLayer>(layer) || Answers<ITrackingLayer>(layer);
}

// The first match wins, so the order is part of the result. A layer that answers both
// IImageServerPart and IRenderedLayer becomes an image service layer; tested the other way round
// it would become a plain one. Tracking layers share the class of plain feature layers. With no
// match the value is empty, and BuildLayer returns E_NOTIMPL.
std::optional<CLSID> CIMClassOf(IFeatureLayer* layer) {
    if (Answers<IImageServerPart>(layer)) return CLSID_CIMImageServiceFeatureLayer;
    if (HasRenderer(layer)) return CLSID_CIMFeatureLayer;
    if (Answers<IAnnotationFeatureLayer>(layer)) return CLSID_CIMAnnotationLayer;
    if (Answers<IDimensionFeatureLayer>(layer)) return CLSID_CIMDimensionLayer;
    return {};
}

// What a copy that stopped has left is handed out too.
Ref<IUnknown> ConvertLonePlacement(IUnknown* source) {
    if (const auto standard = Query<IStandardPlacementProperties>(source)) {
        const auto result = Create<CIMStandardPlacementProperties>();
        ConvertStandardPlacementProperties(standard, result);
        return result;
    }
    // A source of neither kind leaves the result null, which ConvertAccepted turns into E_FAIL.
    const auto vardo = Query<IVardoPlacementProperties>(source);
    const auto result = vardo ? Create<CIMVardoPlacementProperties>() : nullptr;
    if (result) ConvertVardoPlacementProperties(vardo, result);
    return result;
}

}  // namespace

// S_FALSE is a success code in COM, so the answer is compared with S_OK; a SUCCEEDED test would
// let declined classes through. The workspace is examined for CLSID_FeatureLayer only, and the
// other classes keep the answer of the list.
HRESULT FeatureLayerConverter::Accepts(const ConversionRequest& request) {
    const HRESULT answer = AcceptsClass(request.source, kAcceptedClasses);
    if (answer != S_OK || ClassIDOf(request.source) != CLSID_FeatureLayer) return answer;
    return IsExcludedWorkspaceLayer(request.source) ? S_FALSE : S_OK;
}

HRESULT FeatureLayerConverter::ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) {
    if (Answers<ILabelPlacementProperties>(source)) {
        result = ConvertLonePlacement(source);
        return result ? S_OK : E_FAIL;
    }
    const HRESULT answer = LayerConverter::ConvertAccepted(source, result);
    // Only an abort skips the reports. After another failure they still run, and
    // ReportSymbolLevelReasons copes with a missing definition by returning at once.
    if (answer == E_ABORT) return answer;
    const auto layer = Query<ILayer>(source);
    ReportTimeData(layer);
    ReportSymbolLevelReasons(layer, Query<ICIMDefinition>(result));
    return answer;
}

HRESULT FeatureLayerConverter::BuildLayer(IFeatureLayer* layer, Ref<ICIMDefinition>& definition) {
    if (!layer) return E_INVALIDARG;
    // Comes before everything else because it may give the layer another feature class, and the
    // steps below read the class from the layer.
    RETURN_IF_FAILED(MaterializeDataSource(layer));
    const auto cimClass = CIMClassOf(layer);
    if (!cimClass) return E_NOTIMPL;

    CreateLayerContext(layer);
    CheckLayerState(layer);
    definition = CreateNamedLayer(*cimClass, layer);
    const auto cimLayer = Query<ICIMFeatureLayerDefinition>(definition);
    if (!cimLayer) return E_FAIL;
    cimLayer->SetLong13(0);

    // ConvertFeatureTable has to precede ConvertContentOfKind: the selection settings are written
    // only if the definition already has its table, and would be left out without any error.
    // Symbol levels are propagated after the symbology step, when the layer's symbols have been
    // converted.
    ConvertLayerBasics(layer, cimLayer);
    ConvertFeatureTable(layer, cimLayer);
    ConvertTimeDefinitions(layer, cimLayer);
    ConvertPageDefinition(layer, cimLayer);
    ConvertContentOfKind(layer, cimLayer);
    ConvertFeatureServiceConnection(layer, cimLayer);
    PropagateSymbolLevels();
    return S_OK;
}

void FeatureLayerConverter::ConvertContentOfKind(IFeatureLayer* layer, ICIMDefinition* definition) {
    const auto rendered = Query<IRenderedLayer>(layer);
    const auto cimRendered = Query<ICIMRenderedLayer>(definition);
    if (rendered && cimRendered) ConvertFeatureLayerSymbology(rendered, cimRendered);

    if (const auto annotation = Query<ICIMAnnotationLayer>(definition)) {
        ConvertAnnotationLayerProperties(layer, annotation);
    }

    const auto dimensions = Query<ICIMDimensionLayer>(definition);
    const auto display = Query<ILayerDisplayValue>(layer);
    if (dimensions && display) dimensions->SetDisplayValue(display->DisplayValue());
}

// S_OK does not mean that a copy was made. The layer keeps its source when that is persistent, not
// transient or not copyable, and also when no target workspace can be opened. A failing
// get_CanCopy, Copy or SetFeatureClass, however, is returned and ends BuildLayer before a
// definition exists.
HRESULT FeatureLayerConverter::MaterializeDataSource(IFeatureLayer* layer) const {
    const auto dataset = Query<IDataset>(layer->FeatureClass());
    if (Answers<IPersistentSource>(dataset) || !Answers<ITransientSource>(dataset)) return S_OK;
    VARIANT_BOOL canCopy = VARIANT_FALSE;
    RETURN_IF_FAILED(dataset->get_CanCopy(&canCopy));
    const auto target = Repository();
    if (!canCopy || !target || !target->Location()) return S_OK;
    Ref<IWorkspace> workspace;
    if (FAILED(OpenTargetWorkspace(workspace)) || !workspace) return S_OK;

    Ref<IDataset> copy;
    RETURN_IF_FAILED(dataset->Copy(dataset->Name(), workspace, copy.Put()));
    return layer->SetFeatureClass(Query<IFeatureClass>(copy));
}

}  // namespace mapweave

/*
 * Decides whether a network analysis layer can be converted and builds the CIM layer around it.
 * BuildLayer first binds the network dataset, then copies the solve context into the target
 * workspace, and only after both creates the CIM layer and has BuildLayerContent fill it from the
 * copy. The NetworkBinding carries the network source into the context copy and the connection
 * into the CIM layer.
 */
#include "speciallayers/RoutewiseLayerConverter.h"

#include "com/Creation.h"
#include "model/cim/maps.h"
#include "model/older/layers.h"
#include "platform/mapping/DataConnections.h"
#include "speciallayers/NetworkBinding.h"
#include "speciallayers/NetworkDatasetLayerConverter.h"

namespace mapweave {
namespace {

// A code of its own, so that ConvertAccepted can tell a missing network from other failures.
constexpr HRESULT kNoNetworkData = MakeResult(0x80045021);

HRESULT ReportNoNetworkData() {
    if (const auto reporter = Create<ErrorReporter>()) {
        reporter->Report(
            kNoNetworkData, 0, u"Olvan Routewise Solvers", GUID_SolverErrors,
            u"Solve context must be bound to a Network Dataset. The network dataset could not be "
            u"accesed. The RWLayer import/conversion process requires that the database containing "
            u"the network dataset exists and is not in a legacy format.");
    }
    return kNoNetworkData;
}

// The new context is created empty of the analysis classes as far as this code relies on it;
// CopyClassesFrom then brings them over. The caller must not use `copy` after a failure, since it
// may already be set.
HRESULT CopyContext(IRWSolveContext* context, IRWNetworkSource* source, TextView name, IWorkspace* workspace,
                    Ref<IRWSolveContext>& copy) {
    const auto factory = Query<IRWSolverContextFactory>(context->Solver());
    if (!factory) return E_FAIL;
    RETURN_IF_FAILED(factory->CreateContext(source, name, workspace, context, copy.Put()));
    const auto edit = Query<IRWSolveContextEdit>(copy);
    if (!edit) return E_FAIL;
    RETURN_IF_FAILED(edit->CopyClassesFrom(context));
    edit->SetLong7(0);
    return S_OK;
}

Ref<ICIMDataConnection> ConnectionOf(IWorkspace* workspace) {
    const auto connection = Create<CIMStandardDataConnection>();
    Mirel::PopulateDataConnectionFromIName(Query<IName>(workspace->WorkspaceName()), connection);
    return connection;
}

}  // namespace

// A layer without a solve context is accepted too. BuildLayer then answers E_FAIL for it, so it is
// treated as a failed conversion and not as a layer of another kind.
HRESULT RoutewiseLayerConverter::Accepts(const ConversionRequest& request) {
    const auto layer = Query<IRWLayer>(request.source);
    if (!layer) return S_FALSE;
    const auto context = layer->Context();
    return !context || IsSupportedNetwork(context->NetworkDataset()) ? S_OK : S_FALSE;
}

HRESULT RoutewiseLayerConverter::ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) {
    m_sourceObject = source;
    // With a map context object present the layer is refused and reported before anything is
    // built.
    if (GetMapContextObject()) {
        AddPrepareResult(ResultCode::LayerTypeNotSupported, nullptr, source);
        return E_INVALIDARG;
    }
    Ref<ICIMDefinition> definition;
    const HRESULT built = BuildLayer(Query<IRWLayer>(source), definition);
    if (built == kNoNetworkData) AddPrepareResult(ResultCode::DataSourceInaccessible, nullptr, source);
    // These two end the conversion here. Other failures go on to FinishLayer, which is given
    // `built`, and a result that it produces turns the answer into S_OK.
    if (built == kNoNetworkData || built == E_ABORT) return built;

    const HRESULT common = FinishLayer(source, definition, result, built);
    return result ? S_OK : common;
}

HRESULT RoutewiseLayerConverter::BuildLayer(IRWLayer* layer, Ref<ICIMDefinition>& definition) {
    const auto named = Query<ILayer>(layer);
    const auto context = layer->Context();
    if (!named || !context || !context->Solver()) return E_FAIL;

    NetworkBinding binding;
    RETURN_IF_FAILED(BindNetwork(context, binding));
    // BindNetwork can succeed and still leave the connection null, so the connection is tested
    // apart from its HRESULT.
    if (!binding.connection) return ReportNoNetworkData();

    Ref<IWorkspace> workspace;
    if (FAILED(OpenTargetWorkspace(workspace)) || !workspace) return E_FAIL;
    Ref<IRWSolveContext> copy;
    RETURN_IF_FAILED(CopyContext(context, binding.source, named->Name(), workspace, copy));

    const auto created = CreateNamedLayer(CLSID_CIMRWLayer, layer);
    const auto cimLayer = Query<ICIMRWLayer>(created);
    if (!cimLayer) return E_FAIL;
    cimLayer->SetWorkspaceConnection(ConnectionOf(workspace));
    cimLayer->SetNetworkConnection(binding.connection);
    FillLayerDefinition(layer, cimLayer);

    RETURN_IF_FAILED(CreateLayerContext(named));
    if (BuildLayerContent(layer, copy, cimLayer) == E_ABORT) return E_ABORT;
    PropagateSymbolLevels();
    // Set last, so a build that returned early hands out no half-filled layer.
    definition = created;
    return S_OK;
}

// The context's own dataset comes first. When the source or dataset cannot be reached, the CIM map
// of the conversion context is searched for a network that suits the solver.
HRESULT RoutewiseLayerConverter::BindNetwork(IRWSolveContext* context, NetworkBinding& binding) const {
    const auto edit = Query<IRWSolveContextEdit>(context);
    if (!edit) return E_FAIL;
    const auto dataset =
        SUCCEEDED(edit->get_NetworkSource(binding.source.Put())) ? context->NetworkDataset() : nullptr;
    if (dataset) {
        Mirel::GetDataConnectionFromDataset(Query<IDataset>(dataset), nullptr, binding.connection);
        return S_OK;
    }
    Ref<ICIMMap> map;
    GetCIMMapFromContext(map);
    return BindToNetworkOfMap(Repository(), Query<ICIMDefinition>(map), context->Solver(), binding);
}

}  // namespace mapweave

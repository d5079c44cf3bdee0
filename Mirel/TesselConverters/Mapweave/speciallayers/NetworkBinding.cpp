/*
 * Finds the network data for a solver from the connection XML that a host service keeps for a map.
 * BindToNetworkOfMap checks the user setting, loads the XML into a connection object and branches
 * on its type: a service connection goes to BindToPortal, any other to BindToDataset. Both work on
 * the two halves of the binding, the source for the solver and the connection for the CIM layer.
 * S_FALSE means that nothing was found to bind, a failure code that binding broke off.
 */
#include "speciallayers/NetworkBinding.h"

#include <algorithm>

#include "com/Creation.h"
#include "framework/Settings.h"
#include "model/cim/definitions.h"
#include "model/cim/live.h"
#include "model/cim/service_connections.h"
#include "model/core/basics.h"
#include "model/core/xml.h"
#include "model/older/network_analysis.h"
#include "platform/mapping/DataConnections.h"
#include "platform/mapping/LayerTrees.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Services.h"

namespace mapweave {
namespace {

constexpr TextView kSettingsKey = u"Software\\OLVAN\\Routewise";

// Ties a solver interface to the service and task names that a portal request needs.
struct SolverService {
    bool (*serves)(IUnknown* solver);
    TextView name;
    TextView task;
};

template <class I>
bool Is(IUnknown* solver) {
    return Answers<I>(solver);
}

constexpr SolverService kSolverServices[] = {
    {Is<IRouteSolver>, u"asyncRoute", u"FindRoutes"},
    {Is<IClosestFacilitySolver>, u"asyncClosestFacility", u"FindClosestFacilities"},
    {Is<IServiceAreaSolver>, u"asyncServiceArea", u"GenerateServiceAreas"},
    {Is<IODCostMatrixSolver>, u"asyncODCostMatrix", u"GenerateOriginDestinationCostMatrix"},
    {Is<ILocationAllocationSolver>, u"asyncLocationAllocation", u"SolveLocationAllocation"},
    {Is<IVRPSolver>, u"asyncVRP", u"SolveVehicleRoutingProblem"},
};

// Takes the first row whose interface the solver answers. A route solver gives asyncRoute and
// FindRoutes; a solver that matches no row gives empty names and a null serves.
SolverService GetSolverServiceNames(IUnknown* solver) {
    const auto found =
        std::ranges::find_if(kSolverServices, [&](const auto& row) { return row.serves(solver); });
    return found == std::end(kSolverServices) ? SolverService{} : *found;
}

Ref<ICIMDataConnection> BuildGPServiceConnection(TextView portalUrl, TextView serviceUrl, TextView task) {
    // Both addresses must look like URLs, otherwise the binding gets no connection. The check
    // covers syntax and does not contact the server.
    if (!PathIsURLW(portalUrl) || !PathIsURLW(serviceUrl)) return nullptr;
    const auto server = Create<CIMServerConnection>();
    const auto connection = Create<CIMServiceConnection>();
    if (!server || !connection) return nullptr;
    server->SetURL(portalUrl);
    server->SetHideUserProperty(true);
    server->SetUser(u"");
    server->SetText7(u"");
    server->SetAnonymous(true);

    connection->SetURL(serviceUrl);
    connection->SetObjectType(u"GPServer");
    connection->SetServerConnection(server);
    connection->SetObjectName(task);
    return connection;
}

String DefaultPortalUrl() {
    return ReadUserValue(kSettingsKey, u"DefaultPortalURL").AsText().value_or(u"");
}

HRESULT BindToPortal(ICIMServiceConnection* portal, IUnknown* solver, NetworkBinding& binding) {
    const auto server = Query<ICIMServerConnection>(portal->ServerConnection());
    if (!server) return E_UNEXPECTED;
    const auto tools = Create<RWLayerTools>();
    const auto source = Create<RWServiceNetworkSource>();
    if (!tools || !source) return E_FAIL;

    // The connection's own URL wins; the user's default portal only fills in for an empty one.
    const String portalUrl = server->URL().empty() ? DefaultPortalUrl() : server->URL();
    const SolverService service = GetSolverServiceNames(solver);
    // Set before the source is opened, so binding.connection may be filled even though a later
    // step returns a failure.
    binding.connection = BuildGPServiceConnection(
        portalUrl, tools->GetServiceURL(portalUrl, service.name, service.task), service.task);

    Ref<IPropertySet> description;
    RETURN_IF_FAILED(source->Describe(portalUrl, service.name, service.task, 0, description.Put()));
    RETURN_IF_FAILED(source->Open(description));
    binding.source = Query<IRWNetworkSource>(source);
    return S_OK;
}

HRESULT BindToDataset(ICIMDataConnection* connection, NetworkBinding& binding) {
    const auto dataset = Mirel::GetNetworkDatasetFromDataConnection(connection);
    if (!dataset) return E_FAIL;
    // This interface is preferred when a dataset answers both; a dataset with neither fails before
    // a connection is written.
    if (const auto provider = Query<INetworkSourceProvider>(dataset)) {
        binding.source = Query<IRWNetworkSource>(provider->GetSolverSource());
    } else if (const auto second = Query<INetworkSourceProvider2>(dataset)) {
        binding.source = Query<IRWNetworkSource>(second->GetSolverSource());
    } else {
        return E_FAIL;
    }
    Mirel::GetDataConnectionFromDataset(Query<IDataset>(dataset), nullptr, binding.connection);
    return S_OK;
}

}  // namespace

HRESULT BindToNetworkOfMap(ICIMRepository* target, ICIMDefinition* map, IUnknown* solver,
                           NetworkBinding& binding) {
    // The setting defaults to 0, so this lookup stays off until the user turns it on.
    if (!target || ReadUserSetting(kSettingsKey, u"UseNetworkDataSourceForZntImport", 0) == 0) return S_FALSE;
    // Without the service there is no network to find, which the layer reports as missing data.
    const auto service = NubraCore::FindService<IMapNetworkSourceService>();
    if (!service) return S_FALSE;

    const auto item = Query<IMEMap>(target->GetLiveObject(map));
    BString xml;
    // A map without a live object or stored XML counts as having no network, not as an error.
    if (!item || FAILED(service->GetConnectionXML(RepositorySync::GetRepositoryID(target), item->ItemID(),
                                                  xml.Put()))) {
        return S_FALSE;
    }
    const auto serializer = Create<ObjectSerializer>();
    if (!serializer) return E_FAIL;
    const auto connection = Query<ICIMDataConnection>(serializer->LoadFromString(xml));
    if (!connection) return S_FALSE;

    const auto portal = Query<ICIMServiceConnection>(connection);
    return portal ? BindToPortal(portal, solver, binding) : BindToDataset(connection, binding);
}

}  // namespace mapweave

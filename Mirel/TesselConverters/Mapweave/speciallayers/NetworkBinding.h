#pragma once

#include "model/cim/data.h"
#include "model/older/networks.h"

struct ICIMDefinition;
struct ICIMRepository;

namespace mapweave {

// The network data of an analysis: as its solver takes it, and as its CIM layer names it.
struct NetworkBinding {
    Ref<IRWNetworkSource> source;
    Ref<ICIMDataConnection> connection;
};

// For a solve context that is not bound: the network dataset or routing service that the host keeps for the
// map, if the user's settings allow that. S_FALSE, and no connection, when there is none.
HRESULT BindToNetworkOfMap(ICIMRepository* target, ICIMDefinition* map, IUnknown* solver,
                           NetworkBinding& binding);

}  // namespace mapweave

#pragma once

#include "model/core/server_objects.h"

struct IServerConnectionName;

// The server object through which a map is published. Each is null when its class cannot be created.
namespace mapweave {

Ref<IServerObject> NewServerObject();

// With the extensions that the connection's server offers; without a connection, the host's own.
Ref<IServerObjectConfiguration> BuildServerConfiguration(IServerConnectionName* connection);

}  // namespace mapweave

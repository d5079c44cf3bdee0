#pragma once

#include "model/cim/service_layers.h"

struct ILayer;

namespace mapweave {

enum class SublayerTree {
    Plain,     // of a tiled map service
    Detailed,  // of a dynamic one, whose leaves say more
    Wms,
};

// The tree below a service layer; one without sublayers is itself the only leaf. A sublayer that cannot be
// read is left out.
Ref<ICIMSublayerArray> ConvertSublayers(ILayer* service, SublayerTree tree);

}  // namespace mapweave

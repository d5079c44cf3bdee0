#pragma once

#include "com/Stream.h"
#include "model/library/codes.h"
#include "model/library/results.h"
#include "model/older/layers.h"

namespace ResultUtil {

struct LayerAndCode {
    Ref<ILayer> layer;  // the first among the result's objects, if any
    ResultCode code;
};
LayerAndCode GetLayerAndCode(IPrepareResult* result);

}  // namespace ResultUtil

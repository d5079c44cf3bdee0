#include "platform/mapping/PrepareResults.h"

#include "model/core/basics.h"

ResultUtil::LayerAndCode ResultUtil::GetLayerAndCode(IPrepareResult* result) {
    const auto objects = Query<IArray>(result->GetObject());
    Ref<ILayer> layer;
    for (int32_t i = 0; objects && !layer && i < objects->Count(); ++i)
        layer = Query<ILayer>(objects->Item(i));
    return {layer, result->GetCode()};
}

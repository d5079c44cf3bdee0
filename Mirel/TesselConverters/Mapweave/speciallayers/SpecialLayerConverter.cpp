#include "speciallayers/SpecialLayerConverter.h"

#include <algorithm>

#include "model/core/basics.h"
#include "model/older/layer_sources.h"

namespace mapweave {

HRESULT AcceptsClassOrName(IUnknown* source, std::span<const CLSID> classes) {
    const auto named = Query<ILayerSourceName>(source);
    if (!named || Answers<IPersistStream>(source)) return AcceptsClass(source, classes);
    const auto identity = Query<IClassIdentity>(named->SourceName());
    if (!identity) return E_FAIL;
    return std::ranges::find(classes, identity->Guid()) != classes.end() ? S_OK : S_FALSE;
}

}  // namespace mapweave

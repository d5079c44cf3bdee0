/*
 * Helpers that fall back on a layer's source name when the layer's class or dataset cannot be had
 * directly.
 */
#include "speciallayers/SpecialLayerConverter.h"

#include <algorithm>

#include "model/core/basics.h"
#include "model/older/layer_sources.h"
#include "model/older/layers.h"
#include "platform/mapping/DataConnections.h"

namespace mapweave {

HRESULT AcceptsClassOrName(IUnknown* source, std::span<const CLSID> classes) {
    const auto named = Query<ILayerSourceName>(source);
    // A source that can be persisted is judged by its own class, even if it also offers a source
    // name.
    if (!named || Answers<IPersistStream>(source)) return AcceptsClass(source, classes);
    const auto identity = Query<IClassIdentity>(named->SourceName());
    if (!identity) return E_FAIL;
    return std::ranges::find(classes, identity->Guid()) != classes.end() ? S_OK : S_FALSE;
}

Ref<ICIMDataConnection> ConnectToDatasetOrName(IUnknown* dataset, IUnknown* layer, IArray* marked) {
    Ref<ICIMDataConnection> connection;
    // The dataset is preferred. The name is tried only when `dataset` is null or no IDataset.
    if (const auto reached = Query<IDataset>(dataset)) {
        Mirel::GetDataConnectionFromDataset(reached, marked, connection);
    } else if (const auto data = Query<IDataLayer>(layer)) {
        Mirel::GetDataConnectionFromIName(data->DataSourceName(), marked, connection);
    }
    return connection;
}

}  // namespace mapweave

#pragma once

#include "com/Stream.h"
#include "model/library/codes.h"
#include "model/library/options.h"
#include "model/library/results.h"
#include "model/older/layers.h"

namespace ResultUtil {

struct LayerAndCode {
    Ref<ILayer> layer;  // the first among the result's objects, if any
    ResultCode code;
};
LayerAndCode GetLayerAndCode(IPrepareResult* result);

}  // namespace ResultUtil

// The results that a document keeps, with what the user decided about them.
class CPrepareResultsContainer {
public:
    // A kept result about the same thing passes its status and option on to the fresh one, which takes its
    // place.
    HRESULT SyncResults(IArrayOfIPrepareResult* results);

    // Both answer S_FALSE when there is nothing to do.
    HRESULT AddPersistedPrepareResult(IPrepareResult* result);
    HRESULT RemovePersistedPrepareResult(IPrepareResult* result);

    HRESULT GetPersistedPrepareResults(IArrayOfIPrepareResult** results) const;
    HRESULT Clear();

    // The options attached to the results, by the object that each result is about; null without any.
    static Ref<IArrayOfIObjectAndConverterOptions> GetObjectAndConverterOptions(
        IArrayOfIPrepareResult* results);

protected:
    HRESULT SaveResults(IStream* stream) const;
    HRESULT LoadResults(IStream* stream);

    // The container's owner has the dirty flag.
    virtual void MarkDirty() = 0;
    ~CPrepareResultsContainer() = default;

private:
    std::vector<Ref<IPrepareResult>> m_results;
};

namespace SVCUtil {

// The server type that stands for no particular server, and so has no connection.
inline constexpr int32_t kGenericServerType = 4;

inline bool IsGenericServerType(int32_t serverType) {
    return serverType == kGenericServerType;
}

}  // namespace SVCUtil

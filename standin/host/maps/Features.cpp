/*
 * Finds a feature by its object ID, reading the stored features in order until the first match.
 */
#include "model/older/features.stored.h"
#include "model/runtime/Behaviour.h"

namespace host {
namespace {

class FeatureLookup : public model::Stored<IFeatureStore> {
    HRESULT GetFeature(int32_t objectID, IFeature** found) override {
        // Cleared first, so that a search without a match leaves null beside the error.
        RETURN_IF_FAILED(HandOut(Ref<IFeature>(), found));
        for (const auto& feature : Features()) {
            if (feature && feature->ObjectID() == objectID) return HandOut(feature, found);
        }
        return E_INVALIDARG;
    }
};

const model::Behaviour<FeatureLookup> kFeatureLookup;

}  // namespace
}  // namespace host

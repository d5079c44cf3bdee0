/*
 * Answers which layers are masked, which layers mask a given one, and at which levels, by walking
 * the map's list of masks. Both layer queries run through Gather, which differs only in the layer
 * it picks from each mask.
 */
#include <unordered_set>

#include "com/Creation.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "model/older/masking.stored.h"
#include "model/runtime/Behaviour.h"

namespace host {
namespace {

class MaskedAndMaskingLayers : public model::Stored<IMapLayerMasking> {
    HRESULT GetMaskedLayers(IEnumLayer** layers) override {
        return Gather(layers, [](ILayerMask* mask) { return mask->MaskedLayer(); });
    }

    HRESULT GetMaskingLayers(ILayer* masked, IEnumLayer** layers) override {
        return Gather(layers, [&](ILayerMask* mask) {
            // Null tells Gather to skip a mask that belongs to another layer.
            return IsSameObject(mask->MaskedLayer(), masked) ? mask->MaskingLayer() : nullptr;
        });
    }

    // Each layer that is picked from a mask, once.
    template <class Pick>
    HRESULT Gather(IEnumLayer** out, Pick pick) {
        const auto layers = Create<LayerSequence>();
        if (!layers) return E_FAIL;
        std::unordered_set<IUnknown*> seen;
        for (const auto& mask : Masks()) {
            const auto layer = mask ? pick(mask) : nullptr;
            // Compared by COM identity, since pointers to different interfaces of one object may
            // differ. Two masks over the same layer yield one entry, placed where the layer was
            // first met.
            if (layer && seen.insert(Identity(layer)).second) layers->Add(layer);
        }
        return HandOut(layers, out);
    }
};

class LevelsOfMask : public model::Stored<IMaskingLevels> {
    HRESULT GetMaskingLevels(ILayer* masked, ILayer* masking, BSTR* levels) override {
        for (const auto& mask : As<IMapLayerMasking>()->Masks()) {
            // The first mask with this exact pair of layers decides; a pair without a mask ends in
            // E_INVALIDARG.
            if (mask && IsSameObject(mask->MaskedLayer(), masked) &&
                IsSameObject(mask->MaskingLayer(), masking)) {
                return mask->get_Levels(levels);
            }
        }
        return E_INVALIDARG;
    }
};

const model::Behaviour<MaskedAndMaskingLayers> kMaskedAndMaskingLayers;
const model::Behaviour<LevelsOfMask> kLevelsOfMask;

}  // namespace
}  // namespace host

/*
 * Looks up colour ramps by name through StyleHelper. The finder only checks that the ramp exists
 * and returns an item carrying its name; the item looks the ramp up again when its object is asked
 * for.
 */
#include "platform/mapping/Styles.h"

#include "com/Creation.h"
#include "model/core/styles.stored.h"
#include "model/runtime/Behaviour.h"

namespace host {
namespace {

class RampOfStyleItem : public model::Stored<IStyleItem> {
    HRESULT CreateObject(TextView rgbProfile, TextView cmykProfile, IUnknown** out) override {
        // The item keeps no style, so this search goes by name and profiles alone.
        const auto ramp = StyleHelper::FindColorRamp(Name(), {}, {}, rgbProfile, cmykProfile);
        return ramp ? HandOut(ramp, out) : E_FAIL;
    }
};

class ColorRampFinder : public model::Stored<IStyleItemFinder> {
    HRESULT FindItem(TextView style, StyleItemClass itemClass, TextView name, IStyleItem** out) override {
        // Clears the result first, so that S_FALSE comes with a null item.
        RETURN_IF_FAILED(HandOut(Ref<IStyleItem>(), out));
        if (itemClass != StyleItemClass::ColorRamp || !StyleHelper::FindColorRamp(name, style, {}, {}, {})) {
            return S_FALSE;
        }
        const auto item = Create<ColorRampStyleItem>();
        item->SetName(name);
        return HandOut(item, out);
    }
};

const model::Behaviour<RampOfStyleItem> kRampOfStyleItem;
const model::Behaviour<ColorRampFinder> kColorRampFinder;

}  // namespace
}  // namespace host

/*
 * Answers a colour ramp's CheckSteps by whether its stored step count is above zero.
 */
#include "model/older/colors.stored.h"
#include "model/runtime/Behaviour.h"

namespace host {
namespace {

class RampSteps : public model::Stored<IColorRamp> {
    HRESULT CheckSteps(VARIANT_BOOL* out) override { return HandOut(StepCount() > 0, out); }
};

const model::Behaviour<RampSteps> kRampSteps;

}  // namespace
}  // namespace host

/*
 * Turns a shift across the lines of a hatch into x and y offsets.
 */
#include "symbology/PatternFills.h"

#include <cmath>
#include <numbers>

namespace mapweave {

void SetHatchOffset(ICIMHatchFill* hatch, double rotation, double offset) {
    // Rotation 0 gives -90 degrees, so offset 4 becomes x 0 and y -4.
    const double across = (rotation - 90) * (std::numbers::pi / 180);
    hatch->SetOffsetX(std::cos(across) * offset);
    hatch->SetOffsetY(std::sin(across) * offset);
}

}  // namespace mapweave

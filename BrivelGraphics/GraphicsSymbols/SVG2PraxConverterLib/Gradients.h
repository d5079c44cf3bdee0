#pragma once

#include "platform/graphics/Paint.h"
#include "svgmodel/Finder.h"

namespace Prax {

// The colour of a paint, black for none, with an opacity, full for none.
IPraxColor ColorOf(const svgmodel::StyleValue* paint, const svgmodel::StyleValue* opacity);

// The colour that currentColor stands for where the styles lead: that of the `color` property, black when it
// is not given.
svgmodel::StyleValue CurrentColorOf(const svgmodel::StyleStack& styles);

// Whether a gradient is in units of the box, as it is unless it, or the first that its href leads to that
// gives units, says otherwise. `steps` counts the gradients it looked at.
bool InBoxUnits(const svgmodel::Gradient& gradient, const svgmodel::Finder& finder, size_t& steps);

// A gradient's stops and its kind. Of its geometry only a rotation in its transform counts.
class GradientPaint {
public:
    // The stops join those of an earlier gradient. `styles` leads down to the gradient. Returns how many
    // elements it had to look at.
    size_t SetPatternSource(const svgmodel::Gradient& gradient, svgmodel::StyleStack styles,
                            const svgmodel::Finder& finder);

    // Its ramp is empty without stops.
    GradientFill ToFill() const;

    // A gradient of one stop paints the colour of that stop alone.
    std::optional<IPraxColor> SoleColor() const {
        return m_stops.size() == 1 ? std::optional(m_stops.front().color) : std::nullopt;
    }

private:
    struct ColorStop {
        double offset;
        IPraxColor color;
    };

    std::vector<RampPart> buildColorRamp(bool reversed) const;

    GradientFill::Type m_type = GradientFill::Type::Linear;
    double m_angle = 0;
    std::vector<ColorStop> m_stops;
};

}  // namespace Prax

/*
 * Turns an SVG gradient element into the fill that the platform paints with. SetPatternSource
 * gathers the kind, the angle and the resolved stop colours into a GradientPaint, and ToFill then
 * builds the colour ramp from them, so it has to come second. Both SetPatternSource and InBoxUnits
 * follow the href links through a GradientChain, which settles for each property separately which
 * gradient supplies it. Both also report how many elements they went through, so a caller can
 * count the work.
 */
#include "SVG2PraxConverterLib/Gradients.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "SVG2PraxConverterLib/Placement.h"

namespace Prax {

using namespace svgmodel;

namespace {

constexpr double kDefaultAngle = std::numbers::pi;
// Bounds the cosine between the matrix columns, as rounding seldom leaves exactly zero for a
// rotation.
constexpr double kOrthogonal = 1e-14;

// A gradient and those that its href leads to, each once. What one lacks it takes from the next that has it.
class GradientChain {
public:
    GradientChain(const Gradient& first, const Finder& finder) {
        std::set<const Gradient*> seen;
        // The failed insertion of a gradient already seen ends the loop, so links that form a
        // circle stop here. So does a link that is not a fragment, or that leads to something
        // other than a gradient.
        for (const Gradient* gradient = &first; gradient && seen.insert(gradient).second;) {
            m_gradients.push_back(gradient);
            const TextView iri = gradient->iri;
            const auto* entry = iri.starts_with(u'#') ? finder.findElementById(iri.substr(1)) : nullptr;
            gradient = entry ? dynamic_cast<const Gradient*>(entry->element) : nullptr;
        }
    }

    size_t Length() const { return m_gradients.size(); }
    const TransformList& gradientGetTransformations() const {
        return FirstWith(&Gradient::transformations).transformations;
    }
    const Container& gradientGetStops() const { return FirstWith(&Gradient::children); }
    const Styleable& gradientGetStyles() const { return FirstWith(&Gradient::styles); }
    CoordinateUnits Units() const {
        const auto found = std::ranges::find_if(
            m_gradients, [](const Gradient* each) { return each->units != CoordinateUnits::Unknown; });
        return found == m_gradients.end() ? CoordinateUnits::ObjectBoundingBox : (*found)->units;
    }

private:
    // When no gradient has the list, the first one's empty list serves, so callers get a valid
    // reference and need no check of their own.
    const Gradient& FirstWith(auto list) const {
        const auto found =
            std::ranges::find_if(m_gradients, [&](const Gradient* each) { return !(each->*list).empty(); });
        return found == m_gradients.end() ? *m_gradients.front() : **found;
    }

    std::vector<const Gradient*> m_gradients;
};

// Only the first transform counts. If its columns are orthogonal, the rotation is subtracted from
// the default: a quarter turn, with A = 0 and D = 1, gives pi - pi/2 = pi/2. A column of zeros
// makes the skew NaN, which fails the comparison and leaves the default.
double AngleOf(const TransformList& transforms) {
    if (transforms.empty()) return kDefaultAngle;
    const AffineMatrix m = transformationToMatrix(transforms.front());
    const double skew = (m.A * m.B + m.D * m.E) / (std::hypot(m.A, m.D) * std::hypot(m.B, m.E));
    return std::abs(skew) <= kOrthogonal ? kDefaultAngle - std::atan2(m.D, m.A) : kDefaultAngle;
}

}  // namespace

// The colour's own alpha and the opacity multiply.
StyleValue CurrentColorOf(const StyleStack& styles) {
    const StyleValue* color = styles.get(StyleProperty::Color);
    return {.kind = StyleValueKind::Normal,
            .color = color ? color->color : 0,
            .alpha = color ? color->alpha : uint8_t{255}};
}

IPraxColor ColorOf(const StyleValue* paint, const StyleValue* opacity) {
    const uint32_t color = paint ? paint->color : 0;
    const double own = paint ? paint->alpha / 255.0 : 1;
    // Adding 0.5 before truncating rounds to nearest: opacity 0.5 on an opaque colour gives 127.5
    // + 0.5 = 128.
    const uint8_t alpha = Truncate<uint8_t>((opacity ? opacity->number : 1) * own * 255.0 + 0.5);
    return IPraxColor::Rgb(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF, alpha);
}

bool InBoxUnits(const Gradient& gradient, const Finder& finder, size_t& steps) {
    const GradientChain chain(gradient, finder);
    steps = chain.Length();
    return chain.Units() != CoordinateUnits::UserSpaceOnUse;
}

size_t GradientPaint::SetPatternSource(const Gradient& gradient, StyleStack styles, const Finder& finder) {
    const GradientChain chain(gradient, finder);
    // The kind comes from the gradient itself, even when its stops come from a linked one of the
    // other kind.
    const bool linear = dynamic_cast<const LinearGradientElement*>(&gradient);
    m_type = linear ? GradientFill::Type::Linear : GradientFill::Type::Radial;
    if (linear) m_angle = AngleOf(chain.gradientGetTransformations());

    const StyleScope inherited(styles, chain.gradientGetStyles());
    const auto& children = chain.gradientGetStops().children;
    for (const auto& child : children) {
        const auto* stop = dynamic_cast<const StopElement*>(child.get());
        if (!stop) continue;
        const StyleScope own(styles, *stop);
        const StyleValue* color = styles.get(StyleProperty::StopColor);
        // Looked up inside the stop's own scope, so a color property on the stop wins. It is a
        // named local because the pointer below may refer to it until the stop is stored.
        const StyleValue current = CurrentColorOf(styles);
        if (color && color->kind == StyleValueKind::CurrentColor) color = &current;
        m_stops.push_back({stop->offset, ColorOf(color, styles.get(StyleProperty::StopOpacity))});
    }
    return chain.Length() + children.size();
}

GradientFill GradientPaint::ToFill() const {
    return {m_type, m_angle, buildColorRamp(m_type == GradientFill::Type::Linear)};
}

std::vector<RampPart> GradientPaint::buildColorRamp(bool reversed) const {
    std::vector<RampPart> parts;
    if (m_stops.empty()) return parts;
    const auto addPlain = [&](const ColorStop& stop, double position) {
        parts.push_back({stop.color, stop.color, position});
    };

    if (m_stops.front().offset != 0) addPlain(m_stops.front(), 0);
    // The code below reads the second and the last but one stop, so a single stop must return
    // here.
    if (m_stops.size() == 1) {
        addPlain(m_stops.front(), 0);
        return parts;
    }
    if (!reversed) addPlain(m_stops[1], 0);
    for (size_t i = 1; i < m_stops.size(); ++i) {
        const ColorStop& a = m_stops[i - 1];
        const ColorStop& b = m_stops[i];
        parts.push_back(reversed ? RampPart{a.color, b.color, a.offset}
                                 : RampPart{b.color, a.color, a.offset});
    }
    addPlain(m_stops[m_stops.size() - (reversed ? 1 : 2)], m_stops.back().offset);
    return parts;
}

}  // namespace Prax

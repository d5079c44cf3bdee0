#include "layers/ShapeFamilies.h"

#include <iterator>

namespace mapweave {

ShapeFamily ShapeFamilyOf(olvanGeometryType type) {
    using enum ShapeFamily;
    constexpr ShapeFamily kByType[] = {
        Undrawable, Point,      Point,      Line,       Area,       Area,       Line,
        Undrawable,  // 0 to 7
        Unknown,    Area,       Unknown,    Line,       Unknown,    Line,       Line,
        Line,                                                                                // 8 to 15
        Line,       Undrawable, Undrawable, Undrawable, Undrawable, Undrawable, Undrawable,  // 16 to 22
    };
    const auto index = static_cast<uint32_t>(type);
    return index < std::size(kByType) ? kByType[index] : Unknown;
}

}  // namespace mapweave

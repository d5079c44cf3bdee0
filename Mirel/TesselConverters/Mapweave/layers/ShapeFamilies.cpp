#include "layers/ShapeFamilies.h"

#include <algorithm>

namespace mapweave {

ShapeFamily ShapeFamilyOf(olvanGeometryType type) {
    // By number, since the host knows more geometry types than have a name here.
    const auto isOneOf = [&](std::initializer_list<int32_t> types) {
        return std::ranges::count(types, static_cast<int32_t>(type)) > 0;
    };
    if (isOneOf({1, 2})) return ShapeFamily::Point;
    if (isOneOf({3, 6, 11, 13, 14, 15, 16})) return ShapeFamily::Line;
    if (isOneOf({4, 5, 9})) return ShapeFamily::Area;
    if (isOneOf({0, 7, 17, 18, 19, 20, 21, 22})) return ShapeFamily::Undrawable;
    return ShapeFamily::Unknown;
}

}  // namespace mapweave

#pragma once

#include <string>

struct ICIMVectorMarker;

namespace test {

// An SVG document that shows a marker made from a picture, with one user unit for each of its frame's.
std::string MarkerAsSvg(ICIMVectorMarker& marker);

}  // namespace test

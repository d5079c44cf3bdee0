#include "platform/meshes/Tessellator.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "com/Limits.h"
#include "platform/geometry/Sweep.h"
#include "platform/runtime/OutsideLibrary.h"

namespace glu {
namespace {

// Only meshes need GLU, and with it the OpenGL dispatch.
const platform::OutsideLibrary kGlu{MAPWEAVE_GLU_LIBRARY};
OUTSIDE_FUNCTION(kGlu, gluDeleteTess);
OUTSIDE_FUNCTION(kGlu, gluNewTess);
OUTSIDE_FUNCTION(kGlu, gluTessBeginContour);
OUTSIDE_FUNCTION(kGlu, gluTessBeginPolygon);
OUTSIDE_FUNCTION(kGlu, gluTessCallback);
OUTSIDE_FUNCTION(kGlu, gluTessEndContour);
OUTSIDE_FUNCTION(kGlu, gluTessEndPolygon);
OUTSIDE_FUNCTION(kGlu, gluTessNormal);
OUTSIDE_FUNCTION(kGlu, gluTessVertex);

struct Polygon {
    Triangulation result;
    size_t vertexCount = 0;
    bool outOfMemory = false;
};

// GLU reads null as "no vertex", so the numbers that it carries start at 1.
void* ToVertexData(size_t vertex) {
    return reinterpret_cast<void*>(vertex + 1);
}

size_t FromVertexData(void* data) {
    return reinterpret_cast<size_t>(data) - 1;
}

// An exception must not pass through GLU's frames.
template <class T>
void Append(Polygon& polygon, std::vector<T>& list, const T& value) noexcept {
    try {
        list.push_back(value);
    } catch (const std::bad_alloc&) {
        polygon.outOfMemory = true;
    }
}

void OnTessVertex(void* vertexData, Polygon* polygon) {
    Append(*polygon, polygon->result.corners, FromVertexData(vertexData));
}

void OnTessCombine(const GLdouble coords[3], void* neighbours[4], const GLfloat weights[4], void** vertexData,
                   Polygon* polygon) {
    Crossing crossing{{coords[0], coords[1], coords[2]}};
    for (size_t i = 0; i < crossing.sources.size(); ++i) {
        if (!neighbours[i]) continue;
        crossing.sources[i] = FromVertexData(neighbours[i]);
        crossing.weights[i] = weights[i];
    }
    Append(*polygon, polygon->result.crossings, crossing);
    *vertexData = ToVertexData(polygon->vertexCount++);
}

// Asking for edge flags is what keeps GLU from making strips and fans.
void OnTessEdgeFlag(GLboolean, Polygon*) {}

// So few corners cost little however they lie, and a model of any number of such polygons is linear.
constexpr size_t kFewCorners = 16;

// The scan's steps along either axis of the plane across the given axis, with the points brought to whole
// numbers of 30 bits over their extent.
double ScanSteps(const std::vector<std::span<const WKSPointZ>>& contours, size_t across) {
    const auto coordinate = [](const WKSPointZ& point, size_t axis) {
        return axis == 0 ? point.X : axis == 1 ? point.Y : point.Z;
    };
    double low[2] = {HUGE_VAL, HUGE_VAL}, high[2] = {-HUGE_VAL, -HUGE_VAL};
    for (const auto& contour : contours) {
        for (const WKSPointZ& point : contour) {
            for (size_t k = 0; k < 2; ++k) {
                const double value = coordinate(point, (across + 1 + k) % 3);
                if (!std::isfinite(value)) continue;
                low[k] = std::min(low[k], value);
                high[k] = std::max(high[k], value);
            }
        }
    }
    const double extent = std::max(high[0] - low[0], high[1] - low[1]);
    if (!(extent > 0) || !std::isfinite(extent)) return 0;
    const double scale = double(1 << 30) / extent;
    // A point that is no number counts as the lowest.
    const auto whole = [&](const WKSPointZ& point, size_t k) {
        const double value = (coordinate(point, (across + 1 + k) % 3) - low[k]) * scale;
        return ClipperLib::cInt(std::isfinite(value) ? std::clamp(value, 0.0, double(1 << 30)) : 0);
    };
    ClipperLib::Paths rings[2];
    for (const auto& contour : contours) {
        rings[0].emplace_back();
        rings[1].emplace_back();
        for (const WKSPointZ& point : contour) {
            const ClipperLib::cInt s = whole(point, 0), t = whole(point, 1);
            rings[0].back().push_back({s, t});
            rings[1].back().push_back({t, s});
        }
    }
    return std::max(geometry::sweep::ScanWork(rings[0]), geometry::sweep::ScanWork(rings[1]));
}

}  // namespace

Budget::Budget(size_t corners)
    : m_left(limits::kTessellationWork + limits::kTessellationWorkPerCorner * double(corners)) {}

bool Budget::Afford(const std::vector<std::span<const WKSPointZ>>& contours, const WKSPointZ& normal) {
    size_t corners = 0;
    for (const auto& contour : contours) corners += contour.size();
    if (corners <= kFewCorners) return true;
    // GLU projects onto the plane across the normal's largest part, and finds a normal of its own for none.
    const double parts[] = {std::abs(normal.X), std::abs(normal.Y), std::abs(normal.Z)};
    double steps = 0;
    for (size_t across = 0; across < 3; ++across) {
        if (parts[across] == *std::ranges::max_element(parts))
            steps = std::max(steps, ScanSteps(contours, across));
    }
    if (steps > m_left) return false;
    m_left -= steps;
    return true;
}

Triangulation Tessellate(const std::vector<std::span<const WKSPointZ>>& contours, const WKSPointZ& normal) {
    const std::unique_ptr<GLUtesselator, platform::FreedBy<gluDeleteTess>> owner(gluNewTess());
    GLUtesselator* const tessellator = owner.get();
    if (!tessellator) throw std::bad_alloc();
    gluTessCallback(tessellator, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(OnTessVertex));
    gluTessCallback(tessellator, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(OnTessCombine));
    gluTessCallback(tessellator, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(OnTessEdgeFlag));

    Polygon polygon;
    gluTessBeginPolygon(tessellator, &polygon);
    gluTessNormal(tessellator, normal.X, normal.Y, normal.Z);
    for (const auto& contour : contours) {
        gluTessBeginContour(tessellator);
        for (const WKSPointZ& point : contour) {
            GLdouble coords[] = {point.X, point.Y, point.Z};
            gluTessVertex(tessellator, coords, ToVertexData(polygon.vertexCount++));
        }
        gluTessEndContour(tessellator);
    }
    gluTessEndPolygon(tessellator);
    if (polygon.outOfMemory) throw std::bad_alloc();
    return std::move(polygon.result);
}

}  // namespace glu

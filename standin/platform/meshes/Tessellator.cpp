#include "platform/meshes/Tessellator.h"

#include <GL/glu.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "com/Limits.h"
#include "platform/imaging/PictureBudget.h"
#include "third_party/tess/work.h"

namespace glu {
namespace {

struct Deleted {
    void operator()(GLUtesselator* tessellator) const { gluDeleteTess(tessellator); }
};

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

// Each callback has the type that GLU calls it by, since a function called through a pointer of another type
// is undefined, however alike the two are.
void OnTessVertex(void* vertexData, void* data) {
    auto* const polygon = static_cast<Polygon*>(data);
    Append(*polygon, polygon->result.corners, FromVertexData(vertexData));
}

void OnTessCombine(GLdouble coords[3], void* neighbours[4], GLfloat weights[4], void** vertexData, void* data) {
    auto* const polygon = static_cast<Polygon*>(data);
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
void OnTessEdgeFlag(GLboolean, void*) {}

// So few corners cost little however they lie, and a model of any number of such polygons is linear.
constexpr size_t kFewCorners = 16;

}  // namespace

Budget::Budget(size_t corners)
    : m_own(limits::kTessellationWorkPerCorner * double(corners)), m_cornersToCome(corners) {}

long long Budget::Allowance(size_t corners) const {
    const size_t later = m_cornersToCome - std::min(m_cornersToCome, corners);
    const double allowance = m_own + double(imaging::CurrentPictureBudget()->TessellationLeft()) -
                             limits::kTessellationWorkPerCorner * double(later);
    return allowance <= 0 ? 0 : allowance >= double(LLONG_MAX / 2) ? LLONG_MAX / 2 : (long long)allowance;
}

void Budget::Spend(size_t corners, long long steps) {
    m_cornersToCome -= std::min(m_cornersToCome, corners);
    // The model's own room pays first, but for the share of its later corners; the command's shared steps
    // pay the rest.
    const double later = limits::kTessellationWorkPerCorner * double(m_cornersToCome);
    const double own = std::clamp(m_own - later, 0.0, double(std::max(steps, 0LL)));
    m_own -= own;
    if (const double beyond = double(std::max(steps, 0LL)) - own; beyond >= 1)
        imaging::CurrentPictureBudget()->SpendTessellation(uint64_t(beyond));
}

std::optional<Triangulation> Tessellate(const std::vector<std::span<const WKSPointZ>>& contours,
                                        const WKSPointZ& normal, Budget& budget) {
    size_t corners = 0;
    for (const auto& contour : contours) corners += contour.size();

    const std::unique_ptr<GLUtesselator, Deleted> owner(gluNewTess());
    GLUtesselator* const tessellator = owner.get();
    if (!tessellator) throw std::bad_alloc();
    gluTessCallback(tessellator, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(OnTessVertex));
    gluTessCallback(tessellator, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(OnTessCombine));
    gluTessCallback(tessellator, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(OnTessEdgeFlag));
    __gl_tessSetWorkLimit(tessellator, corners <= kFewCorners ? -1 : budget.Allowance(corners));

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
    budget.Spend(corners, __gl_tessWorkSpent(tessellator));
    if (__gl_tessWorkExceeded(tessellator)) return std::nullopt;
    if (polygon.outOfMemory) throw std::bad_alloc();
    return std::move(polygon.result);
}

}  // namespace glu

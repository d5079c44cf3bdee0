#include "platform/meshes/Tessellator.h"

#include <GL/glu.h>

#include <memory>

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

}  // namespace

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

#pragma once

#include "model/core/basics.h"
#include "model/older/meshes.h"

namespace mapweave {

struct MeshPart {
    PatchKind kind = PatchKind::Triangles;
    int32_t tag = 0;
    int32_t material = 0;
    std::vector<WKSPointZ> positions;
    std::vector<WKSPointZ> normals;   // one for each position
    std::vector<WKSPoint> texCoords;  // as many as the multipatch gave, usually one for each position or none
};

// A polygon that would cost too much to cut into triangles: the index of its first part, and its corners.
struct LeftOutPolygon {
    int32_t firstPart = 0;
    size_t corners = 0;
};

struct TessellationResult {
    std::vector<MeshPart> parts;  // strips, fans and triangle lists; those that were rings come last
    bool hasNormals = false;      // else all of them are zero
    std::vector<LeftOutPolygon> leftOut;
};

// Unless `keepAllTexCoords`, only parts whose material has a texture keep their texture coordinates.
TessellationResult TessellateParts(IMultiPatchReader* reader, bool keepAllTexCoords);

// Within 100 times the precision of a double, absolutely or relatively.
bool IsNearlyEqual(double a, double b);

}  // namespace mapweave

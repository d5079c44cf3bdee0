#pragma once

#include <tiny_obj_loader.h>

#include <iosfwd>

namespace KoltUtil {

// The faces of an OBJ file as it gives them, their corners numbered from 0; -1 where a number is missing or
// names nothing read before it.
struct ObjFaces {
    tinyobj::attrib_t attributes;  // of them only the vertices, normals and texture coordinates
    std::vector<tinyobj::material_t> materials;
    std::vector<tinyobj::index_t> corners;
    std::vector<std::pair<size_t, int>> ends;  // the end of each face in the corners, and its material
    size_t pointsAndLines = 0;                 // statements, which give no triangles
};

// Reads the positions, normals, texture points, faces and materials of an OBJ text, counts the points and
// lines, and passes over the rest (groups, smoothing). A line ends at a line feed, at a carriage return or at a zero byte.
// Numbers are read as tinyobjloader reads them, to the last bit: a number cut short by another character
// keeps what came before it, a missing coordinate is zero, and an index is read as atoi does. The files that
// `mtllib` names come from `library`, each once.
void ReadObjFaces(std::istream& text, tinyobj::MaterialReader& library, ObjFaces& faces);

}  // namespace KoltUtil

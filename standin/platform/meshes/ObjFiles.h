#pragma once

#include "model/older/meshes.h"

namespace KoltUtil {

// One list of triangles for each material of the OBJ file, with the colours, transparencies and diffuse
// textures of its MTL files. Coordinates are taken as they are, with Z up. Faces that have normals are turned
// to run clockwise about them. Nothing outside the file's folder is read. E_FAIL when the file is malformed
// or has no face. Faces that would cost too much to cut into triangles are left out: S_FALSE, or E_BOUNDS
// when no face is left.
HRESULT OBJ2Multipatch(TextView path, IMultiPatch** multipatch);

}  // namespace KoltUtil

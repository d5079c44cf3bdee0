#pragma once

#include "model3d/gltf/Document.h"

namespace gltf {

using Vector3 = std::array<float, 3>;

// A node's own matrix, when it has one, stands in for its translation, rotation and scale.
Matrix GetNodeWorldMatrix(const Matrix& parent, const Node& node);

// A matrix without an inverse gives zeros, but for the last element.
Matrix InvertMatrix4(const Matrix& matrix);

// The origin for a point at infinity.
Vector3 TransformPoint(const Matrix& matrix, const Vector3& point);

// By the transpose of the given inverse. The result is not normalised.
Vector3 TransformNormal(const Matrix& inverse, const Vector3& normal);

}  // namespace gltf

/*
 * Computes the world matrices of nodes and carries points and normals through matrices. A matrix
 * is a flat array of sixteen numbers, stored column by column, with the translation in elements 12
 * to 14. GetNodeWorldMatrix applies a node's own transform before its parent's, so each result can
 * serve as the parent for the next level down. Normals need the inverse, which InvertMatrix4
 * supplies.
 */
#include "model3d/gltf/Transforms.h"

namespace gltf {
namespace {

// First a, then b.
Matrix MultiplyMatrix4(const Matrix& a, const Matrix& b) {
    Matrix product{};
    for (size_t column = 0; column < 4; ++column) {
        for (size_t row = 0; row < 4; ++row) {
            for (size_t k = 0; k < 4; ++k) product[4 * column + row] += a[4 * column + k] * b[4 * k + row];
        }
    }
    return product;
}

// Scales first, then rotates, then moves. The quaternion must have unit length to give a pure
// rotation: with x = y = 0 and z = w = √½ the x axis goes to the y axis.
Matrix ComposeLocalMatrix(const Node& node) {
    const auto [x, y, z, w] = node.rotation;
    const auto [sx, sy, sz] = node.scale;
    const auto [tx, ty, tz] = node.translation;
    // clang-format off
    const Matrix scaling{sx, 0, 0, 0,  0, sy, 0, 0,  0, 0, sz, 0,  0, 0, 0, 1};
    const Matrix translation{1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  tx, ty, tz, 1};
    const Matrix rotation{1 - 2 * (y * y + z * z), 2 * (x * y + w * z),     2 * (x * z - w * y),     0,
                          2 * (x * y - w * z),     1 - 2 * (x * x + z * z), 2 * (y * z + w * x),     0,
                          2 * (x * z + w * y),     2 * (y * z - w * x),     1 - 2 * (x * x + y * y), 0,
                          0,                       0,                       0,                       1};
    // clang-format on
    return MultiplyMatrix4(MultiplyMatrix4(scaling, rotation), translation);
}

double Cofactor(const Matrix& matrix, size_t column, size_t row) {
    const auto at = [&](size_t c, size_t r) -> double {
        // Steps over the left-out column and row, so that 0 to 2 address the remaining 3x3 part.
        return matrix[4 * (c + (c >= column)) + r + (r >= row)];
    };
    const double minor = at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
                         at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
                         at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
    return (column + row) % 2 == 0 ? minor : -minor;
}

}  // namespace

Matrix GetNodeWorldMatrix(const Matrix& parent, const Node& node) {
    const Matrix local = node.matrix != kIdentity ? node.matrix : ComposeLocalMatrix(node);
    return local == kIdentity ? parent : MultiplyMatrix4(local, parent);
}

Matrix InvertMatrix4(const Matrix& matrix) {
    double determinant = 0;
    for (size_t row = 0; row < 4; ++row) determinant += matrix[row] * Cofactor(matrix, 0, row);

    Matrix inverse{};
    // For a matrix without an inverse, this 1 lets TransformPoint find w = 1 and return the
    // origin.
    inverse.back() = 1;
    if (determinant == 0) return inverse;
    // Column and row are swapped here: element 1 of the inverse takes the cofactor of column 1,
    // row 0, which is element 4 of the matrix.
    for (size_t i = 0; i < inverse.size(); ++i)
        inverse[i] = float(Cofactor(matrix, i % 4, i / 4) / determinant);
    return inverse;
}

Vector3 TransformPoint(const Matrix& m, const Vector3& point) {
    const auto row = [&](size_t r) {
        return m[r] * point[0] + m[4 + r] * point[1] + m[8 + r] * point[2] + m[12 + r];
    };
    const float w = row(3);
    return w == 0 ? Vector3() : Vector3{row(0) / w, row(1) / w, row(2) / w};
}

Vector3 TransformNormal(const Matrix& m, const Vector3& normal) {
    // A dot product with a column multiplies by the transpose; the translation is not read. If x
    // was doubled, the inverse holds 0.5 and (1, 1, 0) becomes (0.5, 1, 0).
    const auto column = [&](size_t c) {
        return m[4 * c] * normal[0] + m[4 * c + 1] * normal[1] + m[4 * c + 2] * normal[2];
    };
    return {column(0), column(1), column(2)};
}

}  // namespace gltf

/*
 * Builds triangle solids by turning a profile of radius and height about the z axis, and hands
 * them out as the shape of a 3D marker symbol. A shape placed on the symbol comes first, then the
 * solid of a simple symbol's style, then the stored model. Loading a model fills both the stored
 * model and the placed shape, so the loaded one is found at the first step. The preview works the
 * same way: a picture that was set wins over the generated grey square.
 */
#include <cmath>
#include <numbers>

#include "model/older/meshes.h"
#include "model/older/symbols.stored.h"
#include "model/runtime/Behaviour.h"
#include "model/runtime/JsonForm.h"
#include "platform/imaging/Pictures.h"
#include "platform/runtime/Files.h"

// What a 3D marker symbol has without being told: the solid of its style, and a preview.
namespace host {
namespace {

using std::numbers::pi;

constexpr int kRoundSides = 24;

struct ProfilePoint {
    double radius;
    double z;
};

// Turns the profile, given from the bottom up, about the z axis. Triangles run counter-clockwise from
// outside.
std::vector<double> Turn(const std::vector<ProfilePoint>& profile, int sides) {
    // Corners sit half a step off the x axis, so with 4 sides they lie at 45, 135, 225 and 315
    // degrees and the faces are parallel to the axes. The result is a flat list of x, y, z with
    // nine numbers to a triangle.
    std::vector<double> xyz;
    const auto add = [&](std::initializer_list<std::pair<ProfilePoint, int>> corners) {
        for (const auto& [point, side] : corners) {
            // The remainder brings the corner after the last side back to corner 0, so the seam
            // closes on exactly the same coordinates.
            const double angle = 2 * pi * (side % sides + 0.5) / sides;
            xyz.insert(xyz.end(), {point.radius * std::cos(angle), point.radius * std::sin(angle), point.z});
        }
    };
    for (size_t i = 1; i < profile.size(); ++i) {
        const ProfilePoint lower = profile[i - 1], upper = profile[i];
        for (int side = 0; side < sides; ++side) {
            // Two triangles fill the strip between two profile points. Where one end has radius 0
            // its two corners coincide, so the triangle that would have no area is left out. A
            // prism thus takes 1 + 2 + 1 triangles per side.
            if (lower.radius > 0) add({{lower, side}, {lower, side + 1}, {upper, side + 1}});
            if (upper.radius > 0) add({{lower, side}, {upper, side + 1}, {upper, side}});
        }
    }
    return xyz;
}

std::vector<double> Prism(double radius, int sides) {
    return Turn({{0, -0.5}, {radius, -0.5}, {radius, 0.5}, {0, 0.5}}, sides);
}

std::vector<double> Pyramid(double radius, int sides) {
    return Turn({{0, -0.5}, {radius, -0.5}, {0, 0.5}}, sides);
}

// The poles are given as exact zeros, because a computed sine of pi is a little off zero and would
// pass the radius test in Turn. Between them are 11 rings; the one at i = 6 has radius 0.5 and
// lies at height 0.
std::vector<double> Sphere() {
    constexpr int kRows = kRoundSides / 2;
    std::vector<ProfilePoint> profile{{0, -0.5}};
    for (int i = 1; i < kRows; ++i)
        profile.push_back({std::sin(pi * i / kRows) / 2, -std::cos(pi * i / kRows) / 2});
    profile.push_back({0, 0.5});
    return Turn(profile, kRoundSides);
}

// One band around each axis.
std::vector<double> SphereFrame() {
    const auto band = Turn({{0.5, -0.05}, {0.5, 0.05}}, kRoundSides);
    std::vector<double> xyz;
    // Shifting x, y, z cyclically is a rotation, so the triangles keep their direction. For axis 1
    // a point (x, y, z) becomes (y, z, x), which puts the band around the y axis.
    for (size_t axis = 0; axis < 3; ++axis)
        for (size_t i = 0; i < band.size(); ++i) xyz.push_back(band[i - i % 3 + (i + axis) % 3]);
    return xyz;
}

// Each is 1 high. A style that is not known gives the cube.
std::vector<double> TrianglesOf(Simple3DStyle style) {
    // Half the diagonal of a unit square: four sides at this radius have corners at 0.5 and -0.5,
    // a cube of edge 1. With three sides and height 1 it gives a regular tetrahedron.
    const double halfDiagonal = std::sqrt(0.5);
    switch (style) {
        case Simple3DStyle::Tetrahedron:
            return Pyramid(halfDiagonal, 3);
        case Simple3DStyle::Cone:
            return Pyramid(0.5, kRoundSides);
        case Simple3DStyle::Cylinder:
            return Prism(0.5, kRoundSides);
        case Simple3DStyle::Diamond:
            return Turn({{0, -0.5}, {0.5, 0}, {0, 0.5}}, 4);
        case Simple3DStyle::Sphere:
            return Sphere();
        case Simple3DStyle::SphereFrame:
            return SphereFrame();
        case Simple3DStyle::HexagonalPrism:
            return Prism(0.5, 6);
        default:
            return Prism(halfDiagonal, 4);
    }
}

Ref<IGeometry> MakeSolid(Simple3DStyle style) {
    const auto mesh = Create<MultiPatch, IMultiPatchGeometry>();
    const auto part = Create<MultiPatchPart>();
    if (!mesh || !part) return nullptr;
    part->SetKind(PatchKind::Triangles);
    mesh->SetPoints(TrianglesOf(style));
    mesh->AddPart(part);
    mesh->AddMaterial(Create<MultiPatchMaterial>());
    return Query<IGeometry>(mesh);
}

// The solid of a simple symbol is built anew at each request and not stored, so a change of style
// shows at the next call.
class MarkerShape : public model::Stored<IMarker3DShape> {
    HRESULT get_Shape(IGeometry** shape) override {
        if (const auto own = As<IMarker3DPlacement>()->Shape()) return HandOut(own, shape);
        const auto simple = As<ISimpleMarker3DSymbol>();
        return HandOut(simple ? MakeSolid(simple->Style()) : Model(), shape);
    }
};

// A grey square, lit from the upper left.
imaging::Image BlankPreview() {
    constexpr int32_t kSide = 32;
    imaging::Image image{kSide, kSide};
    for (int32_t i = 0; i < kSide * kSide; ++i) {
        // Falls from 230 in the first pixel to 230 - 31 - 31 = 168 in the last, within the range
        // of a byte.
        const auto level = uint8_t(230 - i / kSide - i % kSide);
        image.pixels.push_back({level, level, level, 255});
    }
    return image;
}

class ModelMarker : public model::Stored<IMarker3DSymbol> {
    HRESULT get_Picture(IPicture** out) override {
        if (IsSet(kPicture)) return Stored::get_Picture(out);
        Ref<IPicture> picture;
        RETURN_IF_FAILED(OleCreatePictureIndirect(BlankPreview(), picture));
        return HandOut(picture, out);
    }

    HRESULT LoadModel(TextView path) override {
        Bytes content;
        RETURN_IF_FAILED(ReadFile(path, content));
        return Guarded([&] {
            const auto shape = Query<IGeometry>(model::ReadJson(AsChars(content), ToUtf8(path)));
            if (!shape) return E_FAIL;
            // Both are set only once the file has proved to hold a geometry. With the model alone,
            // a shape placed earlier would still be the one that get_Shape returns.
            As<IMarker3DShape>()->SetModel(shape);
            return As<IMarker3DPlacement>()->SetShape(shape);
        });
    }
};

const model::Behaviour<MarkerShape> kMarkerShape;
const model::Behaviour<ModelMarker> kModelMarker;

}  // namespace
}  // namespace host

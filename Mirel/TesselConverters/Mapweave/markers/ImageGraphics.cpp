/*
 * Turns a bitmap drawn on the canvas into a picture marker. DrawCompatibleImage combines the
 * transformations into one matrix from image pixels to the canvas and refuses what a picture
 * marker cannot show. initPictureMarker then takes that matrix apart into an offset, a rotation, a
 * height and a ratio of width, and relies on the checks before it for sides that are not zero.
 */
#include <cmath>

#include "markers/BaseToVMFunctions.h"
#include "markers/PaintConversion.h"

namespace mapweave {
namespace {

constexpr int32_t kUnknownFilter = -1;

// The lengths of the picture's sides on the canvas.
Vollat::DPoint SideScales(const AffineMatrix& placement) {
    // One pixel to the right moves by (A, D) and one pixel down by (B, E), so A = 3 and D = 4 give
    // a horizontal scale of 5.
    return {std::hypot(placement.A, placement.D), std::hypot(placement.B, placement.E)};
}

// A picture marker turns the picture and stretches it along its sides, but cannot slant them.
bool Slants(const AffineMatrix& placement) {
    const Vollat::DPoint scales = SideScales(placement);
    // The dot product of the two sides is zero where they are perpendicular. Comparing it with the
    // product of their lengths makes the tolerance one of angle, the same for tiny and huge
    // pictures.
    return std::abs(placement.A * placement.B + placement.D * placement.E) > 1e-9 * scales.X * scales.Y;
}

}  // namespace

HRESULT BaseToVMFunctions::DrawCompatibleImage(const IPraxCanvas& canvas, const IPraxCompatibleImage& image,
                                               const Prax::PixelRect& source, const WKSEnvelope& destination,
                                               olvanPraxTextureFilter filter) {
    const auto [width, height] = image.image.Size();
    if (source.x != 0 || source.width != width || source.height != height)
        return Unsupported(u"part of a bitmap");

    // The rightmost matrix applies first: pixels to the destination, then the world
    // transformation, then that of the canvas.
    const AffineMatrix placement = canvas.Transformation() * canvas.WorldTransformation() *
                                   Prax::MatrixBetween({0, 0, width, height}, destination);
    const double area = geometry::Determinant(placement);
    // A picture squeezed to nothing is no failure. It has to be caught before the next check,
    // since zero is not a normal number either and would be reported as unsupported.
    if (area == 0) return S_OK;
    if (!std::isnormal(area) || !Prax::IsFinite(placement)) return Unsupported(u"image out of range");
    if (!MayEmbed(image.image)) return Unsupported(u"image beyond the budget of embedded pictures");
    if (Slants(placement)) return Unsupported(u"bitmap drawn skewed");

    const auto marker = Create<CIMPictureMarker>();
    if (!marker) return E_FAIL;
    RETURN_IF_FAILED(initPictureMarker(*marker, image, placement, filter));
    return AddMarkerAtOrigin(marker);
}

// `placement` leads from the image's pixels to the canvas.
HRESULT BaseToVMFunctions::initPictureMarker(ICIMPictureMarker& marker, const IPraxCompatibleImage& picture,
                                             const AffineMatrix& placement, olvanPraxTextureFilter filter) {
    const auto [sx, sy] = SideScales(placement);
    // Scaling by the inverse lengths first leaves sides of length one, so only the turn and a
    // possible mirroring remain.
    const SplitTransformation turn = splitTransformation(placement * Prax::Scaling(1 / sx, 1 / sy));
    // The split shows mirroring as an upside-down picture, while the marker mirrors left to right
    // through a negative ScaleX. The two differ by half a turn, which is added below: 270 degrees
    // become 450 and wrap to 90.
    const bool mirrored = turn.scale.E < 0;
    const Vollat::DPoint centre = m_transform * placement * (picture.image.Size() * 0.5);
    const bool known = filter >= olvanPraxTextureFilter::Draft && filter <= olvanPraxTextureFilter::Text;

    marker.SetOffsetX(centre.X);
    marker.SetOffsetY(centre.Y);
    // The canvas turns clockwise where the marker, whose y runs up, turns the other way.
    const double degrees = mirrored ? std::fmod(turn.Degrees() + 180, 360) : turn.Degrees();
    // Negating zero would store a negative zero.
    marker.SetRotation(degrees == 0 ? 0 : -degrees);
    // Size is the height, and ScaleX stretches the width relative to it. An image of 100 by 40
    // pixels with sx = 3 and sy = 2 gets size 80 and ScaleX 1.5, thus a width of 200 * 1.5 = 300.
    marker.SetSize(sy * picture.image.Size().Y);
    marker.SetScaleX(mirrored ? -sx / sy : sx / sy);
    marker.SetTextureFilter(known ? static_cast<int32_t>(filter) : kUnknownFilter);
    marker.SetURL(imageToDataURL(picture.image));
    return convertPraxColorMap(picture.colorMap, marker.ColorSubstitutions());
}

}  // namespace mapweave

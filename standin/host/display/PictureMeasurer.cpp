/*
 * Measures pictures in pixels and gives the resolution that goes with the measure. A handle is
 * looked up as an enhanced metafile, then as a bitmap; a metafile is measured from its header,
 * whose frame is in hundredths of a millimetre, and a bitmap from its width and height at a fixed
 * resolution. The bounds of a metafile can also be asked for directly, with a scale from pixels to
 * points.
 */
#include "model/older/pictures.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/geometry/Plane.h"
#include "platform/graphics/Metafile.h"
#include "platform/imaging/Bitmaps.h"

namespace host {
namespace {

constexpr double kScreenResolution = 96;
constexpr double kMillimetresPerInch = 25.4;
// The frame is counted in hundredths of a millimetre, which makes 2540 to the inch.
constexpr double kFrameUnitsPerInch = 100 * kMillimetresPerInch;
constexpr double kPointsPerInch = 72;

// Of the reference device, in pixels per inch.
WKSPoint ResolutionOf(const ENHMETAHEADER& header) {
    // A device 1920 pixels and 508 millimetres wide has 1920 * 25.4 / 508 = 96 pixels per inch. A
    // size of zero or less falls back to the screen's resolution, which also keeps the division
    // from being by zero. Each axis is worked out by itself, so the two may differ.
    const auto along = [](int32_t pixels, int32_t millimetres) {
        return pixels > 0 && millimetres > 0 ? pixels * kMillimetresPerInch / millimetres : kScreenResolution;
    };
    return {along(header.szlDevice.cx, header.szlMillimeters.cx),
            along(header.szlDevice.cy, header.szlMillimeters.cy)};
}

WKSEnvelope ToEnvelope(const RECTL& box) {
    return geometry::EnvelopeOf({double(box.left), double(box.top)}, {double(box.right), double(box.bottom)});
}

WKSEnvelope FrameInPixels(const ENHMETAHEADER& header) {
    // At 96 pixels per inch, a frame 2540 units wide comes out 96 pixels wide.
    const WKSPoint scale = ResolutionOf(header) * (1 / kFrameUnitsPerInch);
    return geometry::Transform(ToEnvelope(header.rclFrame), geometry::Scaling(scale.X, scale.Y));
}

class Measurer : public model::Stored<IPictureMeasurer> {
    HRESULT Measure(IPicture* picture, WKSEnvelope* extent, IPictureMeasurement** measurement) override {
        if (!picture) return E_INVALIDARG;
        if (!extent || !measurement) return E_POINTER;
        const auto result = Create<PictureMeasurement>();
        if (!result) return E_FAIL;

        const int32_t handle = picture->Handle();
        if (const auto header = GetEnhMetaFileHeader(handle)) {
            *extent = FrameInPixels(*header);
            result->SetResolution(ResolutionOf(*header));
        } else if (const auto bitmap = imaging::FindBitmap(handle)) {
            *extent = {0, 0, double(bitmap->width), double(bitmap->height)};
            result->SetResolution({kScreenResolution, kScreenResolution});
        } else {
            return E_FAIL;
        }
        // The frame of a metafile need not begin at zero, so the size is taken from the
        // differences, not from the right and bottom edges.
        result->SetPixelSize({geometry::Width(*extent), geometry::Height(*extent)});
        return HandOut(result, measurement);
    }
};

class Bounds : public model::Stored<IMetafileBounds> {
    HRESULT GetBounds(int32_t metafile, MetafileBoundsMode mode, WKSEnvelope* bounds,
                      WKSPoint* scale) override {
        const auto header = GetEnhMetaFileHeader(metafile);
        if (!header) return E_INVALIDARG;
        const WKSPoint resolution = ResolutionOf(*header);
        // The scale is in points per pixel: 72 / 96 = 0.75 at the screen's resolution. It is
        // handed out before the bounds, and for either mode.
        RETURN_IF_FAILED(
            HandOut(WKSPoint{kPointsPerInch / resolution.X, kPointsPerInch / resolution.Y}, scale));
        // A mode other than Frame gives the header's own bounds, which are already in device
        // pixels and need no scaling.
        return HandOut(
            mode == MetafileBoundsMode::Frame ? FrameInPixels(*header) : ToEnvelope(header->rclBounds),
            bounds);
    }
};

const model::Behaviour<Measurer> kMeasurer;
const model::Behaviour<Bounds> kBounds;

}  // namespace
}  // namespace host

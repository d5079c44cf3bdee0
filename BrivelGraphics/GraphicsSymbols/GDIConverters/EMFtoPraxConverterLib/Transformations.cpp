/*
 * Keeps the mapping from logical units to the device in two parts, a page transform built from the
 * window and viewport and a world transform set by records. The records change m_dc and raise
 * m_transformDirty; UpdateCanvasTransform combines both parts with m_deviceMatrix on the canvas,
 * moves the current position to match and clears the flag. While a recorded path is pending,
 * setting the world transform changes penScale instead.
 */
#include <cmath>

#include "GDIConverters/EMFtoPraxConverterLib/EMFFunctions.h"

namespace Prax {
namespace {

enum class WorldChange : uint32_t { Identity = 1, LeftMultiply, RightMultiply, Set };

constexpr double kPenScaleTolerance = 1e-7;

// Zero for a mode whose units have no fixed size.
double UnitsPerInch(MapMode mode) {
    switch (mode) {
        case MapMode::LoMetric:
        case MapMode::Isotropic:
            return 254;
        case MapMode::HiMetric:
            return 2540;
        case MapMode::LoEnglish:
            return 100;
        case MapMode::HiEnglish:
            return 1000;
        case MapMode::Twips:
            return 1440;
        default:
            return 0;
    }
}

// Whether one can divide by both.
bool IsUsableScale(Vollat::DPoint scale) {
    return std::isnormal(scale.X) && std::isnormal(scale.Y);
}

double LongerSide(Vollat::DPoint extent) {
    return std::max(std::abs(extent.X), std::abs(extent.Y));
}

// Recomputes the longer side from the shorter one and keeps its sign: for an aspect of 2, {300,
// -100} becomes {200, -100} and {100, 400} becomes {100, 50}.
void TakeAspectOf(Vollat::DPoint other, Vollat::DPoint& extent) {
    const double aspect = std::abs(other.X / other.Y);
    if (std::abs(extent.X / extent.Y) > 1) {
        extent.X = std::copysign(extent.Y * aspect, extent.X);
    } else {
        extent.Y = std::copysign(extent.X / aspect, extent.Y);
    }
}

AffineMatrix ReadTransform(ENHMETARECORD_LE& record) {
    const auto form = record.Read<XFORM>();
    // XFORM is laid out for row vectors, while AffineMatrix takes the factors of x first and then
    // those of y, so eM21 goes second.
    return {form.eM11, form.eM21, form.eDx, form.eM12, form.eM22, form.eDy};
}

}  // namespace

HRESULT EMFFunctions::ImplEMRSETMAPMODE(Record& record) {
    m_dc.mapMode = record.Read<MapMode>();
    if (m_dc.mapMode < MapMode::Text || m_dc.mapMode > MapMode::Anisotropic) return S_OK;

    const double units = UnitsPerInch(m_dc.mapMode);
    const Vollat::DPoint viewport = {Width(m_frameDevice), Height(m_frameDevice)};
    // A frame of 2 by 1 inches gives a window of {508, -254} in LoMetric, with y pointing up.
    // Anisotropic has zero units, so the test below fails and the extents stay.
    const Vollat::DPoint window = {Width(m_frameInches) * units, Height(m_frameInches) * -units};
    if (m_dc.mapMode == MapMode::Text) {
        m_dc.viewportExt = m_dc.windowExt = {1, 1};
    } else if (IsUsableScale(viewport) && IsUsableScale(window)) {
        m_dc.viewportExt = viewport;
        m_dc.windowExt = window;
    }
    UpdatePageTransform();
    return S_OK;
}

HRESULT EMFFunctions::SetExtent(Vollat::DPoint& extent, Vollat::DPoint value) {
    const bool adjustable = m_dc.mapMode == MapMode::Isotropic || m_dc.mapMode == MapMode::Anisotropic;
    if (!adjustable || !IsUsableScale(value)) return S_OK;
    extent = value;
    UpdatePageTransform();
    return S_OK;
}

void EMFFunctions::UpdatePageTransform() {
    Vollat::DPoint& viewport = m_dc.viewportExt;
    Vollat::DPoint& window = m_dc.windowExt;
    if (m_dc.mapMode == MapMode::Isotropic) {
        // The extent with the longer side is fitted to the other's aspect: a viewport {800, 600}
        // over a window {100, 100} becomes {600, 600}, a scale of 6 both ways. The result is
        // stored, so the next change starts from it.
        if (LongerSide(viewport) > LongerSide(window)) {
            TakeAspectOf(window, viewport);
        } else {
            TakeAspectOf(viewport, window);
        }
    }
    const double kx = viewport.X / window.X;
    const double ky = viewport.Y / window.Y;
    m_dc.pageTransform = {kx, 0,  m_dc.viewportOrg.X - kx * m_dc.windowOrg.X,
                          0,  ky, m_dc.viewportOrg.Y - ky * m_dc.windowOrg.Y};
    m_transformDirty = true;
}

bool EMFFunctions::HasPendingPath() const {
    return !m_inPath && !m_path.IsEmpty();
}

// A path that is already recorded stays where it is, so a new transformation only affects its pen.
void EMFFunctions::SetWorldTransform(const AffineMatrix& matrix) {
    if (!HasPendingPath()) {
        m_dc.worldTransform = matrix;
        return;
    }
    constexpr double kProbe = 1000;
    // With a world transform that only scales by 2 and a new matrix that only scales by 6, the pen
    // scale is 6000 / 2000 = 3.
    const Vollat::DPoint probe = m_dc.worldTransform * Vollat::DPoint{kProbe, kProbe};
    const Vollat::DPoint scale = {kProbe * std::hypot(matrix.A, matrix.D) / probe.X,
                                  kProbe * std::hypot(matrix.B, matrix.E) / probe.Y};
    if (IsUsableScale(scale)) m_dc.penScale = scale;
}

HRESULT EMFFunctions::ImplEMRSETWORLDTRANSFORM(Record& record) {
    SetWorldTransform(ReadTransform(record));
    m_transformDirty = true;
    return S_OK;
}

HRESULT EMFFunctions::ImplEMRMODIFYWORLDTRANSFORM(Record& record) {
    const AffineMatrix matrix = ReadTransform(record);
    // The matrix comes before the mode in the record, so it is read first even though Identity
    // ignores it.
    switch (record.Read<WorldChange>()) {
        case WorldChange::Identity:
            if (HasPendingPath()) {
                m_dc.penScale = {1, 1};
            } else {
                m_dc.worldTransform = kIdentity;
            }
            break;
        case WorldChange::LeftMultiply:
            LeftMultiply(m_dc.worldTransform, matrix);
            break;
        case WorldChange::RightMultiply:
            RightMultiply(m_dc.worldTransform, matrix);
            break;
        case WorldChange::Set:
            SetWorldTransform(matrix);
            break;
    }
    m_transformDirty = true;
    return S_OK;
}

void EMFFunctions::UpdateCanvasTransform() {
    const auto [sx, sy] = m_dc.penScale;
    const bool widened = std::abs(sx - 1) > kPenScaleTolerance || std::abs(sy - 1) > kPenScaleTolerance;
    const AffineMatrix toDevice = m_dc.pageTransform * m_dc.worldTransform;
    // This and the next call must agree on penScale: {2, 2} scales the transformation by 2 and the
    // inverse by 0.5. toDevice leaves it out, so the current position and pixelSize do not depend
    // on it.
    m_canvas->SetInversePenScale(widened ? Scaling(1 / sx, 1 / sy) : kIdentity);
    m_canvas->SetTransformation(m_deviceMatrix * toDevice * (widened ? Scaling(sx, sy) : kIdentity));
    m_canvas->SetYFlipped(m_dc.windowExt.Y / m_dc.viewportExt.Y < 0);

    // The current position keeps its place on the device when the window or the viewport changes.
    const AffineMatrix toLogical = InvertMatrix(toDevice);
    // Needs the page transform of the previous call, so m_lastPageTransform is replaced only
    // afterwards. With an identity world transform, x = 10 at a page scale of 1 becomes 5 at a
    // scale of 2.
    m_dc.currentPosition = toLogical * (m_lastPageTransform * m_dc.worldTransform * m_dc.currentPosition);
    m_dc.pixelSize = MatrixScale(toLogical, 1);
    m_lastPageTransform = m_dc.pageTransform;
    m_transformDirty = false;
}

// The caller puts the canvas's state back.
void EMFFunctions::UseDevicePixels() {
    m_canvas->SetInversePenScale(kIdentity);
    m_canvas->SetTransformation(m_deviceMatrix);
}

}  // namespace Prax

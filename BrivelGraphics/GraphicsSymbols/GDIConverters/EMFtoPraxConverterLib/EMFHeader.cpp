/*
 * Derives sizes in inches and in pixels from a metafile's header. Construction settles the size of
 * the reference device in micrometres, and the conversions between pixels and inches set that
 * against its size in pixels. The two axes are scaled apart throughout, so pixels need not be
 * square.
 */
#include "GDIConverters/EMFtoPraxConverterLib/EMFHeader.h"

#include <cmath>

#include "GDIConverters/EMFtoPraxConverterLib/EMFRecords.h"

namespace Prax {
namespace {

constexpr double kMicrometresPerInch = 25400;
constexpr double kFrameUnitsPerInch = 2540;
constexpr double kMicrometresPerFrameUnit = 10;

// Short headers lack the size in micrometres, and some writers leave nonsense there.
Vollat::DPoint DeviceMicrometres(const ENHMETAHEADER& header) {
    const SIZEL coarse = header.szlMillimeters;
    const SIZEL fine = header.szlMicrometers;
    // The two sizes may differ by the rounding to whole millimetres: 320 against 320400 is 0.4
    // apart and keeps the fine size, while 320 against 0 falls back to 320000.
    const bool agree =
        std::abs(coarse.cx - fine.cx * 0.001) <= 0.5 && std::abs(coarse.cy - fine.cy * 0.001) <= 0.5;
    if (header.nSize >= sizeof header && agree) return {double(fine.cx), double(fine.cy)};
    return {coarse.cx * 1000.0, coarse.cy * 1000.0};
}

// Multiplies before it divides, so that round numbers stay round.
Vollat::DRect Rescaled(const Vollat::DRect& rect, Vollat::DPoint times, Vollat::DPoint over) {
    return {rect.XMin * times.X / over.X, rect.YMin * times.Y / over.Y, rect.XMax * times.X / over.X,
            rect.YMax * times.Y / over.Y};
}

}  // namespace

EMFHeader::EMFHeader(const ENHMETAHEADER& header)
    : m_header(header), m_micrometres(DeviceMicrometres(header)) {}

std::optional<EMFHeader> EMFHeader::Read(HENHMETAFILE metafile) {
    const auto header = GetEnhMetaFileHeader(metafile);
    return header ? std::optional(EMFHeader(*header)) : std::nullopt;
}

Vollat::DRect EMFHeader::FrameInInches(bool useBounds) const {
    if (!useBounds)
        return Rescaled(RectLToDRect(m_header.rclFrame), {1, 1}, {kFrameUnitsPerInch, kFrameUnitsPerInch});

    // The bounds include their last pixel.
    Vollat::DRect bounds = RectLToDRect(m_header.rclBounds);
    bounds.XMax += 1;
    bounds.YMax += 1;
    const SIZEL device = m_header.szlDevice;
    // On a device 1920 pixels and 508000 micrometres wide, bounds from 0 to 95 have become 0 to 96
    // by now and come out 96 * 508000 / (1920 * 25400) = 1 inch wide.
    return Rescaled(bounds, m_micrometres,
                    {device.cx * kMicrometresPerInch, device.cy * kMicrometresPerInch});
}

Vollat::DRect EMFHeader::FrameInPixels() const {
    // On a device of 1920 pixels and 508000 micrometres, a frame 2540 units wide gives 2540 *
    // 19200 / 508000 = 96 pixels.
    const SIZEL device = m_header.szlDevice;
    return Rescaled(RectLToDRect(m_header.rclFrame),
                    {device.cx * kMicrometresPerFrameUnit, device.cy * kMicrometresPerFrameUnit},
                    m_micrometres);
}

Vollat::DPoint EMFHeader::PixelsPerInch() const {
    return {m_header.szlDevice.cx * kMicrometresPerInch / m_micrometres.X,
            m_header.szlDevice.cy * kMicrometresPerInch / m_micrometres.Y};
}

}  // namespace Prax

#pragma once

#include "platform/graphics/Metafile.h"
#include "platform/graphics/Primitives.h"

namespace Prax {

// A metafile's header and what follows from it. Rectangles have y growing downwards.
class EMFHeader {
public:
    static std::optional<EMFHeader> Read(HENHMETAFILE metafile);

    uint32_t HandleCount() const { return m_header.nHandles; }

    // From the bounds of what is drawn, or else from the picture frame. Empty when that is inverted.
    Vollat::DRect FrameInInches(bool useBounds) const;

    // The picture frame in pixels of the reference device.
    Vollat::DRect FrameInPixels() const;

    Vollat::DPoint PixelsPerInch() const;

private:
    explicit EMFHeader(const ENHMETAHEADER& header);

    ENHMETAHEADER m_header;
    Vollat::DPoint m_micrometres;  // the size of the reference device
};

}  // namespace Prax

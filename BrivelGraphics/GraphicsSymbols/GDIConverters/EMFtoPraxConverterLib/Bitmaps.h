#pragma once

#include "GDIConverters/EMFtoPraxConverterLib/EMFRecords.h"
#include "platform/graphics/Paint.h"

// Images and patterns from a metafile's device-independent bitmaps. One that cannot be read is E_INVALIDARG.
namespace Prax {

struct Dib {
    ByteView info;  // the header with its masks or colour table
    ByteView bits;

    static Dib In(ENHMETARECORD_LE& record, BitmapPlace place) {
        return {record.View(place.info), record.View(place.bits)};
    }
};

HRESULT CreateBitmapImage(const Dib& dib, IPraxImage& image);

// With `alpha` the pixels are taken as premultiplied; anything but 32 uncompressed bits is then E_FAIL.
HRESULT CreateBitmapImageAlpha(const Dib& dib, bool alpha, IPraxImage& image);

HRESULT CreateDIBPattern(const Dib& dib, Pattern& pattern);

// Whatever the bitmap's own colour table says, 0 bits take the first colour and 1 bits the second.
HRESULT CreateMonochromePattern(const Dib& dib, const IPraxColor& zero, const IPraxColor& one,
                                Pattern& pattern);

// Lines in the colour on a transparent ground.
HRESULT CreateHatchPattern(uint32_t style, COLORREF color, Pattern& pattern);

// The hatch's bitmap as IPraxImage::Load would take it, black lines on white, from the PNG file that the
// bitmap encodes to. E_INVALIDARG for an unknown style or past the picture budget.
HRESULT LoadHatchImage(uint32_t style, IPraxImage& image);

// A packed 1-bit bitmap with black lines on white; empty for an unknown style.
Bytes LoadHatchBitmap(uint32_t style);

}  // namespace Prax

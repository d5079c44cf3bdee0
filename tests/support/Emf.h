/*
 * Lets a test write a metafile as lists of numbers, each list starting with a record type from the
 * enum. EmfField turns the values of a list into 32-bit words, and Emf collects them until File is
 * called.
 */
#pragma once

#include "platform/graphics/Metafile.h"

namespace test {

// clang-format off
enum EmfRecord {
    POLYBEZIER = 2, POLYGON = 3, POLYLINE = 4, POLYLINETO = 6, POLYPOLYGON = 8, SETWINDOWEXTEX = 9,
    SETWINDOWORGEX = 10, SETVIEWPORTEXTEX = 11, SETVIEWPORTORGEX = 12, ENDOFFILE = 14, SETPIXELV = 15,
    SETMAPPERFLAGS = 16, SETMAPMODE = 17, SETBKMODE = 18, SETPOLYFILLMODE = 19, SETROP2 = 20, SETTEXTALIGN = 22,
    SETTEXTCOLOR = 24, SETBKCOLOR = 25, MOVETOEX = 27, SETMETARGN = 28, EXCLUDECLIPRECT = 29,
    INTERSECTCLIPRECT = 30, SAVEDC = 33, RESTOREDC = 34, SETWORLDTRANSFORM = 35, MODIFYWORLDTRANSFORM = 36,
    SELECTOBJECT = 37, CREATEPEN = 38, CREATEBRUSHINDIRECT = 39, DELETEOBJECT = 40, ELLIPSE = 42, RECTANGLE = 43,
    ROUNDRECT = 44, ARC = 45, CHORD = 46, PIE = 47, LINETO = 54, ARCTO = 55, POLYDRAW = 56, SETARCDIRECTION = 57, ANGLEARC = 41,
    BEGINPATH = 59, ENDPATH = 60, CLOSEFIGURE = 61, FILLPATH = 62, STROKEANDFILLPATH = 63, STROKEPATH = 64,
    FLATTENPATH = 65, WIDENPATH = 66, SELECTCLIPPATH = 67, GDICOMMENT = 70, FILLRGN = 71, EXTSELECTCLIPRGN = 75,
    BITBLT = 76, STRETCHBLT = 77, SETDIBITSTODEVICE = 80, STRETCHDIBITS = 81, EXTCREATEFONTINDIRECTW = 82,
    EXTTEXTOUTA = 83, EXTTEXTOUTW = 84, POLYGON16 = 86, CREATEMONOBRUSH = 93, EXTCREATEPEN = 95, ALPHABLEND = 114,
    TRANSPARENTBLT = 116, GRADIENTFILL = 118,
};
// clang-format on

// A 32-bit field of a record.
struct EmfField {
    // Implicit, like the two below, so that one braced list can mix record types, integers and
    // floats. A double fits none of them best and does not compile, so fractions need the f
    // suffix.
    EmfField(int32_t value) : bits(value) {}
    EmfField(uint32_t value) : bits(value) {}
    // Keeps the float's bit pattern and not its value: 1.0f is stored as 0x3F800000.
    EmfField(float value) : bits(std::bit_cast<uint32_t>(value)) {}

    uint32_t bits;
};

// Writes an enhanced metafile. Its frame is 100 by 50 pixels at 100 dpi until `header` is changed.
class Emf {
public:
    // The record's type and then its fields.
    using Record = std::vector<EmfField>;

    Emf(const std::vector<Record>& records = {});

    // The record must not be empty, as its first element is taken as the type. Returns the object
    // itself, so calls can be chained.
    Emf& Add(const Record& record);
    Bytes File() const;

    // The device has 1000 pixels on 254 mm, which is 10 inches and so 100 dpi. The frame counts
    // hundredths of a millimetre: 2540 is one inch, or 100 pixels.
    ENHMETAHEADER header;

private:
    Bytes m_records;
};

}  // namespace test

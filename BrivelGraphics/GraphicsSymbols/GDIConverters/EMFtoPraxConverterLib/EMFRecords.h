#pragma once

#include "platform/graphics/Metafile.h"
#include "platform/graphics/Primitives.h"

// The records of an enhanced metafile as they lie in the file. Each structure holds the fields that follow
// the record's type and size, as far as the player reads them.
namespace Prax {

// clang-format off
enum class EMR : uint32_t {
    HEADER = 1, POLYBEZIER, POLYGON, POLYLINE, POLYBEZIERTO, POLYLINETO, POLYPOLYLINE, POLYPOLYGON,
    SETWINDOWEXTEX, SETWINDOWORGEX, SETVIEWPORTEXTEX, SETVIEWPORTORGEX,
    SETPIXELV = 15,
    SETMAPMODE = 17, SETBKMODE, SETPOLYFILLMODE, SETROP2,
    SETTEXTALIGN = 22,
    SETTEXTCOLOR = 24, SETBKCOLOR, OFFSETCLIPRGN, MOVETOEX, SETMETARGN, EXCLUDECLIPRECT, INTERSECTCLIPRECT,
    SCALEVIEWPORTEXTEX, SCALEWINDOWEXTEX, SAVEDC, RESTOREDC, SETWORLDTRANSFORM, MODIFYWORLDTRANSFORM,
    SELECTOBJECT, CREATEPEN, CREATEBRUSHINDIRECT, DELETEOBJECT, ANGLEARC, ELLIPSE, RECTANGLE, ROUNDRECT, ARC,
    CHORD, PIE,
    LINETO = 54, ARCTO, POLYDRAW, SETARCDIRECTION, SETMITERLIMIT, BEGINPATH, ENDPATH, CLOSEFIGURE, FILLPATH,
    STROKEANDFILLPATH, STROKEPATH, FLATTENPATH, WIDENPATH, SELECTCLIPPATH, ABORTPATH,
    FILLRGN = 71, FRAMERGN, INVERTRGN, PAINTRGN, EXTSELECTCLIPRGN, BITBLT, STRETCHBLT, MASKBLT, PLGBLT,
    SETDIBITSTODEVICE, STRETCHDIBITS, EXTCREATEFONTINDIRECTW, EXTTEXTOUTA, EXTTEXTOUTW, POLYBEZIER16,
    POLYGON16, POLYLINE16, POLYBEZIERTO16, POLYLINETO16, POLYPOLYLINE16, POLYPOLYGON16, POLYDRAW16,
    CREATEMONOBRUSH, CREATEDIBPATTERNBRUSHPT, EXTCREATEPEN, POLYTEXTOUTA, POLYTEXTOUTW,
    ALPHABLEND = 114,
    TRANSPARENTBLT = 116,
    GRADIENTFILL = 118,
};
// clang-format on

inline constexpr size_t kRecordTypeCount = 123;

// Thrown when a record's counts or offsets lead outside it. Handlers read before they change anything.
struct MalformedRecord {};

// A place in a record, counted from the record's start.
struct RecordSpan {
    uint32_t offset, size;
};

// Reads one record from front to back.
class ENHMETARECORD_LE {
public:
    explicit ENHMETARECORD_LE(const MetafileRecord& record) : m_record(record), m_reader(record.bytes) {
        m_reader.Skip(2 * sizeof(uint32_t));
    }

    EMR Type() const { return static_cast<EMR>(m_record.type); }

    template <class T>
    T Read() {
        return Checked(m_reader.Read<T>());
    }

    template <class T>
    std::vector<T> ReadArray(uint64_t count) {
        return Checked(m_reader.ReadArray<T>(count));
    }

    void Seek(uint32_t offset) { m_reader.Seek(offset); }

    ByteView View(RecordSpan span) {
        Seek(span.offset);
        return Checked(m_reader.Take(span.size));
    }

private:
    template <class T>
    T Checked(T value) const {
        if (!m_reader.Ok()) throw MalformedRecord();
        return value;
    }

    MetafileRecord m_record;
    ByteReader m_reader;
};

struct POINTL_LE {
    int32_t x, y;
    operator Vollat::DPoint() const { return {double(x), double(y)}; }
};

struct POINTS_LE {
    int16_t x, y;
    operator Vollat::DPoint() const { return {double(x), double(y)}; }
};

struct COLORREF {
    uint8_t red, green, blue, reserved;
};

struct XFORM {
    float eM11, eM12, eM21, eM22, eDx, eDy;
};

// The points follow; for POLYDRAW, a type for each point follows them.
struct EMRPOLYLINE_LE {
    RECTL rclBounds;
    uint32_t cptl;
};

// The number of points of each part follows, and then the points.
struct EMRPOLYPOLYLINE_LE {
    RECTL rclBounds;
    uint32_t nPolys;
    uint32_t cptl;
};

struct EMRARC_LE {
    RECTL rclBox;
    POINTL_LE ptlStart, ptlEnd;
};

// The rectangles follow.
struct RGNDATA_LE {
    uint32_t dwSize, iType, nCount, nRgnSize;
    RECTL rcBound;
};

struct BitmapPlace {
    RecordSpan info, bits;
};

struct BITMAPINFO_LE {
    uint32_t biSize;
    int32_t biWidth, biHeight;
    uint16_t biPlanes, biBitCount;
    uint32_t biCompression, biSizeImage;
    int32_t biXPelsPerMeter, biYPelsPerMeter;
    uint32_t biClrUsed, biClrImportant;
};

struct RGBQUAD {
    uint8_t blue, green, red, reserved;
};

enum class BrushStyle : uint32_t { Solid = 0, Null = 1, Hatched = 2, DibPattern = 5, DibPatternPt = 6 };

struct LOGBRUSH32 {
    BrushStyle style;
    COLORREF color;
    uint32_t hatch;
};

struct EMRCREATEPEN_LE {
    uint32_t ihPen, style;
    POINTL_LE width;
    COLORREF color;
};

// The style entries follow.
struct EMREXTCREATEPEN_LE {
    uint32_t ihPen;
    BitmapPlace bitmap;
    uint32_t style, width;
    LOGBRUSH32 brush;
    uint32_t styleEntryCount;
};

// CREATEMONOBRUSH and CREATEDIBPATTERNBRUSHPT.
struct EMRCREATEBITMAPBRUSH_LE {
    uint32_t ihBrush, iUsage;
    BitmapPlace bitmap;
};

// STRETCHBLT, ALPHABLEND and TRANSPARENTBLT add the size of the source, and the last two give the place of
// the raster operation to something else.
template <class Operation>
struct EMRBITBLT_LE {
    RECTL rclBounds;
    POINTL_LE dest;
    SIZEL destSize;
    Operation operation;
    POINTL_LE source;
    XFORM xformSrc;
    COLORREF crBkColorSrc;
    uint32_t iUsageSrc;
    BitmapPlace bitmap;
};

struct BLENDFUNCTION {
    uint8_t BlendOp, BlendFlags, SourceConstantAlpha, AlphaFormat;
};

// STRETCHDIBITS adds the raster operation and the size of the destination.
struct EMRSETDIBITSTODEVICE_LE {
    RECTL rclBounds;
    POINTL_LE dest, source;
    SIZEL sourceSize;
    BitmapPlace bitmap;
    uint32_t iUsageSrc;
};

struct EMREXTTEXTOUTA_LE {
    RECTL rclBounds;
    uint32_t iGraphicsMode;
    float exScale, eyScale;
    POINTL_LE ptlReference;
    uint32_t nChars, offString, fOptions;
    RECTL rcl;
};

// An inverted rectangle gives the empty one.
inline Vollat::DRect RectLToDRect(const RECTL& rect) {
    if (rect.left > rect.right || rect.top > rect.bottom) return kEmptyEnvelope;
    return {double(rect.left), double(rect.top), double(rect.right), double(rect.bottom)};
}

inline Vollat::DRect NormalizedRect(const RECTL& rect) {
    return EnvelopeOf(POINTL_LE{rect.left, rect.top}, POINTL_LE{rect.right, rect.bottom});
}

}  // namespace Prax

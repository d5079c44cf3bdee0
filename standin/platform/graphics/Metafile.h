#pragma once

#include <functional>

#include "com/Bytes.h"

struct POINTL {
    int32_t x, y;
};

struct SIZEL {
    int32_t cx, cy;
};

struct RECTL {
    int32_t left, top, right, bottom;
};

struct ENHMETAHEADER {
    uint32_t iType;
    uint32_t nSize;
    RECTL rclBounds;  // device pixels, both edges included
    RECTL rclFrame;   // 0.01 mm
    uint32_t dSignature;
    uint32_t nVersion;
    uint32_t nBytes;
    uint32_t nRecords;
    uint16_t nHandles;
    uint16_t sReserved;
    uint32_t nDescription;
    uint32_t offDescription;
    uint32_t nPalEntries;
    SIZEL szlDevice;
    SIZEL szlMillimeters;  // the oldest headers end here
    uint32_t cbPixelFormat;
    uint32_t offPixelFormat;
    uint32_t bOpenGL;
    SIZEL szlMicrometers;
};
static_assert(sizeof(ENHMETAHEADER) == 108);

// An index into the table of open metafiles, so that it can travel as an OLE handle. 0 is none, and no
// bitmap's handle is ever a metafile's.
using HENHMETAFILE = int32_t;

// Whether the bytes begin with the header of an enhanced metafile.
bool IsEnhMetaFile(ByteView bytes);

// Owns an open enhanced metafile. The handle is 0 when the bytes are none; the records are not looked at yet.
class Metafile {
public:
    explicit Metafile(Bytes bytes);
    Metafile(const Metafile&) = delete;
    Metafile& operator=(const Metafile&) = delete;
    ~Metafile();

    HENHMETAFILE Handle() const { return m_handle; }

private:
    HENHMETAFILE m_handle = 0;
};

// The plain enhanced metafile behind a handle. Here no metafile has a richer form, so it is the same one.
constexpr HENHMETAFILE DisableSuperEnhancedMetafile(HENHMETAFILE metafile) {
    return metafile;
}

// Valid while the metafile is open; empty for an unknown handle.
ByteView GetEnhMetaFileBits(HENHMETAFILE metafile);

// Fields beyond the header's own size read as 0.
std::optional<ENHMETAHEADER> GetEnhMetaFileHeader(HENHMETAFILE metafile);

struct MetafileRecord {
    uint32_t type;
    ByteView bytes;  // the whole record: offsets in it count from its type field
};

// Hands over each record up to the end record, or until `visit` answers false. False when it was stopped,
// when a record does not fit the file, or when the end record is missing.
bool EnumEnhMetaFile(HENHMETAFILE metafile, const std::function<bool(const MetafileRecord&)>& visit);

/*
 * Plays the metafile records that draw bitmaps. The handlers read the fixed fields, gather them
 * into a Blit and hand it to DrawBitmap, either directly or through ApplyRasterOperation, which
 * sorts out the operations that can be drawn. DrawBitmap builds an image from the bytes the record
 * points at, applies the colour map and draws the result into the destination. Each Read moves on
 * through the record, so the reads must keep the order of its layout.
 */
#include "GDIConverters/EMFtoPraxConverterLib/Bitmaps.h"
#include "GDIConverters/EMFtoPraxConverterLib/EMFFunctions.h"
#include "com/Numbers.h"

namespace Prax {
namespace {

// Raster operations.
constexpr uint32_t kSourceCopy = 0x00CC0020;
constexpr uint32_t kSourcePaint = 0x00EE0086;
constexpr uint32_t kSourceAnd = 0x008800C6;
constexpr uint32_t kPatternCopy = 0x00F00021;
constexpr uint32_t kBlackness = 0x00000042;
constexpr uint32_t kWhiteness = 0x00FF0062;

constexpr uint8_t kPerPixelAlpha = 1;

Vollat::DRect RectAt(Vollat::DPoint corner, double width, double height) {
    return EnvelopeOf(corner, {corner.X + width, corner.Y + height});
}

}  // namespace

// What the raster records have in common.
struct EMFFunctions::Blit {
    // Operation is the type of the one field whose meaning changes between these records: a raster
    // operation code, blend settings or a transparent colour.
    template <class Operation>
    static Blit Of(const EMRBITBLT_LE<Operation>& fields, std::optional<SIZEL> sourceSize) {
        return {fields.bitmap, fields.source, sourceSize,
                RectAt(fields.dest, fields.destSize.cx, fields.destSize.cy)};
    }

    BitmapPlace bitmap;
    POINTL_LE source;
    std::optional<SIZEL> sourceSize;  // the whole bitmap's when there is none
    Vollat::DRect destination;
    bool perPixelAlpha = false;
    IPraxColorMap colorMap;
};

HRESULT EMFFunctions::ImplEMRBITBLT(Record& record) {
    const auto fields = record.Read<EMRBITBLT_LE<uint32_t>>();
    return ApplyRasterOperation(fields.operation, Blit::Of(fields, std::nullopt), record);
}

HRESULT EMFFunctions::ImplEMRSTRETCHBLT(Record& record) {
    const auto fields = record.Read<EMRBITBLT_LE<uint32_t>>();
    return ApplyRasterOperation(fields.operation, Blit::Of(fields, record.Read<SIZEL>()), record);
}

HRESULT EMFFunctions::ImplEMRSETDIBITSTODEVICE(Record& record) {
    const auto fields = record.Read<EMRSETDIBITSTODEVICE_LE>();
    const auto& [left, top, right, bottom] = fields.rclBounds;
    // The bounds include their right and bottom edges, hence the added 1: left 10 and right 19
    // make a width of 10.
    const Vollat::DRect destination = RectAt(fields.dest, 1.0 + right - left, 1.0 + bottom - top);
    return DrawBitmap({fields.bitmap, fields.source, fields.sourceSize, destination}, record);
}

HRESULT EMFFunctions::ImplEMRSTRETCHDIBITS(Record& record) {
    const auto fields = record.Read<EMRSETDIBITSTODEVICE_LE>();
    const auto operation = record.Read<uint32_t>();
    const auto size = record.Read<SIZEL>();
    const Blit blit = {fields.bitmap, fields.source, fields.sourceSize,
                       RectAt(fields.dest, size.cx, size.cy)};
    // In this record the paint and and operations count as a plain copy, while the same codes from
    // BITBLT or STRETCHBLT draw nothing.
    const bool masks = operation == kSourcePaint || operation == kSourceAnd;
    return ApplyRasterOperation(masks ? kSourceCopy : operation, blit, record);
}

HRESULT EMFFunctions::ImplEMRALPHABLEND(Record& record) {
    const auto fields = record.Read<EMRBITBLT_LE<BLENDFUNCTION>>();
    Blit blit = Blit::Of(fields, record.Read<SIZEL>());
    blit.perPixelAlpha = fields.operation.AlphaFormat == kPerPixelAlpha;

    int32_t group = kNoBracket;
    // Constant alpha applies to the bitmap as a whole, through a group around it: 128 gives an
    // opacity of about 0.5. At 255 the group would change nothing, so none is opened.
    if (const uint8_t alpha = fields.operation.SourceConstantAlpha; alpha != 255) {
        impBracketOpenIsolatedGroup(alpha / 255.0, olvanPraxGroupBlendingMode::Normal, group);
    }
    const HRESULT result = DrawBitmap(blit, record);
    // The result is held back until here so that the group is closed even when the drawing failed.
    if (group != kNoBracket) impBracketClose(group);
    return result;
}

HRESULT EMFFunctions::ImplEMRTRANSPARENTBLT(Record& record) {
    const auto fields = record.Read<EMRBITBLT_LE<COLORREF>>();
    Blit blit = Blit::Of(fields, record.Read<SIZEL>());
    // The operation field holds a colour here. Mapping it to itself with alpha 0 makes the pixels
    // of that colour vanish.
    blit.colorMap = {{ColorOf(fields.operation), ColorOf(fields.operation, 0)}};
    return DrawBitmap(blit, record);
}

// The other operations mix with what lies beneath; they draw nothing.
HRESULT EMFFunctions::ApplyRasterOperation(uint32_t operation, const Blit& blit, Record& record) {
    if (operation == kSourceCopy) return DrawBitmap(blit, record);
    if (operation != kPatternCopy && operation != kBlackness && operation != kWhiteness) return S_OK;

    // A pattern copy paints with the selected brush, which the canvas may not have been given yet.
    UpdateCanvas();
    if (operation != kPatternCopy)
        return FillRectangle(blit.destination, operation == kBlackness ? kBlack : kWhite);
    IPraxPath path;
    path.AddRectangle(blit.destination);
    return PlayOn(DrawPath(path, Figure::Area));
}

HRESULT EMFFunctions::DrawBitmap(const Blit& blit, Record& record) {
    UpdateCanvas();
    IPraxImage image;
    // With per-pixel alpha, a bitmap that is not 32 bits deep yields E_FAIL, and that ends the
    // whole playback in ProcessRecord.
    RETURN_IF_FAILED(CreateBitmapImageAlpha(Dib::In(record, blit.bitmap), blit.perPixelAlpha, image));
    IPraxCompatibleImage compatible;
    RETURN_IF_FAILED(impCreateCompatibleImage(image, blit.colorMap, compatible));

    const SIZEL size = blit.sourceSize.value_or(SIZEL{Truncate(image.Size().X), Truncate(image.Size().Y)});
    return impDrawCompatibleImage(compatible, {blit.source.x, blit.source.y, size.cx, size.cy},
                                  blit.destination, olvanPraxTextureFilter::Draft);
}

}  // namespace Prax

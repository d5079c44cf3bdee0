/*
 * Turns both kinds of pen record into a stroke operation and stores it in the object table.
 * CREATEPEN is rewritten as an extended pen, so that CreatePen handles width, cap, join, dashes
 * and pattern for both. The style word is split by masks, and the cap is settled before the dashes
 * because their lengths depend on it.
 */
#include "GDIConverters/EMFtoPraxConverterLib/Bitmaps.h"
#include "GDIConverters/EMFtoPraxConverterLib/EMFFunctions.h"
#include "com/Limits.h"

namespace Prax {
namespace {

// The fields of a pen style.
enum class PenKind : uint32_t { Solid, Dash, Dot, DashDot, DashDotDot, Null, InsideFrame, UserStyle };
constexpr uint32_t kKindMask = 0xF;
constexpr uint32_t kCapMask = 0xF00;
constexpr uint32_t kSquareCap = 0x100;
constexpr uint32_t kJoinMask = 0xF000;
constexpr uint32_t kBevelJoin = 0x1000;
constexpr uint32_t kMiterJoin = 0x2000;
constexpr uint32_t kTypeMask = 0xF0000;
constexpr uint32_t kGeometric = 0x10000;

// A dot is all cap, but a dash without any length would not be drawn.
constexpr double kDotLength = 1e-10;

Cap CapOf(uint32_t style) {
    // No cap bits at all mean round, and any bits other than those of the square cap give flat.
    if ((style & kCapMask) == 0) return Cap::Round;
    return (style & kCapMask) == kSquareCap ? Cap::Square : Cap::Flat;
}

Join JoinOf(uint32_t style) {
    if ((style & kJoinMask) == kBevelJoin) return Join::Bevel;
    return (style & kJoinMask) == kMiterJoin ? Join::Miter : Join::Round;
}

// Round and square caps add half a width to each end of a dash.
std::vector<double> DashesOf(PenKind kind, Cap cap, double width) {
    // At width 4, flat caps give a dash of 12 and a gap of 4. Other caps give 8 and 8, which the
    // caps turn into the same 12 and 4 as drawn.
    const bool flat = cap == Cap::Flat;
    const double dash = (flat ? 3 : 2) * width;
    const double dot = flat ? width : kDotLength;
    const double gap = (flat ? 1 : 2) * width;
    // CreatePen asks for Dash to DashDotDot only, so the default case is DashDotDot.
    switch (kind) {
        case PenKind::Dash:
            return {dash, gap};
        case PenKind::Dot:
            return {dot, gap};
        case PenKind::DashDot:
            return {dash, gap, dot, gap};
        default:
            return {dash, gap, dot, gap, dot, gap};
    }
}

HRESULT CreatePenPattern(const EMREXTCREATEPEN_LE& pen, PenKind kind, ENHMETARECORD_LE& record,
                         Pattern& pattern) {
    const auto& [style, color, hatch] = pen.brush;
    if (style == BrushStyle::Null || kind == PenKind::Null) return S_OK;
    if (style == BrushStyle::Hatched) return CreateHatchPattern(hatch, color, pattern);
    if (style == BrushStyle::Solid || kind == PenKind::Solid) {
        pattern = IPraxSolidPattern{ColorOf(color)};
    } else if (style == BrushStyle::DibPattern || style == BrushStyle::DibPatternPt) {
        return CreateDIBPattern(Dib::In(record, pen.bitmap), pattern);
    } else {
        pattern = IPraxSolidPattern{kBlack};  // that of a new stroke
    }
    return S_OK;
}

}  // namespace

HRESULT EMFFunctions::ImplEMRCREATEPEN(Record& record) {
    const auto pen = record.Read<EMRCREATEPEN_LE>();
    // The geometric bit makes CreatePen take cap and join from the style. A plain style such as
    // Dash, which is 1, has no bits for them and so gets round ones. The bitmap and the count of
    // style entries stay zero.
    return CreatePen({.ihPen = pen.ihPen,
                      .style = pen.style | kGeometric,
                      .width = static_cast<uint32_t>(pen.width.x),
                      .brush = {BrushStyle::Solid, pen.color}},
                     record);
}

HRESULT EMFFunctions::ImplEMREXTCREATEPEN(Record& record) {
    return CreatePen(record.Read<EMREXTCREATEPEN_LE>(), record);
}

// The record stands at its style entries.
HRESULT EMFFunctions::CreatePen(const EMREXTCREATEPEN_LE& pen, Record& record) {
    if (pen.ihPen >= m_pObjects.size()) return E_FAIL;
    // Kinds 8 to 15 fit the mask but have no name here, and they get no dashes.
    const PenKind kind{pen.style & kKindMask};
    const bool geometric = (pen.style & kTypeMask) == kGeometric;

    IPraxSimpleStrokeOp stroke;
    // A width of 0 leaves the stroke its default width, and the dashes below are then measured by
    // the pixel size instead.
    if (pen.width != 0) stroke.width = pen.width;
    if (geometric) {
        stroke.cap = CapOf(pen.style);
        stroke.join = JoinOf(pen.style);
    }
    if (kind == PenKind::UserStyle) {
        // The count is checked before the array is read. The entries are read before the pattern
        // is made, since looking up a bitmap in the record can move the reader away from them.
        if (pen.styleEntryCount > limits::kPenStyleEntries) return E_INVALIDARG;
        const auto entries = record.ReadArray<uint32_t>(pen.styleEntryCount);
        stroke.dashes.lengths.assign(entries.begin(), entries.end());
    } else if (kind >= PenKind::Dash && kind <= PenKind::DashDotDot) {
        if (!geometric) stroke.cap = Cap::Flat;
        stroke.dashes.lengths = DashesOf(kind, stroke.cap, pen.width != 0 ? pen.width : m_dc.pixelSize);
    }
    RETURN_IF_FAILED(CreatePenPattern(pen, kind, record, stroke.pattern));

    m_pObjects[pen.ihPen] = EMFPenHandle{std::move(stroke), kind == PenKind::InsideFrame};
    return S_OK;
}

}  // namespace Prax

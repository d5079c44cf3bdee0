/*
 * Plays the records that change the clip, and the one that fills a region with a brush from the
 * object table. Clip rectangles are taken in the current logical coordinates, so the canvas is
 * brought up to date first. Regions are stored in device pixels, so their handlers switch the
 * canvas to those within a scoped state.
 */
#include "GDIConverters/EMFtoPraxConverterLib/EMFFunctions.h"

namespace Prax {
namespace {

enum class RegionMode : uint32_t { And = 1, Or, Xor, Diff };

olvanPraxClipCombineMode CombineModeOf(RegionMode mode) {
    switch (mode) {
        case RegionMode::And:
            return olvanPraxClipCombineMode::Intersect;
        case RegionMode::Or:
            return olvanPraxClipCombineMode::Union;
        case RegionMode::Xor:
            return olvanPraxClipCombineMode::ExclusiveOr;
        case RegionMode::Diff:
            return olvanPraxClipCombineMode::Difference;
    }
    // Reached by the copy mode, 5, and by values that the enumeration does not name.
    return olvanPraxClipCombineMode::Replace;
}

// The region of `size` bytes that the record stands at, in device pixels.
IPraxPath ConvertRGNDATA(ENHMETARECORD_LE& record, uint32_t size) {
    const Bytes data = record.ReadArray<uint8_t>(size);
    ByteReader region(data);
    const auto rectangles = region.ReadArray<RECTL>(region.Read<RGNDATA_LE>().nCount);
    // Covers both the region's header and its rectangles. ProcessRecord catches the exception,
    // reports the record and plays on.
    if (!region.Ok()) throw MalformedRecord();

    IPraxPath path;
    for (const RECTL& rect : rectangles) path.AddRectangle(NormalizedRect(rect));
    path.SetFillRule(FillRule::NonZero);
    return path;
}

}  // namespace

HRESULT EMFFunctions::ImplEMRClipRect(Record& record) {
    const Vollat::DRect rect = NormalizedRect(record.Read<RECTL>());
    UpdateCanvas();
    const bool exclude = record.Type() == EMR::EXCLUDECLIPRECT;
    return impSetRectClipping(rect, CombineModeOf(exclude ? RegionMode::Diff : RegionMode::And));
}

HRESULT EMFFunctions::ImplEMRSELECTCLIPPATH(Record& record) {
    const auto mode = CombineModeOf(record.Read<RegionMode>());
    m_path.SetFillRule(m_dc.polyFillMode);
    // Selecting the path uses it up, so an empty one is left behind.
    return impSetClipping(std::exchange(m_path, {}), mode);
}

// The clips so far become permanent: the bracket hides them from whatever replaces or resets the clip.
HRESULT EMFFunctions::ImplEMRSETMETARGN(Record&) {
    int32_t handle = kNoBracket;
    return impBracketOpenClipping(olvanPraxClipPushMode::MetaRegion, handle);
}

HRESULT EMFFunctions::ImplEMREXTSELECTCLIPRGN(Record& record) {
    const auto size = record.Read<uint32_t>();
    const auto mode = CombineModeOf(record.Read<RegionMode>());
    UpdateCanvas();
    // Without region data the whole clip is reset, whatever the mode.
    if (size == 0) return impClippingReset(olvanPraxClipCombineMode::Replace);

    const IPraxPath region = ConvertRGNDATA(record, size);
    const ScopedCanvasState state(*m_canvas);
    UseDevicePixels();
    return impSetClipping(region, mode);
}

HRESULT EMFFunctions::ImplEMRFILLRGN(Record& record) {
    // The bounds are not used, but they must be read to reach the size behind them.
    record.Read<RECTL>();
    const auto size = record.Read<uint32_t>();
    const auto index = record.Read<uint32_t>();
    UpdateCanvas();
    if (size == 0) return S_OK;
    if (index >= m_pObjects.size()) return E_INVALIDARG;

    IPraxPath region = ConvertRGNDATA(record, size);
    // An empty entry, a pen or a font is no brush, and then nothing is drawn.
    const auto* brush = std::get_if<EMFBrushHandle>(&m_pObjects[index]);
    if (!brush) return S_OK;
    const ScopedCanvasState state(*m_canvas);
    UseDevicePixels();
    // DrawPath expects the brush it is given to be the canvas's current fill already. The scoped
    // state brings back the previous fill afterwards, so m_fillDirty can stay as it is.
    m_canvas->Fill() = brush->operation;
    return PlayOn(DrawPath(region, Figure::Area, *brush));
}

}  // namespace Prax

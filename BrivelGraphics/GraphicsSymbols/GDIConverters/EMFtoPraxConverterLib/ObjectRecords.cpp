/*
 * Fills the table of drawing objects from creation records and puts its entries to use when they
 * are selected. A handler builds an object apart and stores it under the record's index, and
 * SelectInto later copies it into the device context. Indices with the top bit set name stock
 * objects, which are made on the spot and do not enter the table. The table does not grow here, so
 * an index past its end fails the record.
 */
#include <numbers>

#include "GDIConverters/EMFtoPraxConverterLib/Bitmaps.h"
#include "GDIConverters/EMFtoPraxConverterLib/EMFFunctions.h"

namespace Prax {
namespace {

constexpr uint32_t kStockBit = 0x80000000;

enum class Stock : uint32_t {
    WhiteBrush,
    LightGrayBrush,
    GrayBrush,
    DarkGrayBrush,
    BlackBrush,
    NullBrush,
    WhitePen,
    BlackPen,
    NullPen,
    SystemFont = 13,
    DeviceDefaultFont,
};

EMFBrushHandle GrayBrush(uint8_t level) {
    return {CreateSimpleFillOp8(CreateSolidPattern8(level, level, level, 255))};
}

EMFHandleObject StockObject(uint32_t number) {
    switch (static_cast<Stock>(number)) {
        case Stock::WhiteBrush:
            return GrayBrush(255);
        case Stock::LightGrayBrush:
            return GrayBrush(192);
        case Stock::GrayBrush:
            return GrayBrush(128);
        case Stock::DarkGrayBrush:
            return GrayBrush(64);
        case Stock::BlackBrush:
            return GrayBrush(0);
        case Stock::NullBrush:
            return EMFBrushHandle();
        case Stock::WhitePen:
            return EMFPenHandle{CreateSimpleStrokeOp8({kWhite})};
        case Stock::BlackPen:
            return EMFPenHandle{CreateSimpleStrokeOp8({kBlack})};
        case Stock::NullPen:
            return EMFPenHandle();
        default:
            break;
    }
    // Numbers that are no brush or pen are tried as fonts, and a number without a font gives a
    // default object. The two system fonts do not come this way, as SelectStockObject takes them
    // out first.
    const auto font = GetStockFont(number);
    return font ? EMFFontHandle{IPraxFont::From(*font)} : EMFHandleObject();
}

}  // namespace

void EMFFunctions::SelectInto(const EMFHandleObject& object) {
    // The handle is copied, so deleting or replacing the table entry later leaves the selected
    // object as it is. A pen or brush also marks the stroke or fill as changed.
    if (const auto* pen = std::get_if<EMFPenHandle>(&object)) {
        m_dc.pen = *pen;
        m_strokeDirty = true;
    } else if (const auto* brush = std::get_if<EMFBrushHandle>(&object)) {
        m_dc.brush = *brush;
        m_fillDirty = true;
    } else if (const auto* font = std::get_if<EMFFontHandle>(&object)) {
        m_dc.font = *font;
    }
}

void EMFFunctions::SelectStockObject(uint32_t number) {
    // Any stock object, even a pen, ends the opaque background of a hatch.
    m_dc.brush.hatched = false;
    if (Stock{number} == Stock::SystemFont || Stock{number} == Stock::DeviceDefaultFont) {
        RealizeSystemFont();
    } else {
        SelectInto(StockObject(number));
    }
}

// The system font has no outlines, so a face that has stands in for it.
void EMFFunctions::RealizeSystemFont() {
    if (m_dc.font) return;
    IPraxFont font = IPraxFont::From(*GetStockFont(static_cast<uint32_t>(Stock::SystemFont)));
    font.family = u"Tahoma";
    font.style = u"Bold";
    m_dc.font = {font};
}

HRESULT EMFFunctions::ImplEMRSELECTOBJECT(Record& record) {
    const auto index = record.Read<uint32_t>();
    // An index of 0x80000007 has the stock bit and leaves 7, the black pen; without the bit, 7 is
    // a place in m_pObjects.
    if (index & kStockBit) {
        SelectStockObject(index & ~kStockBit);
        return S_OK;
    }
    if (index >= m_pObjects.size()) return E_FAIL;
    SelectInto(m_pObjects[index]);
    return S_OK;
}

HRESULT EMFFunctions::ImplEMRDELETEOBJECT(Record& record) {
    const auto index = record.Read<uint32_t>();
    if (index & kStockBit) return S_OK;
    if (index >= m_pObjects.size()) return E_FAIL;
    m_pObjects[index] = {};
    return S_OK;
}

HRESULT EMFFunctions::ImplEMRCREATEBRUSHINDIRECT(Record& record) {
    const auto index = record.Read<uint32_t>();
    const auto brush = record.Read<LOGBRUSH32>();
    if (index >= m_pObjects.size()) return E_FAIL;
    // Other styles succeed without making an object, and the entry keeps what it held.
    if (brush.style > BrushStyle::Hatched) return S_OK;

    EMFBrushHandle object{.hatched = brush.style == BrushStyle::Hatched};
    if (brush.style == BrushStyle::Solid) object.operation.pattern = IPraxSolidPattern{ColorOf(brush.color)};
    if (object.hatched)
        RETURN_IF_FAILED(CreateHatchPattern(brush.hatch, brush.color, object.operation.pattern));
    // Stored last, so a hatch that fails to build leaves the old entry in place.
    m_pObjects[index] = std::move(object);
    return S_OK;
}

HRESULT EMFFunctions::ImplEMRCreateBitmapBrush(Record& record) {
    const auto fields = record.Read<EMRCREATEBITMAPBRUSH_LE>();
    if (fields.ihBrush >= m_pObjects.size()) return E_FAIL;

    const Dib dib = Dib::In(record, fields.bitmap);
    EMFBrushHandle object;
    Pattern& pattern = object.operation.pattern;
    // A monochrome brush gets the text and background colours of the moment it is created, not of
    // the moment it is selected.
    RETURN_IF_FAILED(record.Type() == EMR::CREATEMONOBRUSH
                         ? CreateMonochromePattern(dib, m_dc.textColor, m_dc.bkColor, pattern)
                         : CreateDIBPattern(dib, pattern));
    m_pObjects[fields.ihBrush] = std::move(object);
    return S_OK;
}

HRESULT EMFFunctions::ImplEMREXTCREATEFONTINDIRECTW(Record& record) {
    const auto index = record.Read<uint32_t>();
    if (index >= m_pObjects.size()) return E_FAIL;

    const auto logical = record.Read<LOGFONTW>();
    IPraxFont font = IPraxFont::From(logical);
    // Both angles are in tenths of a degree, so pi / 1800 turns them into radians. An orientation
    // of 900 with no escapement gives pi / 2, and two equal angles give 0; the escapement itself
    // is kept in the handle.
    font.rotation = (double(logical.lfOrientation) - logical.lfEscapement) * std::numbers::pi / 1800;
    m_pObjects[index] = EMFFontHandle{font, logical.lfEscapement};
    return S_OK;
}

}  // namespace Prax

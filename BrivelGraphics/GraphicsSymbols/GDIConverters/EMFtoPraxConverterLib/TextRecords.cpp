/*
 * Plays a text record: its string is read, laid out on the canvas so that its anchor falls on the
 * reference point, and handed to impDrawText or, while a path is being recorded, added to m_path
 * as outlines. RealizeSystemFont has to run before the text is built, as the text takes its font
 * from m_dc.
 */
#include <algorithm>
#include <cstdlib>
#include <numbers>

#include "GDIConverters/EMFtoPraxConverterLib/EMFFunctions.h"

namespace Prax {
namespace {

// A record's options.
constexpr uint32_t kOpaque = 0x2;
constexpr uint32_t kClipped = 0x4;
constexpr uint32_t kGlyphIndex = 0x10;
constexpr uint32_t kRightToLeftOption = 0x80;

// The text alignment.
constexpr uint32_t kHorizontalMask = 0x6;
// Centre contains the bit of right, and baseline that of bottom, so a masked value is compared
// whole: 0x6 & 0x2 is not zero, yet the text is centred.
constexpr uint32_t kRight = 0x2;
constexpr uint32_t kCenter = 0x6;
constexpr uint32_t kVerticalMask = 0x18;
constexpr uint32_t kBottom = 0x8;
constexpr uint32_t kBaseline = 0x18;
constexpr uint32_t kRightToLeftAlignment = 0x100;

constexpr uint32_t kCompatibleGraphicsMode = 1;

// In the encoding of the process's locale; empty when the bytes are not valid there.
String Widen(const std::string& bytes) {
    std::wstring wide(bytes.size(), L'\0');
    // A wide character takes at least one byte, so the buffer is large enough. A full one has no
    // terminator, so the string is cut at the returned length.
    const size_t length = std::mbstowcs(wide.data(), bytes.c_str(), wide.size());
    if (length == static_cast<size_t>(-1)) return {};
    return String(wide.begin(), wide.begin() + length);
}

// Ends before the first NUL.
String ReadString(ENHMETARECORD_LE& record, const EMREXTTEXTOUTA_LE& fields) {
    if (record.Type() == EMR::EXTTEXTOUTA) {
        return Widen(std::string(AsChars(record.View({fields.offString, fields.nChars}))));
    }
    record.Seek(fields.offString);
    const auto units = record.ReadArray<char16_t>(fields.nChars);
    return String(units.begin(), std::ranges::find(units, u'\0'));
}

// Where the reference point lies in the text's box, whose width only an alignment to the right or the centre
// needs the line shaped for.
Vollat::DPoint AnchorInBox(const Text& text, uint32_t alignment, bool yFlipped) {
    const uint32_t horizontal = alignment & kHorizontalMask;
    const uint32_t vertical = alignment & kVerticalMask;
    const TextExtent extent =
        horizontal == kRight || horizontal == kCenter ? text.Extent() : text.VerticalExtent();
    const double width = Width(extent.box);
    const double height = Height(extent.box);
    const double x = horizontal == kRight ? width : horizontal == kCenter ? width / 2 : 0;
    const double belowTop = vertical == kBottom ? height : vertical == kBaseline ? extent.baseline : 0;
    // With a box 20 high and a baseline 15 below its top, baseline alignment gives y = 15, or 5 on
    // a flipped canvas.
    return {x, yFlipped ? height - belowTop : belowTop};
}

}  // namespace

// Clips to the record's rectangle and fills it, as far as the options ask; true when they ask for either.
bool EMFFunctions::DrawTextBox(const EMREXTTEXTOUTA_LE& fields) {
    const Vollat::DRect box = RectLToDRect(fields.rcl);
    if (fields.fOptions & kClipped) PlayOn(impReplaceRectClipping(box));
    if (fields.fOptions & kOpaque) FillRectangle(box, m_dc.bkColor);
    return fields.fOptions & (kClipped | kOpaque);
}

HRESULT EMFFunctions::EMREXTTEXTOUTInternal(Record& record) {
    const auto fields = record.Read<EMREXTTEXTOUTA_LE>();
    UpdateCanvas();
    if (fields.nChars == 0) return S_OK;
    if (fields.fOptions & kGlyphIndex) {
        impReportUnsupported(u"text of glyph indexes");
        return E_NOTIMPL;
    }
    if (fields.offString == 0) return E_FAIL;

    RealizeSystemFont();
    Text text{ReadString(record, fields), m_dc.font->font};
    text.rightToLeft = (m_dc.textAlign & kRightToLeftAlignment) || (fields.fOptions & kRightToLeftOption);
    if (fields.iGraphicsMode == kCompatibleGraphicsMode) text.font.rotation = 0;

    const AutoClippingPush clip(*this, !(fields.fOptions & kClipped));
    RETURN_IF_FAILED(clip.Result());
    // Inside a path the options are not asked, and the record's bounds are drawn instead.
    // Elsewhere a clipped or opaque text goes to impDrawText with asPaths set.
    const bool boxed = !m_inPath && DrawTextBox(fields);
    if (m_inPath) DrawRectangle(RectLToDRect(fields.rclBounds));

    const ScopedCanvasState state(*m_canvas);
    const Vollat::DPoint anchor = AnchorInBox(text, m_dc.textAlign, m_canvas->IsYFlipped());
    m_canvas->Fill().pattern = IPraxSolidPattern{m_dc.textColor};
    // Read from the right: the anchor moves to the origin, the text turns about it, then the
    // origin moves to the reference point. Escapement is in tenths of a degree, so 900 gives -pi /
    // 2.
    m_canvas->SetTextTransformation(Translation(fields.ptlReference.x, fields.ptlReference.y) *
                                    Rotation(m_dc.font->escapement * -std::numbers::pi / 1800) *
                                    Translation(-anchor.X, -anchor.Y));
    m_canvas->LayOutText(text);
    if (!m_inPath) return PlayOn(impDrawText(text, boxed));

    // Asked before the outlines are made: 100 characters need room for 400 points. Without it,
    // m_path gets no outlines.
    if (!impHasRoomForPoints(text.string.size() * kLeastPointsPerCharacter))
        return impReportUnsupported(kTextBeyondPoints);
    for (const IPraxPath& outline : m_canvas->TextOutlines()) m_path.AddPath(outline);
    MovePenToCurrentPosition();
    return S_OK;
}

}  // namespace Prax

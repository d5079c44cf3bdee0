/*
 * Describes fonts and turns text into extents and outlines, straight or along a path. A Line
 * shapes the string once into glyphs grouped by cluster, in the units of the font's size with y
 * down, and then adds glyph outlines and decoration bars under a placement that the caller gives.
 * For straight text one placement lowers the whole line by its ascent; for text on a path a Track
 * gives each cluster its own. Logical fonts are converted to the same font record, whose size is
 * that of the em.
 */
#include "platform/graphics/Text.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kRegularWeight = 400;
constexpr int32_t kLightestBoldWeight = 600;
constexpr int32_t kBoldWeight = 700;
constexpr int32_t kDefaultCellHeight = 16;

// In ems.
constexpr double kSmallCapitalSize = 0.7;

// A positive height is that of the cell and a negative one that of the em, as IPraxFont::From
// reads them.
constexpr struct {
    uint32_t number;
    int32_t height;
    int32_t weight;
    TextView face;
} kStockFonts[] = {
    {10, 12, kRegularWeight, u"Terminal"},      {11, 12, kRegularWeight, u"Courier"},
    {12, 12, kRegularWeight, u"MS Sans Serif"}, {13, 16, kBoldWeight, u"System"},
    {14, 16, kBoldWeight, u"System"},           {16, 15, kRegularWeight, u"Fixedsys"},
    {17, -11, kRegularWeight, u"MS Shell Dlg"},
};

// In ems. Lower-case letters and the space are weighted by their frequency, as TrueType defines it.
double AverageCharacterWidth(const fonts::Typeface& typeface) {
    // This and the 26 letter weights add up to 1000, so dividing the sum by 1000 gives a true
    // weighted mean.
    constexpr int kSpacesPerThousand = 166;
    constexpr int kLettersPerThousand[] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6, 35, 20,
                                           56, 56, 17, 4,  49,  56, 71, 31, 10, 18, 3, 18, 2};
    double sum = kSpacesPerThousand * typeface.GlyphOf(U' ').advance;
    for (char32_t letter = U'a'; const int count : kLettersPerThousand)
        sum += count * typeface.GlyphOf(letter++).advance;
    return sum / 1000;
}

std::u32string Characters(TextView text) {
    std::u32string characters;
    for (const char16_t unit : text) {
        // A low surrogate completes the last character only if that is still a lone high
        // surrogate. A pair already joined is at least 0x10000, which shifted by 10 is 0x40 or
        // more and cannot equal 0x36. Unpaired surrogates are kept as they are.
        const bool pairs =
            (unit & 0xFC00) == 0xDC00 && !characters.empty() && characters.back() >> 10 == 0xD800 >> 10;
        if (pairs) {
            characters.back() = 0x10000 + ((characters.back() & 0x3FF) << 10 | (unit & 0x3FF));
        } else {
            characters.push_back(unit);
        }
    }
    return characters;
}

// The font's own, which need no shaping.
double AscentOf(const IPraxFont& font, const fonts::Typeface* typeface) {
    return typeface ? typeface->Ascent() * font.size : 0;
}

double DescentOf(const IPraxFont& font, const fonts::Typeface* typeface) {
    return typeface ? typeface->Descent() * font.size : 0;
}

// The glyphs of a text as its font shapes them, on a baseline that runs from (0, 0) along x, with y down.
class Line {
public:
    // All glyphs of a cluster share `x` and `advance`, so that they turn and follow a path as one;
    // only `dx` and `dy` tell them apart in place.
    struct Placed {
        uint32_t glyph;  // its index in the typeface
        double size;
        double x;        // where its cluster begins; the cluster turns about it
        double advance;  // of its cluster
        double dx, dy;   // from where its cluster begins
        bool first;      // in its cluster
    };

    // Keeps a reference to the text's font, so the text must outlive the line. Without a typeface
    // the line has no glyphs and its width, ascent and descent are zero.
    explicit Line(const Prax::Text& text) : m_font(text.font), m_typeface(text.font.Typeface()) {
        if (!m_typeface) return;
        const std::u32string written = Characters(text.string);
        // A character that upper-casing changes is drawn as a small capital at 0.7 of the size.
        // "Ab1" becomes "AB1" in three runs, at scales 1, 0.7 and 1.
        const std::u32string shown = m_font.smallCapitals ? Characters(ToUpper(text.string)) : written;
        const auto scaleAt = [&](size_t i) {
            return i < written.size() && shown[i] == written[i] ? 1 : kSmallCapitalSize;
        };
        // each size is shaped on its own
        for (size_t from = 0, to = 0; from < shown.size(); from = to) {
            while (to < shown.size() && scaleAt(to) == scaleAt(from)) ++to;
            Append(std::u32string_view(shown).substr(from, to - from), scaleAt(from));
        }
    }

    const std::vector<Placed>& Glyphs() const { return m_glyphs; }
    double Width() const { return m_width; }
    double Ascent() const { return AscentOf(m_font, m_typeface.get()); }
    double Descent() const { return DescentOf(m_font, m_typeface.get()); }

    void AddOutline(const Placed& placed, const AffineMatrix& placement, IPraxMultiPath& outlines) const {
        const geometry::Path& outline = m_typeface->GlyphAt(placed.glyph).outline;
        // Glyphs such as the space have no outline and add no path.
        if (outline.IsEmpty()) return;
        // The rightmost matrix applies first: scale from ems and flip to y down, shift within the
        // cluster, turn about the cluster's start, move along the baseline, and last the caller's
        // placement. The angle is negated because y runs down, so a positive rotation turns
        // counterclockwise on the page.
        outlines.emplace_back(outline, Prax::FillRule::NonZero)
            .Transform(placement * Prax::Translation(placed.x, 0) * Prax::Rotation(-m_font.rotation) *
                       Prax::Translation(placed.dx, placed.dy) *
                       Prax::Scaling(placed.size * m_font.stretch, -placed.size));
    }

    void AddDecorations(double from, double to, const AffineMatrix& placement,
                        IPraxMultiPath& outlines) const {
        if (!m_typeface) return;
        // `top` is measured upwards from the baseline in ems. At size 10 a top of -0.1 and a
        // thickness of 0.05 give a bar from y = 1 to y = 1.5, below the baseline.
        const auto addBar = [&](double top, double thickness) {
            IPraxPath& bar = outlines.emplace_back();
            bar.AddRectangle({from, -top * m_font.size, to, (thickness - top) * m_font.size});
            bar.Transform(placement);
        };
        const fonts::Typeface::Band underline = m_typeface->Underline();
        if (m_font.underline) addBar(underline.top, underline.thickness);
        if (m_font.strikethrough)
            addBar(m_typeface->Strikethrough().top, m_typeface->Strikethrough().thickness);
        // at the top of the line, as thick as the underline
        if (m_font.overline) addBar(m_typeface->Ascent(), underline.thickness);
    }

private:
    // Spacing follows each cluster, but for one between two letters of a script that joins them.
    void Append(std::u32string_view run, double scale) {
        const double size = m_font.size * scale;
        // Stretch widens only horizontal measures, so offsets in y use `size` instead.
        const double em = size * m_font.stretch;
        const std::vector<fonts::ShapedGlyph> glyphs =
            m_typeface->Shape(run, {m_font.kerning, m_font.ligatures});
        // Each pass takes one cluster, the neighbouring glyphs with the same cluster number, and
        // moves the line's width past it.
        for (size_t from = 0, to = 0; from < glyphs.size(); from = to) {
            const size_t placed = m_glyphs.size();
            double pen = 0;
            for (; to < glyphs.size() && glyphs[to].cluster == glyphs[from].cluster; ++to) {
                const fonts::ShapedGlyph& glyph = glyphs[to];
                // The advance is 0 for now, since the cluster's full advance is known only after
                // its last glyph; the loop below fills it in.
                m_glyphs.push_back(
                    {glyph.glyph, size, m_width, 0, (pen + glyph.x) * em, -glyph.y * size, to == from});
                pen += glyph.advance;
            }
            for (size_t g = placed; g < m_glyphs.size(); ++g) m_glyphs[g].advance = pen * em;
            m_width += pen * em;

            // Clusters are indices into this run, not into the whole string.
            const char32_t character = run[glyphs[from].cluster];
            const bool joined = to < glyphs.size() && fonts::IsCursive(character) &&
                                fonts::IsCursive(run[glyphs[to].cluster]);
            const double spacing =
                joined ? 0 : m_font.letterSpacing + (character == U' ' ? m_font.wordSpacing : 0);
            // Spacing is measured by the font's full size even between small capitals, and is left
            // out of the cluster's own advance. The last cluster gets it too, so the line's width
            // includes it.
            m_width += spacing * m_font.size * m_font.stretch;
        }
    }

    const IPraxFont& m_font;
    const fonts::TypefacePtr m_typeface;
    std::vector<Placed> m_glyphs;
    double m_width = 0;
};

// Walks along a flattened figure.
class Track {
public:
    explicit Track(const geometry::Path& figure) {
        figure.Flattened().ForEachSegment([&](const geometry::Segment& segment) {
            const double length = geometry::Length(segment.to - segment.from);
            // Braced initializers are evaluated from left to right, so the start is the length so
            // far and the end is the length after this segment. Segments of no length are left
            // out, as they have no direction to place text along.
            if (length > 0) m_stretches.push_back({segment.from, segment.to, m_length, m_length += length});
        });
    }

    double Length() const { return m_length; }

    // Brings the point (distance, 0) onto the figure, with the x axis along it. Nothing beyond the ends.
    std::optional<AffineMatrix> PlacementAt(double distance) const {
        // Finds the first stretch that ends at or after the distance. With stretches 0 to 10 and
        // 10 to 25, a distance of 10 falls in the first and 12 in the second, where (12, 0) is
        // first moved back to (2, 0), then turned and carried to the start of that stretch.
        const auto stretch = std::ranges::lower_bound(m_stretches, distance, {}, &Stretch::end);
        // Written as a negation so that a distance that is not a number is turned away as well.
        if (!(distance >= 0) || stretch == m_stretches.end()) return std::nullopt;
        const auto [from, to, start, end] = *stretch;
        return Prax::Translation(from.X, from.Y) * Prax::Rotation(std::atan2(to.Y - from.Y, to.X - from.X)) *
               Prax::Translation(-start, 0);
    }

private:
    // One straight piece, with the distances along the figure at which it starts and ends.
    struct Stretch {
        WKSPoint from, to;
        double start, end;
    };

    std::vector<Stretch> m_stretches;
    double m_length = 0;
};

}  // namespace

std::optional<LOGFONTW> GetStockFont(uint32_t number) {
    for (const auto& stock : kStockFonts) {
        if (stock.number != number) continue;
        LOGFONTW font{.lfHeight = stock.height, .lfWeight = stock.weight};
        // The initializer above zeroes the rest of the array, which ends the name; the names in
        // the table are all shorter than the array.
        std::ranges::copy(stock.face, font.lfFaceName);
        return font;
    }
    return std::nullopt;
}

// Family and style are set first, because the typeface is looked up by them. The typeface is
// needed only to turn a cell height into an em size or a given width into a stretch.
IPraxFont IPraxFont::From(const LOGFONTW& logical) {
    IPraxFont font;
    // A name that fills the array without a terminator is taken whole.
    font.family.assign(logical.lfFaceName, std::ranges::find(logical.lfFaceName, u'\0'));
    font.style = fonts::StyleName(logical.lfWeight >= kLightestBoldWeight, logical.lfItalic);
    font.underline = logical.lfUnderline;
    font.strikethrough = logical.lfStrikeOut;
    font.size = std::abs(double(logical.lfHeight != 0 ? logical.lfHeight : kDefaultCellHeight));
    if (logical.lfHeight < 0 && logical.lfWidth == 0) return font;

    const auto typeface = font.Typeface();
    if (!typeface) return font;
    // The cell spans ascent and descent: a height of 12 with 1.2 ems between them gives a size of
    // 10. The lower bound of 1 keeps the size from exceeding the cell height and avoids dividing
    // by zero.
    if (logical.lfHeight >= 0) font.size /= std::max(typeface->Ascent() + typeface->Descent(), 1.0);
    if (logical.lfWidth == 0) return font;
    const double natural = AverageCharacterWidth(*typeface) * font.size;
    // The requested width is an average character's: if that is naturally 5 and 6 is asked for,
    // the stretch is 1.2.
    if (natural > 0) font.stretch = std::abs(double(logical.lfWidth)) / natural;
    return font;
}

std::optional<IPraxFont> IPraxFont::Load(Bytes sfnt) {
    const auto typeface = fonts::LoadTypeface(std::move(sfnt));
    if (!typeface) return std::nullopt;
    // Keeping the typeface in the font makes Typeface() answer with it instead of searching by
    // name.
    return IPraxFont{typeface->Family(), typeface->Style(), typeface};
}

fonts::TypefacePtr IPraxFont::Typeface() const {
    return embedded ? embedded : fonts::FindTypeface(family, style);
}

bool IPraxFont::IsValid() const {
    const auto typeface = Typeface();
    // Finding a typeface is not enough for a font that is not embedded; its family must be
    // installed too.
    if (!typeface || (!embedded && !fonts::IsInstalled(family))) return false;
    return EqualsNoCase(style, typeface->Style()) ||
           EqualsNoCase(style, fonts::StyleName(typeface->IsBold(), typeface->IsItalic()));
}

double IPraxFont::WordSpacingPercent() const {
    // whatever the space's width, which would need the font's glyphs
    if (wordSpacing == 0) return 100;
    const auto typeface = Typeface();
    const double space = typeface ? typeface->GlyphOf(U' ').advance : 0;
    // A spacing of 0.125 ems beside a space of 0.25 ems gives 150. Without a typeface or a space
    // of some width there is nothing to compare with, and the answer is 100.
    return space > 0 ? 100 + 100 * wordSpacing / space : 100;
}

namespace Prax {

// The box has its top at 0 and the baseline at the ascent, where Outlines puts it.
TextExtent Text::Extent() const {
    const Line line(*this);
    return {{0, 0, line.Width(), line.Ascent() + line.Descent()}, line.Ascent()};
}

// Takes no account of the string, so nothing is shaped and the box has no width.
TextExtent Text::VerticalExtent() const {
    const fonts::TypefacePtr typeface = font.Typeface();
    const double ascent = AscentOf(font, typeface.get());
    return {{0, 0, 0, ascent + DescentOf(font, typeface.get())}, ascent};
}

IPraxMultiPath Text::Outlines() const {
    const Line line(*this);
    const AffineMatrix placement = Translation(0, line.Ascent());
    IPraxMultiPath outlines;
    for (const Line::Placed& placed : line.Glyphs()) line.AddOutline(placed, placement, outlines);
    line.AddDecorations(0, line.Width(), placement, outlines);
    return outlines;
}

// Measures the first figure only, the same one that OutlinesAlong follows.
double LengthAlong(const IPraxPath& baseline) {
    return baseline.IsEmpty() ? 0 : Track(baseline.Figures().Figures().front()).Length();
}

IPraxMultiPath Text::DecorationOutlines() const {
    const Line line(*this);
    IPraxMultiPath outlines;
    line.AddDecorations(0, line.Width(), Translation(0, line.Ascent()), outlines);
    return outlines;
}

IPraxMultiPath Text::OutlinesAlong(const IPraxPath& baseline, double along, double rise) const {
    if (baseline.IsEmpty()) return {};
    const Line line(*this);
    const Track track(baseline.Figures().Figures().front());
    IPraxMultiPath outlines;
    // each cluster is placed by its middle
    for (Line::Placed placed : line.Glyphs()) {
        placed.x += along;
        // The placement is chosen by the cluster's middle but keeps x as a distance along the
        // figure, so the glyphs are still drawn at `placed.x`.
        auto placement = track.PlacementAt(placed.x + placed.advance / 2);
        // A cluster whose middle lies beyond either end is left out, along with its decorations.
        if (!placement) continue;
        *placement = *placement * Translation(0, -rise);
        line.AddOutline(placed, *placement, outlines);
        // Bars are added once for each cluster and turn with it, so they follow the bends of the
        // path.
        if (placed.first) line.AddDecorations(placed.x, placed.x + placed.advance, *placement, outlines);
    }
    return outlines;
}

}  // namespace Prax

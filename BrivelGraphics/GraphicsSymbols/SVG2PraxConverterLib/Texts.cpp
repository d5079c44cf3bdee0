#include <algorithm>
#include <array>
#include <numbers>

#include "SVG2PraxConverterLib/PathData.h"
#include "SVG2PraxConverterLib/SVGFunctions.h"
#include "com/Limits.h"
#include "com/ScopedValue.h"

namespace Prax {

using namespace svgmodel;

namespace {

constexpr std::array kLines = {&IPraxFont::underline, &IPraxFont::strikethrough, &IPraxFont::overline};

// Of the font's size.
constexpr double kSubscriptRise = 0.2;
constexpr double kSuperscriptRise = 0.4;

// What the text along a path takes from the text element around it, whatever the textPath gives.
constexpr StyleProperty kTakenFromTheText[] = {StyleProperty::Font,
                                               StyleProperty::FontFamily,
                                               StyleProperty::FontSize,
                                               StyleProperty::FontSizeAdjust,
                                               StyleProperty::FontStretch,
                                               StyleProperty::FontStyle,
                                               StyleProperty::FontVariant,
                                               StyleProperty::FontWeight,
                                               StyleProperty::LetterSpacing,
                                               StyleProperty::WordSpacing,
                                               StyleProperty::TextDecoration,
                                               StyleProperty::Color,
                                               StyleProperty::Fill,
                                               StyleProperty::FillOpacity,
                                               StyleProperty::Stroke,
                                               StyleProperty::StrokeDasharray,
                                               StyleProperty::StrokeDashoffset,
                                               StyleProperty::StrokeLinecap,
                                               StyleProperty::StrokeLinejoin,
                                               StyleProperty::StrokeMiterlimit,
                                               StyleProperty::StrokeOpacity,
                                               StyleProperty::StrokeWidth,
                                               StyleProperty::TextAnchor,
                                               StyleProperty::Opacity};

// The characters kept of a text's content, each with the offset in the content that it comes from.
struct Kept {
    String text;
    std::vector<size_t> offsets;
};

bool IsPreserved(const StyleValue* space) {
    return space && space->As<XmlSpace>() == XmlSpace::Preserve;
}

// Line breaks are dropped and the spaces that are left taken together, unless they are to be kept as written:
// then every line break and tab is one space. `preserved` tells it for each character of the content.
Kept Normalised(TextView content, const std::vector<bool>& preserved) {
    Kept kept;
    for (size_t at = 0; at < content.size(); ++at) {
        const bool preserve = preserved[at];
        const char16_t c = content[at];
        const bool lineBreak = c == u'\r' || c == u'\n';
        if (lineBreak && !preserve) continue;
        const char16_t shown = lineBreak || c == u'\t' ? u' ' : c;
        if (!preserve && shown == u' ' && (kept.text.empty() || kept.text.back() == u' ')) continue;
        kept.text += shown;
        kept.offsets.push_back(at);
    }
    if (!kept.text.empty() && !preserved[kept.offsets.back()] && kept.text.ends_with(u' ')) {
        kept.text.pop_back();
        kept.offsets.pop_back();
    }
    return kept;
}

Kept Normalised(TextView content, const StyleValue* space) {
    return Normalised(content, std::vector<bool>(content.size(), IsPreserved(space)));
}

// Whether each character of a text's content keeps its white space, by the xml:space of the innermost element
// that sets it.
std::vector<bool> PreservedCharacters(const TextElement& element, const StyleValue* space) {
    std::vector<bool> preserved(element.textContent.size(), IsPreserved(space));
    const auto mark = [&](const auto& self, const std::vector<TextSpan>& spans) -> void {
        for (const TextSpan& span : spans) {
            if (const StyleValue* own = span.Find(StyleProperty::XmlSpace)) {
                const size_t end = std::min(span.end, preserved.size());
                std::fill(preserved.begin() + std::min(span.begin, end), preserved.begin() + end,
                          IsPreserved(own));
            }
            self(self, span.spans);
        }
    };
    mark(mark, element.spans);
    return preserved;
}

bool IsVertical(const StyleValue* mode) {
    if (!mode) return false;
    const WritingMode value = mode->As<WritingMode>();
    return value == WritingMode::TbRl || value == WritingMode::Tb || value == WritingMode::VerticalRl ||
           value == WritingMode::VerticalLr;
}

// A text that runs from top to bottom or from right to left is laid out from left to right, a bold or
// stretched face gives way to the regular one, the font shorthand is not read, and the baseline is always the
// alphabetic one of the font as it is. The kind of such a text with how it is drawn, or nothing.
TextView DrawnOtherwise(const StyleStack& styles) {
    const auto set = [&](StyleProperty property) {
        const StyleValue* value = styles.get(property);
        return value && value->keyword != 0;
    };
    const StyleValue* direction = styles.get(StyleProperty::Direction);
    if (IsVertical(styles.get(StyleProperty::WritingMode)))
        return u"text in a vertical writing-mode: drawn horizontally";
    if (styles.get(StyleProperty::Font)) return u"text with a font shorthand: drawn without it";
    if (direction && direction->As<Direction>() == Direction::Rtl)
        return u"text from right to left: drawn from left to right";
    if (set(StyleProperty::FontWeight)) return u"text with a font-weight: drawn in the regular weight";
    if (set(StyleProperty::FontStretch)) return u"text with a font-stretch: drawn in the regular width";
    if (set(StyleProperty::DominantBaseline))
        return u"text with a dominant-baseline: drawn on its alphabetic baseline";
    if (set(StyleProperty::AlignmentBaseline))
        return u"text with an alignment-baseline: drawn on its alphabetic baseline";
    if (set(StyleProperty::FontSizeAdjust)) return u"text with a font-size-adjust: drawn without it";
    const StyleValue* decoration = styles.get(StyleProperty::TextDecoration);
    if (decoration && (decoration->keyword & uint32_t(TextDecoration::Styled)))
        return u"text with a style or colour of its text-decoration: drawn without them";
    const StyleValue* space = styles.get(StyleProperty::WhiteSpace);
    if (space && space->keyword != 0 && space->keyword != 2)
        return u"text with a white-space that keeps spaces: drawn without the spaces kept";
    if (set(StyleProperty::GlyphOrientationHorizontal))
        return u"text with a glyph-orientation-horizontal: drawn with its glyphs upright";
    const StyleValue* variant = styles.get(StyleProperty::FontVariant);
    if (variant && variant->As<FontVariant>() == FontVariant::Other)
        return u"text with a font-variant other than small-caps: drawn without it";
    // an oblique text is drawn upright
    const StyleValue* style = styles.get(StyleProperty::FontStyle);
    if (style && EqualsNoCase(Trim(style->text), u"oblique"))
        return u"text with an oblique font-style: drawn upright";
    if (set(StyleProperty::TextDecorationLine)) return u"text with a text-decoration-line: drawn without it";
    if (set(StyleProperty::TextDecorationStyle))
        return u"text with a text-decoration-style: drawn without it";
    if (set(StyleProperty::TextDecorationColor))
        return u"text with a text-decoration-color: drawn without it";
    return {};
}

// The distance by which the baseline-shift of the innermost element raises its text, in pixels.
double RiseOf(const StyleValue* shift, double fontSize) {
    if (!shift || shift->kind != StyleValueKind::Normal) return 0;
    if (shift->As<BaselineShift>() == BaselineShift::Sub) return -kSubscriptRise * fontSize;
    if (shift->As<BaselineShift>() == BaselineShift::Super) return kSuperscriptRise * fontSize;
    if (shift->length.IsPercent()) return shift->length.number / 100 * fontSize;
    return lengthToPixels(shift->length, 0, fontSize);
}

// Letters that join, and between which no letter-spacing is applied.
bool HasCursiveLetters(TextView text) {
    return std::ranges::any_of(text, [](char16_t c) { return fonts::IsCursive(c); });
}

// The share of a text's width that lies before its position.
double AnchorShare(const StyleValue* anchor) {
    if (!anchor || anchor->As<TextAnchor>() == TextAnchor::Start) return 0;
    return anchor->As<TextAnchor>() == TextAnchor::Middle ? 0.5 : 1;
}

}  // namespace

void SVGFunctions::visit(const TextElement& element) {
    DrawVisible(
        element, element.transformations,
        [&] {
            DrawChildren(element);
            const std::vector<TextRun> runs = std::exchange(m_textRuns, {});
            // The bounding box of a group leaves its texts out, so they may be clipped where they should not
            // be.
            if (m_measuringBox && !m_inDefinitions && m_ownBoxDepth == m_styles.entries.size()) {
                m_ownBoxLeftOut = true;
                impReportUnsupported(u"transform-box of a text: its view box taken");
            } else if (m_measuringBox && !m_inDefinitions) {
                impReportUnsupported(u"text in the box of a group");
            }
            if (m_inDefinitions || m_measuringBox) return;
            if (m_patternRecorder && !m_clipRecorder) {
                impReportUnsupported(u"text in a pattern's tile");
            } else {
                DrawTextElement(element, runs);
            }
        },
        true);
}

// It only leaves a run for the text element around it, whose font and paint apply.
void SVGFunctions::visit(const TextPathElement& element) {
    const auto* baseline = dynamic_cast<const PathElement*>(FindReferenced(element.iri));
    if (!baseline) return;
    DrawVisible(element, element.transformations, [&] {
        Spend(baseline->path.size());
        IPraxPath path = parsePathData(*baseline);
        if (path.IsEmpty()) return;
        // the text follows the path as its own transform places it, about the path's own origin, in the box
        // of its outline where its transform-box names one
        std::vector<StyleSheet::Rule> rules;
        AffineMatrix placed = kIdentity;
        {
            const ScopedValue styles(m_styles, AncestorStyles(*baseline, rules));
            const ScopedCanvasState state(*m_canvas);
            m_canvas->SetTransformation(kIdentity);
            DrawStyled(*baseline, [&] {
                applyTransformations(baseline->transformations, [&] { return path.QueryEnvelope(); });
                placed = m_canvas->Transformation();
            });
        }
        path.Transform(placed);
        // what is left out is said where the text is drawn, not where a box is measured
        if (!m_inDefinitions && !m_measuringBox) {
            if (element.laidOutOtherwise)
                impReportUnsupported(u"textPath with a path, side, method or spacing of its own");
            if (element.textLength.IsGiven()) impReportUnsupported(u"textPath with a textLength");
            const StyleValue* alignment = OwnStyle(StyleProperty::AlignmentBaseline);
            if (alignment && alignment->keyword != 0)
                impReportUnsupported(u"textPath with an alignment-baseline: drawn on its alphabetic baseline");
            const StyleValue* dominant = OwnStyle(StyleProperty::DominantBaseline);
            if (dominant && dominant->keyword != 0)
                impReportUnsupported(u"textPath with a dominant-baseline: drawn on its alphabetic baseline");
            if (std::ranges::any_of(kTakenFromTheText,
                                    [&](StyleProperty property) { return OwnStyle(property); }))
                impReportUnsupported(u"textPath with a font or paint of its own: drawn in those of its text");
        }
        const LengthValue offset = element.startOffset;
        const double along = offset.IsPercent() ? offset.number / 100 * LengthAlong(path) : PixelsX(offset);
        m_textRuns.push_back({element.textContent, std::move(path), offset.IsGiven() ? along : 0,
                              RiseOf(OwnStyle(StyleProperty::BaselineShift), fontSizeOf(m_styles))});
    });
}

// What the text element and each of its tspans give its characters.
struct SVGFunctions::TextLayout {
    struct Owner {
        IPraxFont font;
        double anchorShare = 0;
        double rise = 0;
        bool visible = true;
        std::array<int, 3> declaredBy = {-1, -1, -1};  // of the underline, line-through and overline
    };
    // A stretch of characters of one owner that is drawn as one text.
    struct Piece {
        size_t from, to;
        int owner;
        Vollat::DPoint at;
        double turn;
    };

    Kept kept;
    std::vector<bool> starts;  // whether each character of the kept text begins a grapheme cluster
    std::vector<Owner> owners;
    std::vector<int> ownerOf;  // -1 for a character that is not displayed
    std::vector<std::optional<double>> x, y;
    std::vector<double> dx, dy, turn;
    std::vector<Piece> pieces;

    // Gives the k-th grapheme cluster of the content from begin to end the k-th value of each list: a
    // character with its marks, or an emoji with its modifiers, is placed and turned as one.
    void Position(const TextPositioning& values, size_t begin, size_t end, int owner, SVGFunctions& player) {
        size_t k = 0;
        const size_t first = std::ranges::lower_bound(kept.offsets, begin) - kept.offsets.begin();
        for (size_t c = first; c < kept.text.size() && kept.offsets[c] < end; ++c) {
            ownerOf[c] = owner;
            if (!starts[c]) continue;
            if (k < values.x.size()) x[c] = player.PixelsX(values.x[k]);
            if (k < values.y.size()) y[c] = player.PixelsY(values.y[k]);
            if (k < values.dx.size()) dx[c] = player.PixelsX(values.dx[k]);
            if (k < values.dy.size()) dy[c] = player.PixelsY(values.dy[k]);
            if (!values.rotate.empty()) turn[c] = values.rotate[std::min(k, values.rotate.size() - 1)];
            ++k;
        }
    }

    // Each text chunk, which begins at a character with its own x or y, is anchored on its own. The spacing
    // after its last character is no part of its width.
    void Place() {
        Vollat::DPoint pen = {0, 0};
        size_t chunk = 0;
        double chunkStart = 0;
        const auto anchor = [&](size_t end) {
            if (chunk >= end) return;
            const Piece& last = pieces[end - 1];
            const IPraxFont& font = owners[last.owner].font;
            const double spacing = font.letterSpacing * font.size * font.stretch;
            const double width = pen.X - chunkStart - spacing;
            const double shift = width * owners[pieces[chunk].owner].anchorShare;
            for (size_t p = chunk; p < end; ++p) pieces[p].at.X -= shift;
        };
        // The pen moves past a piece once it is complete. Where the next character follows in the same font,
        // the piece is measured before it, so that the pair is kerned as the font kerns it.
        const auto close = [&](size_t next) {
            if (pieces.empty()) return;
            const Piece& last = pieces.back();
            pen.X = last.at.X + Width(TextOf(last).Extent().box);
            if (next >= kept.text.size() || last.to != next || ownerOf[next] != last.owner) return;
            size_t end = next + 1;
            while (end < kept.text.size() && !starts[end]) ++end;
            const IPraxFont& font = owners[last.owner].font;
            const auto width = [&](size_t from) {
                return Width(Text{kept.text.substr(from, end - from), font}.Extent().box);
            };
            pen.X = last.at.X + width(last.from) - width(next);
        };
        for (size_t c = 0; c < kept.text.size(); ++c) {
            const int owner = ownerOf[c];
            if (owner < 0) continue;
            if (!starts[c] && !pieces.empty() && pieces.back().to == c) {
                ++pieces.back().to;
                continue;
            }
            const bool moved = x[c] || y[c] || dx[c] != 0 || dy[c] != 0;
            const bool joins = pieces.empty() || (pieces.back().owner == owner && pieces.back().to == c &&
                                                  pieces.back().turn == turn[c]);
            if (!moved && joins && !pieces.empty()) {
                ++pieces.back().to;
                continue;
            }
            close(c);
            if (x[c] || y[c] || pieces.empty()) {
                anchor(pieces.size());
                chunk = pieces.size();
            }
            if (x[c]) pen.X = *x[c];
            if (y[c]) pen.Y = *y[c];
            pen.X += dx[c];
            pen.Y += dy[c];
            if (chunk == pieces.size()) chunkStart = pen.X;
            pieces.push_back({c, c + 1, owner, pen, turn[c]});
        }
        close(kept.text.size());
        anchor(pieces.size());
    }

    // Each glyph of a turned piece turns about its own origin, and the advance stays as it was.
    Text TextOf(const Piece& piece) const {
        Text text{kept.text.substr(piece.from, piece.to - piece.from), owners[piece.owner].font};
        text.font.rotation = -piece.turn * std::numbers::pi / 180;
        return text;
    }
};

void SVGFunctions::VisitSpans(const std::vector<TextSpan>& spans, int parent, int& count,
                              const SpanVisit& visit) {
    for (const TextSpan& span : spans) {
        DrawStyled(span, [&] {
            const int index = count++;
            const bool displayed = IsDisplayed();
            visit(span, index, parent, displayed);
            if (displayed) VisitSpans(span.spans, index, count, visit);
        });
    }
}

// Inside a clip path, a text is the area of its glyphs, whatever its paint.
SVGFunctions::Paint SVGFunctions::TextPaint() {
    if (m_clipRecorder) return {};
    Paint paint = setupFillAndStroke(false);
    discardStrokePattern(paint.fill.pattern);
    discardStrokePattern(paint.stroke.pattern);
    m_paintMode = paint.operations;
    return paint;
}

void SVGFunctions::DrawTextElement(const TextElement& element, const std::vector<TextRun>& runs) {
    const StyleValue* space = m_styles.get(StyleProperty::XmlSpace);
    if (runs.empty()) {
        const ClipPathScope clip(*this);
        if (!clip.clipsAll) DrawPlacedText(element, space);
        return;
    }

    // the text element's own characters, and its length, have no place beside a textPath
    if (!Normalised(element.textContent, space).text.empty()) impReportUnsupported(u"text beside a textPath");
    if (element.textLength.IsGiven()) impReportUnsupported(u"text with a textLength");
    const Paint paint = TextPaint();
    const IPraxFont font = m_fonts.setupFont(m_styles, m_viewport.X);
    const auto first = [](const std::vector<LengthValue>& list, auto pixels) {
        return list.empty() ? 0 : pixels(list.front());
    };
    const auto x = [&](LengthValue length) { return PixelsX(length); };
    const auto y = [&](LengthValue length) { return PixelsY(length); };
    const Vollat::DPoint start = {first(element.x, x) + first(element.dx, x),
                                  first(element.y, y) + first(element.dy, y)};
    const ClipPathScope clip(*this);
    if (clip.clipsAll) return;
    const double share = AnchorShare(m_styles.get(StyleProperty::TextAnchor));
    for (const TextRun& run : runs)
        drawTextRun(start, {Normalised(run.text, space).text, font}, &run, paint, share);
}

void SVGFunctions::DrawPlacedText(const TextElement& element, const StyleValue* space) {
    TextLayout layout;
    layout.kept = Normalised(element.textContent, PreservedCharacters(element, space));
    layout.starts = fonts::GraphemeStarts(layout.kept.text);
    const size_t size = layout.kept.text.size();
    layout.ownerOf.assign(size, -1);
    layout.x.resize(size);
    layout.y.resize(size);
    layout.dx.assign(size, 0);
    layout.dy.assign(size, 0);
    layout.turn.assign(size, 0);

    // What each owner gives, the text element first; a tspan's decorations add to those around it.
    const auto own = [&](int parent) {
        IPraxFont font = m_fonts.setupFont(m_styles, m_viewport.X);
        // baseline-shift applies to a tspan, not to the text element itself
        TextLayout::Owner owner{font, AnchorShare(m_styles.get(StyleProperty::TextAnchor)),
                                parent < 0 ? 0 : RiseOf(m_styles.get(StyleProperty::BaselineShift), font.size)};
        const StyleValue* visibility = m_styles.get(StyleProperty::Visibility);
        owner.visible = !visibility || visibility->As<Visibility>() == Visibility::Visible;
        const int index = static_cast<int>(layout.owners.size());
        for (size_t line = 0; line < kLines.size(); ++line) {
            bool& drawn = owner.font.*kLines[line];
            if (drawn) owner.declaredBy[line] = index;
            if (!drawn && parent >= 0) owner.declaredBy[line] = layout.owners[parent].declaredBy[line];
            drawn = owner.declaredBy[line] >= 0;
        }
        if (parent >= 0) owner.rise += layout.owners[parent].rise;
        return owner;
    };
    layout.owners.push_back(own(-1));
    layout.Position(element, 0, element.textContent.size(), 0, *this);
    // A tspan that gives no style of its own leaves its characters to the owner around it, with which they
    // are drawn as one text.
    std::vector<int> drawnBy = {0};
    int count = 1;
    VisitSpans(element.spans, 0, count, [&](const TextSpan& span, int index, int parent, bool displayed) {
        layout.owners.push_back(own(parent));
        drawnBy.push_back(span.styles.empty() ? drawnBy[parent] : index);
        layout.Position(span, span.begin, span.end, displayed ? drawnBy[index] : -1, *this);
        if (span.textLength.IsGiven()) impReportUnsupported(u"tspan with a textLength");
    });
    if (element.textLength.IsGiven()) impReportUnsupported(u"text with a textLength");
    layout.Place();
    std::vector<std::vector<size_t>> piecesOf(layout.owners.size());
    for (size_t p = 0; p < layout.pieces.size(); ++p) piecesOf[layout.pieces[p].owner].push_back(p);

    // A decoration is painted as the element that declares it is, and so goes with a text of another paint
    // only when the element declares it itself.
    std::vector<std::vector<std::pair<int, size_t>>> linesOf(layout.owners.size());
    for (size_t index = 0; index < layout.owners.size() && !m_clipRecorder; ++index) {
        TextLayout::Owner& owner = layout.owners[index];
        for (size_t line = 0; line < kLines.size(); ++line) {
            const int by = owner.declaredBy[line];
            if (by < 0 || by == static_cast<int>(index) || piecesOf[index].empty()) continue;
            owner.font.*kLines[line] = false;
            linesOf[by].emplace_back(static_cast<int>(index), line);
        }
    }
    const auto at = [&](const TextLayout::Piece& piece) {
        return Vollat::DPoint{piece.at.X, piece.at.Y - layout.owners[piece.owner].rise};
    };

    const auto draw = [&](int index) {
        if (!layout.owners[index].visible) return;
        const Paint paint = TextPaint();
        for (const size_t p : piecesOf[index]) {
            drawTextRun(at(layout.pieces[p]), layout.TextOf(layout.pieces[p]), nullptr, paint, 0);
        }
        for (const auto& [owner, line] : linesOf[index]) {
            for (const size_t p : piecesOf[owner]) {
                Text lines = layout.TextOf(layout.pieces[p]);
                for (size_t other = 0; other < kLines.size(); ++other)
                    lines.font.*kLines[other] = other == line;
                DrawDecorations(at(layout.pieces[p]), lines, paint);
            }
        }
    };
    draw(0);
    count = 1;
    VisitSpans(element.spans, 0, count, [&](const TextSpan&, int index, int, bool displayed) {
        if (displayed) draw(index);
    });
}

void SVGFunctions::DrawDecorations(Vollat::DPoint start, const Text& text, const Paint& paint) {
    if (paint.operations == 0 || !(text.font.size > 0)) return;
    for (IPraxPath& outline : text.DecorationOutlines()) {
        outline.Transform(Translation(start.X, start.Y - text.VerticalExtent().baseline));
        impDrawPath(outline, paint.operations);
    }
}

// Along a path, the anchor shifts the text along it.
void SVGFunctions::drawTextRun(Vollat::DPoint start, const Text& text, const TextRun* run, const Paint& paint,
                               double anchorShare) {
    // A font size of 0 draws no text.
    if (text.string.empty() || !(text.font.size > 0)) return;
    SpendIfReferenced(text.string.size() * limits::kSvgElementWork);
    if (const TextView kind = DrawnOtherwise(m_styles); !kind.empty()) impReportUnsupported(kind);

    const TextExtent extent = text.Extent();
    const IPraxFont& font = text.font;
    const double width = Width(extent.box) - font.letterSpacing * font.size * font.stretch;
    const double shift = width * anchorShare;
    m_canvas->SetTextTransformation(Translation(start.X - shift, start.Y - extent.baseline));
    if (run) {
        m_canvas->LayOutText(text, run->path, run->along - shift, run->rise);
    } else {
        m_canvas->LayOutText(text);
    }

    if (m_clipRecorder) {
        IPraxMultiPath outlines = m_canvas->TextOutlines();
        const Vollat::DRect box = outlines.QueryEnvelope();
        outlines.Transform(m_canvas->Transformation());
        CutByClipPath(
            outlines, OwnClipPathId(), [&] { return box; }, false);
        for (IPraxPath& outline : outlines) m_clipRecorder->push_back(std::move(outline));
        return;
    }
    if (!m_hyperlink.empty()) BeginHyperLink(*m_canvas, m_hyperlink);
    // Any stroke property, even "none", turns the text into outlines, and so do an overline, glyphs turned
    // each about its own origin and spaced letters among joined ones, which a text graphic cannot carry.
    if (paint.fill.gradient || m_styles.get(StyleProperty::Stroke) || text.font.overline ||
        text.font.rotation != 0 || (text.font.letterSpacing != 0 && HasCursiveLetters(text.string))) {
        if (!impHasRoomForPoints(text.string.size() * kLeastPointsPerCharacter)) {
            impReportUnsupported(kTextBeyondPoints);
        } else {
            for (const IPraxPath& outline : m_canvas->TextOutlines()) {
                if (paint.operations != 0) impDrawPath(outline, paint.operations);
                ProcessGradient(paint, outline);
            }
        }
    } else if (paint.operations != 0) {
        impDrawText(text, false);
    }
    if (!m_hyperlink.empty()) EndHyperLink(*m_canvas);
}

}  // namespace Prax

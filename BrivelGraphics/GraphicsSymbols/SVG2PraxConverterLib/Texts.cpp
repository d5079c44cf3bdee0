#include "SVG2PraxConverterLib/PathData.h"
#include "SVG2PraxConverterLib/SVGFunctions.h"
#include "com/Limits.h"

namespace Prax {

using namespace svgmodel;

namespace {

// Line breaks are dropped and the spaces that are left taken together, unless they are to be kept as written:
// then every line break and tab is one space.
String Normalised(TextView content, const StyleValue* space) {
    String text;
    const bool preserve = space && space->As<XmlSpace>() == XmlSpace::Preserve;
    for (const char16_t c : content) {
        const bool lineBreak = c == u'\r' || c == u'\n';
        if (lineBreak && !preserve) continue;
        const char16_t kept = lineBreak || c == u'\t' ? u' ' : c;
        if (!preserve && kept == u' ' && (text.empty() || text.back() == u' ')) continue;
        text += kept;
    }
    if (!preserve && text.ends_with(u' ')) text.pop_back();
    return text;
}

bool IsVertical(const StyleValue* mode) {
    if (!mode) return false;
    const WritingMode value = mode->As<WritingMode>();
    return value == WritingMode::TbRl || value == WritingMode::Tb || value == WritingMode::VerticalRl ||
           value == WritingMode::VerticalLr;
}

// A text that runs from top to bottom or from right to left is laid out from left to right, a bold or
// stretched face gives way to the regular one, and the font shorthand is not read. The kind of such a text, or
// nothing.
TextView DrawnOtherwise(const StyleStack& styles) {
    const auto set = [&](StyleProperty property) {
        const StyleValue* value = styles.get(property);
        return value && value->keyword != 0;
    };
    const StyleValue* direction = styles.get(StyleProperty::Direction);
    if (IsVertical(styles.get(StyleProperty::WritingMode))) return u"text in a vertical writing-mode";
    if (styles.get(StyleProperty::Font)) return u"text with a font shorthand";
    if (direction && direction->As<Direction>() == Direction::Rtl) return u"text from right to left";
    if (set(StyleProperty::FontWeight)) return u"text with a font-weight";
    if (set(StyleProperty::FontStretch)) return u"text with a font-stretch";
    return {};
}

// The share of a text's width that lies before its position.
double AnchorShare(const StyleValue* anchor) {
    if (!anchor || anchor->As<TextAnchor>() == TextAnchor::Start) return 0;
    return anchor->As<TextAnchor>() == TextAnchor::Middle ? 0.5 : 1;
}

}  // namespace

void SVGFunctions::visit(const TextElement& element) {
    DrawVisible(element, element.transformations, [&] {
        DrawChildren(element);
        const std::vector<TextRun> runs = std::exchange(m_textRuns, {});
        // The bounding box of a group leaves its texts out, so they may be clipped where they should not be.
        if (m_measuringBox && !m_inDefinitions) impReportUnsupported(u"text in the box of a group");
        if (m_inDefinitions || m_measuringBox) return;
        if (m_patternRecorder && !m_clipRecorder) {
            impReportUnsupported(u"text in a pattern's tile");
        } else {
            DrawTextElement(element, runs);
        }
    });
}

// It only leaves a run for the text element around it, whose font and paint apply.
void SVGFunctions::visit(const TextPathElement& element) {
    const auto* baseline = dynamic_cast<const PathElement*>(FindReferenced(element.iri));
    if (!baseline) return;
    DrawVisible(element, element.transformations, [&] {
        Spend(baseline->path.size());
        IPraxPath path = parsePathData(*baseline);
        if (!path.IsEmpty()) m_textRuns.push_back({element.textContent, std::move(path)});
    });
}

// Inside a clip path, a text is the area of its glyphs, whatever its paint.
void SVGFunctions::DrawTextElement(const TextElement& element, const std::vector<TextRun>& runs) {
    Paint paint;
    if (!m_clipRecorder) {
        paint = setupFillAndStroke(false);
        discardStrokePattern(paint.fill.pattern);
        discardStrokePattern(paint.stroke.pattern);
        m_paintMode = paint.operations;
    }

    const IPraxFont font = m_fonts.setupFont(m_styles, m_viewport.X);
    const auto shift = [&](LengthValue length, double reference) {
        return length.IsGiven() ? lengthToPixels(length, reference, font.size) : 0;
    };
    const Vollat::DPoint start = {element.x + shift(element.dx, m_viewport.X),
                                  element.y + shift(element.dy, m_viewport.Y)};

    const ClipPathScope clip(*this);
    if (clip.clipsAll) return;
    const StyleValue* space = m_styles.get(StyleProperty::XmlSpace);
    if (runs.empty()) drawTextRun(start, {Normalised(element.textContent, space), font}, nullptr, paint);
    for (const TextRun& run : runs) drawTextRun(start, {Normalised(run.text, space), font}, &run.path, paint);
}

void SVGFunctions::drawTextRun(Vollat::DPoint start, const Text& text, const IPraxPath* path,
                               const Paint& paint) {
    if (text.string.empty()) return;
    SpendIfReferenced(text.string.size() * limits::kSvgElementWork);
    if (const TextView kind = DrawnOtherwise(m_styles); !kind.empty()) impReportUnsupported(kind);

    const TextExtent extent = text.Extent();
    const double shift = Width(extent.box) * AnchorShare(m_styles.get(StyleProperty::TextAnchor));
    m_canvas->SetTextTransformation(Translation(start.X - shift, start.Y - extent.baseline));
    if (path) {
        m_canvas->LayOutText(text, *path);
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
    // Any stroke property, even "none", turns the text into outlines.
    if (paint.fill.gradient || m_styles.get(StyleProperty::Stroke)) {
        for (const IPraxPath& outline : m_canvas->TextOutlines()) {
            if (paint.operations != 0) impDrawPath(outline, paint.operations);
            ProcessGradient(paint, outline);
        }
    } else if (paint.operations != 0) {
        impDrawText(text, false);
    }
    if (!m_hyperlink.empty()) EndHyperLink(*m_canvas);
}

}  // namespace Prax

#include <cmath>
#include <numbers>

#include "SVG2PraxConverterLib/SVGFunctions.h"

namespace Prax {

using namespace svgmodel;
using enum StyleProperty;

namespace {

constexpr double kDefaultStrokeWidth = 1;
constexpr float kDefaultMiterLimit = 4;

// In the order of LineCap and LineJoin.
constexpr Cap kCaps[] = {Cap::Flat, Cap::Round, Cap::Square};
constexpr Prax::Join kJoins[] = {Prax::Join::Miter, Prax::Join::Round, Prax::Join::Bevel};

const StyleValue kBlackPaint = {StyleValueKind::Normal};

bool Paints(const StyleValue* paint) {
    return paint && paint->kind != StyleValueKind::None && paint->kind != StyleValueKind::Unsupported;
}

}  // namespace

// Takes the gradients and patterns in whatever element a paint refers to.
class SVGFunctions::GradientSetter : public ConstVisitor {
public:
    GradientSetter(SVGFunctions& player, const StyleStack& styles, PaintServer& server)
        : m_player(player), m_styles(styles), m_server(server) {}

    void visit(const PatternElement& pattern) override { m_player.RecordPattern(pattern, m_server.pattern); }
    void visit(const LinearGradientElement& gradient) override { Take(gradient); }
    void visit(const RadialGradientElement& gradient) override { Take(gradient); }
    void defaultVisit(const Element&) override { m_player.Spend(1); }

private:
    void Take(const Gradient& gradient) {
        if (!m_server.gradient) m_server.gradient.emplace();
        m_player.Spend(m_server.gradient->SetPatternSource(gradient, m_styles, m_player.m_finder));
    }

    SVGFunctions& m_player;
    const StyleStack& m_styles;
    PaintServer& m_server;
};

SVGFunctions::Paint SVGFunctions::setupFillAndStroke(bool noDefaultFill, bool plainOnly) {
    StyleValue fillColor, strokeColor;
    const StyleValue* fill = FallBack(m_styles.get(Fill), fillColor);
    if (!fill && !noDefaultFill) fill = &kBlackPaint;
    const StyleValue* stroke = FallBack(m_styles.get(Stroke), strokeColor);
    if (plainOnly) {
        // a reference that leads back to the tile being recorded gives way to the colour after it, as one to
        // nothing does
        const auto plain = [&](const StyleValue* paint, StyleValue& color) -> const StyleValue* {
            if (!paint || paint->kind != StyleValueKind::Url) return paint;
            return LeadsBackToTile(*paint) ? ColorAfter(*paint, color) : nullptr;
        };
        fill = plain(fill, fillColor);
        stroke = plain(stroke, strokeColor);
    }
    if (const TextView lost = LostPaint(fill).empty() ? LostPaint(stroke) : LostPaint(fill); !lost.empty())
        impReportUnsupported(lost);

    Paint paint;
    if (Paints(fill) && SetUpFill(*fill, paint.fill)) paint.operations |= kFill;
    if (Paints(stroke) && SetUpStroke(*stroke, paint.stroke)) paint.operations |= kStroke;
    // A stroke keeps the width that the element's transformation gives it.
    const StyleValue* effect = m_styles.get(StyleProperty::VectorEffect);
    const AffineMatrix& device = m_canvas->Transformation();
    if ((paint.operations & kStroke) && effect &&
        effect->As<svgmodel::VectorEffect>() == svgmodel::VectorEffect::NonScalingStroke && !m_clipRecorder &&
        !(device.A == 1 && device.B == 0 && device.D == 0 && device.E == 1)) {
        impReportUnsupported(u"stroke that keeps its width whatever the transformation");
    }
    // The stroke is always drawn over the fill.
    const StyleValue* order = m_styles.get(StyleProperty::PaintOrder);
    if (paint.operations == (kFill | kStroke) && order &&
        order->As<svgmodel::PaintOrder>() == svgmodel::PaintOrder::StrokeFirst && !m_clipRecorder) {
        impReportUnsupported(u"stroke painted under its fill");
    }
    return paint;
}

// Whether the canvas now has a fill that shows. Gradients and tiles are no such fill: they are drawn
// afterwards.
bool SVGFunctions::SetUpFill(const StyleValue& fill, PaintServer& server) {
    if (fill.kind != StyleValueKind::Url) {
        const IPraxColor color = ColorOf(&fill, m_styles.get(FillOpacity));
        m_canvas->Fill() = CreateSimpleFillOp8({color});
        return color.alpha != 0;
    }

    SetGradientOrPattern(fill.text, server);
    if (const auto color = SoleColorOf(server, m_styles.get(FillOpacity))) {
        m_canvas->Fill() = CreateSimpleFillOp8({*color});
        return color->alpha != 0;
    }
    const auto& [image, texture] = std::tie(server.pattern.image, server.pattern.texture);
    if (!image) return false;
    IPraxBrush brush = CreatePictureBrush(*image, image->Size());
    if (texture) {
        brush.filter = texture->filter;
        brush.wrapModeX = texture->wrapModeX;
        brush.wrapModeY = texture->wrapModeY;
        brush.transformation = texture->brushTransform;
    }
    m_canvas->Fill().pattern = std::move(brush);
    return true;
}

// A stroke that refers to anything but a picture is black.
bool SVGFunctions::SetUpStroke(const StyleValue& stroke, PaintServer& server) {
    if (stroke.kind != StyleValueKind::Url) {
        const IPraxColor color = ColorOf(&stroke, m_styles.get(StrokeOpacity));
        m_canvas->Stroke() = CreateSimpleStrokeOp8({color});
        return setupStrokeOperation(m_styles, m_canvas->Stroke()) && color.alpha != 0;
    }

    SetGradientOrPattern(stroke.text, server);
    if (const auto color = SoleColorOf(server, m_styles.get(StrokeOpacity))) {
        m_canvas->Stroke() = CreateSimpleStrokeOp8({*color});
        return setupStrokeOperation(m_styles, m_canvas->Stroke()) && color->alpha != 0;
    }
    IPraxStroke& operation = m_canvas->Stroke() = CreateSimpleStrokeOp8({kBlack});
    setupStrokeOperation(m_styles, operation);
    if (const auto& image = server.pattern.image)
        operation.pattern = CreatePictureBrush(*image, image->Size());
    return true;
}

// False when the stroke has no width.
bool SVGFunctions::setupStrokeOperation(const StyleStack& styles, IPraxStroke& stroke) {
    const StyleValue* width = styles.get(StrokeWidth);
    const StyleValue* cap = styles.get(StrokeLinecap);
    const StyleValue* join = styles.get(StrokeLinejoin);
    const StyleValue* miterLimit = styles.get(StrokeMiterlimit);
    stroke.width = width ? Pixels(width->length, normalisedDiagonal(m_viewport)) : kDefaultStrokeWidth;
    stroke.cap = kCaps[cap ? cap->keyword : 0];
    stroke.join = kJoins[join ? join->keyword : 0];
    stroke.miterLimit = miterLimit ? miterLimit->number : kDefaultMiterLimit;

    if (const StyleValue* dashes = styles.get(StrokeDasharray)) {
        SpendIfReferenced(dashes->dashes.size());
        stroke.dashes = DashesOf(dashes->dashes, styles.get(StrokeDashoffset));
    }
    return stroke.width != 0;
}

// Dashes that add up to nothing draw a solid line.
DashTemplate SVGFunctions::DashesOf(const DashArray& lengths, const StyleValue* offset) const {
    const double diagonal = normalisedDiagonal(m_viewport);
    DashTemplate dashes;
    double total = 0;
    for (const LengthValue& length : lengths) total += dashes.lengths.emplace_back(Pixels(length, diagonal));
    if (!(total > 0)) return {};
    dashes.offset = offset ? Pixels(offset->length, diagonal) : 0;
    return dashes;
}

// The colour of a gradient of one stop, with the opacity of the paint; the gradient is then drawn no more.
std::optional<IPraxColor> SVGFunctions::SoleColorOf(PaintServer& server, const StyleValue* opacity) {
    if (!server.gradient) return std::nullopt;
    std::optional<IPraxColor> color = server.gradient->SoleColor();
    if (!color) return std::nullopt;
    server.gradient.reset();
    color->alpha = Truncate<uint8_t>((opacity ? opacity->number : 1) * color->alpha + 0.5);
    return color;
}

// A reference that leads to no gradient or pattern gives way to the colour written after it, or to none;
// currentColor is the colour of the element, black where none is given.
const StyleValue* SVGFunctions::FallBack(const StyleValue* paint, StyleValue& color) const {
    if (paint && paint->kind == StyleValueKind::CurrentColor) {
        color = CurrentColorOf(m_styles);
        return &color;
    }
    if (!paint || paint->kind != StyleValueKind::Url) return paint;
    const TextView id = TextView(paint->text).substr(paint->text.starts_with(u'#') ? 1 : 0);
    const auto* entry = m_finder.findElementById(id);
    const Element* server = entry ? entry->element : nullptr;
    if (dynamic_cast<const Gradient*>(server) || dynamic_cast<const PatternElement*>(server)) return paint;
    return ColorAfter(*paint, color);
}

// The colour written after a reference, or none.
const StyleValue* SVGFunctions::ColorAfter(const StyleValue& paint, StyleValue& color) const {
    if (paint.fallsBackToCurrentColor) {
        color = CurrentColorOf(m_styles);
    } else if (paint.fallsBackToUnread) {
        color =
            StyleValue{.kind = StyleValueKind::Unsupported, .text = String(svgmodel::kUnreadColorFunction)};
    } else {
        color = paint.hasFallback
                    ? StyleValue{.kind = StyleValueKind::Normal, .color = paint.color, .alpha = paint.alpha}
                    : StyleValue{StyleValueKind::None};
    }
    return &color;
}

// A paint that cannot be drawn is left out.
TextView SVGFunctions::LostPaint(const StyleValue* paint) const {
    if (!paint || m_clipRecorder) return {};
    if (paint->kind != StyleValueKind::Unsupported) return {};
    return paint->text.empty() ? u"paint from its context" : TextView(paint->text);
}

void SVGFunctions::SetGradientOrPattern(TextView reference, PaintServer& server) {
    const auto* entry = m_finder.findElementById(reference.substr(reference.starts_with(u'#') ? 1 : 0));
    if (!entry) return;
    GradientSetter setter(*this, entry->styleStack, server);
    entry->element->accept(setter);
}

void SVGFunctions::ProcessGradient(const Paint& paint, const IPraxPath& path) {
    for (const PaintServer* server : {&paint.fill, &paint.stroke}) {
        if (server->gradient) m_canvas->PaintGradient(server->gradient->ToFill(), path);
    }
}

}  // namespace Prax

#include "SVG2PraxConverterLib/SVGFunctions.h"
#include "com/ScopedValue.h"

namespace Prax {

using namespace svgmodel;

// An inner viewport hides what lies outside it unless its element says otherwise.
bool SVGFunctions::ShowsOverflow(const Styleable& style) {
    const StyleValue* overflow = style.Find(StyleProperty::Overflow);
    if (!overflow || overflow->kind != StyleValueKind::Normal) return false;
    return overflow->As<Overflow>() == Overflow::Visible || overflow->As<Overflow>() == Overflow::Auto;
}

void SVGFunctions::visit(const SvgElement& svg) {
    for (const String& kind : svg.passedOver) impReportUnsupported(kind);
    renderSvgElement(
        {svg, svg, svg.viewBox, svg.preserveAspectRatio, svg, false, false, &svg.transformations});
}

void SVGFunctions::renderSvgElement(const Viewport& viewport) {
    DrawStyled(viewport.style, [&] { DrawViewport(viewport); });
}

void SVGFunctions::DrawViewport(Viewport viewport) {
    if (!IsDisplayed() && !viewport.symbol) return;

    // The outermost element was measured with the document. A side of zero, or a view box of no area,
    // draws nothing.
    const Rectangle& place = viewport.place;
    const bool outermost = !m_outermostDrawn;
    const Vollat::DPoint size = outermost ? m_viewport
                                          : Vollat::DPoint{ViewportSide(place.width, m_viewport.X),
                                                           ViewportSide(place.height, m_viewport.Y)};
    const ViewBox& viewBox = viewport.viewBox;
    if (!(size.X > 0 && size.Y > 0) || (viewBox.IsGiven() && !(viewBox.width > 0 && viewBox.height > 0))) {
        return;
    }
    Vollat::DPoint corner = Pixels(place.x, place.y);
    if (viewport.aspect.unset && !viewport.nested) viewport.aspect.alignment = AspectAlignment::XMidYMid;

    const TransformList noTransforms;
    const TransformList& transforms = viewport.transforms ? *viewport.transforms : noTransforms;
    const ScopedCanvasState state(*m_canvas);
    Bracket frameClip(*this);
    if (outermost) {
        m_outermostDrawn = true;
        // The outermost element fills the frame, whatever its x and y.
        impBracketOpenClipping(olvanPraxClipPushMode::Replaceable, frameClip.handle);
        const Vollat::DRect frame = {0, 0, size.X, size.Y};
        impSetRectClipping(frame, olvanPraxClipCombineMode::Replace);
        m_frame = DeviceEnvelope(frame);
        corner = {0, 0};
    }
    // Its transform and clip path are in the coordinates around it, as its place is; its view box is within.
    const Content drawInside = [&] {
        const ScopedCanvasState inside(*m_canvas);
        Bracket viewportClip(*this);
        if (!outermost && !IsRecording() && (viewport.nested || !ShowsOverflow(viewport.style)) &&
            !CoversFrame(EnvelopeOf(corner, corner + size))) {
            ClipToRectangle(viewportClip, corner, size);
        }
        m_canvas->SetTransformation(m_canvas->Transformation() *
                                    computeViewportTransform(corner, viewBox, size, viewport.aspect));
        // Percentages inside refer to the view box, or to the viewport without one.
        const ScopedValue inner(m_viewport,
                                viewBox.IsGiven() ? Vollat::DPoint{viewBox.width, viewBox.height} : size);
        DrawChildren(viewport.content);
    };
    {
        const ScopedValue kept(m_keepsBox, true);
        applyTransformations(transforms, [&] { return ContentBox(drawInside); });
    }
    DrawClipped(drawInside);
}

// A side that is not given, or is negative and so not valid, is that of the viewport around.
double SVGFunctions::ViewportSide(LengthValue side, double reference) const {
    return side.IsGiven() && side.number >= 0 ? Pixels(side, reference) : reference;
}

// Where the rectangle lies on the canvas; empty unless its sides stay upright.
Vollat::DRect SVGFunctions::DeviceEnvelope(const Vollat::DRect& rect) const {
    const AffineMatrix& device = m_canvas->Transformation();
    if (device.B != 0 || device.D != 0) return kEmptyEnvelope;
    return EnvelopeOf(device * Vollat::DPoint{rect.XMin, rect.YMin},
                      device * Vollat::DPoint{rect.XMax, rect.YMax});
}

// A clip that leaves the whole frame is no clip.
bool SVGFunctions::CoversFrame(const Vollat::DRect& rect) const {
    const Vollat::DRect device = DeviceEnvelope(rect);
    const Vollat::DRect& frame = m_frame;
    return !geometry::IsEmpty(device) && !geometry::IsEmpty(frame) && device.XMin <= frame.XMin &&
           device.YMin <= frame.YMin && device.XMax >= frame.XMax && device.YMax >= frame.YMax;
}

void SVGFunctions::visit(const GElement& group) {
    DrawGroup(group, group.transformations, [&] { DrawChildren(group); });
}

void SVGFunctions::DrawGroup(const Styleable& style, const TransformList& transforms,
                             const Content& content, size_t ownTransforms) {
    DrawStyled(style, [&] {
        if (!IsDisplayed()) return;
        if (const TextView lost = LostEffect(); !IsRecording() && !m_inDefinitions && !lost.empty())
            impReportUnsupported(lost);
        const ScopedCanvasState state(*m_canvas);
        {
            const ScopedValue kept(m_keepsBox, true);
            applyTransformations(
                transforms, [&] { return ContentBox(content); }, ownTransforms);
        }

        // Inside a clip path, which holds no groups, this is a use; its own clip path cuts what it draws.
        if (m_clipRecorder && !m_measuringBox) {
            if (const String own = OwnClipPathId(); !own.empty()) return RecordCut(own, content);
        }
        if (m_patternRecorder && !m_clipRecorder)
            return RecordClipped([&] { return ContentBox(content); }, content);
        DrawClipped(content);
    });
}

// clip-path is inherited here, so an inner group meets the clip that is already in force.
void SVGFunctions::DrawClipped(const Content& content) {
    const String id = ClipPathId();
    if (id == m_groupClip.id && (id.empty() || OwnClipPathId().empty())) return content();
    const ScopedValue groupClip(m_groupClip, {id});
    const ClipPathScope clip(*this, [&] { return ContentBox(content); });
    if (clip.clipsAll) return;
    m_groupClip.open = clip.IsOpen();
    content();
}

// One that names another document is left out, as local files are never opened.
void SVGFunctions::visit(const UseElement& use) {
    if (!m_inDefinitions && !m_measuringBox && !use.iri.empty() && !use.iri.starts_with(u'#')) {
        impReportUnsupported(u"use of another document");
    }
    const Element* target = m_inDefinitions ? nullptr : FindReferenced(use.iri);
    if (!target || target->failsConditions) return;

    TransformList transforms = use.transformations;
    transforms.push_back({TransformKind::Translate, 0, float(PixelsX(use.x)), float(PixelsY(use.y))});
    Follow(*target, [&] {
        DrawGroup(use, transforms, [&] { DrawUsed(*target, use); }, use.transformations.size());
    });
}

// The x and y of the use element are already on the canvas. Its width and height, where it gives them, take
// the place of those of the element.
void SVGFunctions::DrawUsed(const Element& target, const UseElement& use) {
    const auto side = [](LengthValue given, LengthValue own) { return given.IsGiven() ? given : own; };
    if (const auto* symbol = dynamic_cast<const SymbolElement*>(&target)) {
        // It is placed by its corner, wherever its reference point lies.
        if (symbol->hasReferencePoint && !m_measuringBox) impReportUnsupported(u"symbol with a refX or refY");
        const Rectangle place = {symbol->x, symbol->y, side(use.width, symbol->width),
                                 side(use.height, symbol->height)};
        renderSvgElement(
            {*symbol, *symbol, symbol->viewBox, symbol->preserveAspectRatio, place, false, true});
    } else if (const auto* svg = dynamic_cast<const SvgElement*>(&target)) {
        const Rectangle place = {svg->x, svg->y, side(use.width, svg->width), side(use.height, svg->height)};
        renderSvgElement(
            {*svg, *svg, svg->viewBox, svg->preserveAspectRatio, place, false, false, &svg->transformations});
    } else {
        Draw(target);
    }
}

// Nothing in them is drawn, but their style rules and clip paths are taken note of.
void SVGFunctions::WalkDefinitions(const Styleable& style, const Container& content) {
    const StyleScope scope(m_styles, style);
    const ScopedValue inDefinitions(m_inDefinitions, true);
    const ScopedValue<IPraxMultiPath*> noClip(m_clipRecorder, nullptr);
    const ScopedValue<PatternRecorder*> noPattern(m_patternRecorder, nullptr);
    DrawChildren(content);
}

// A link is drawn as a group, with its transform, and its texts carry its address.
void SVGFunctions::visit(const AElement& link) {
    const ScopedValue<TextView> hyperlink(m_hyperlink, link.iri);
    DrawGroup(link, link.transformations, [&] { DrawChildren(link); });
}

// The rules of each document were registered before it was drawn.
void SVGFunctions::visit(const StyleElement&) {}

// None of its choices is drawn.
void SVGFunctions::visit(const SwitchElement& choice) {
    DrawVisible(choice, choice.transformations, [&] {
        if (!m_inDefinitions && !m_measuringBox) impReportUnsupported(u"switch");
    });
}

}  // namespace Prax

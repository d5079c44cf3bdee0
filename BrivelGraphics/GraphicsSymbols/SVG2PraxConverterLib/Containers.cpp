#include "SVG2PraxConverterLib/SVGFunctions.h"
#include "com/ScopedValue.h"

namespace Prax {

using namespace svgmodel;

void SVGFunctions::visit(const SvgElement& svg) {
    renderSvgElement({svg, svg, svg.viewBox, svg.preserveAspectRatio, svg});
}

void SVGFunctions::renderSvgElement(const Viewport& viewport) {
    DrawStyled(viewport.style, [&] { DrawViewport(viewport); });
}

void SVGFunctions::DrawViewport(Viewport viewport) {
    if (!IsDisplayed()) return;

    const Rectangle& place = viewport.place;
    Vollat::DPoint size = Pixels(place.width, place.height);
    if (size.X == 0) size.X = m_viewport.X;
    if (size.Y == 0) size.Y = m_viewport.Y;
    Vollat::DPoint corner = {lengthToPixels(place.x, size.X), lengthToPixels(place.y, size.Y)};
    if (viewport.aspect.unset && !viewport.nested) viewport.aspect.alignment = AspectAlignment::XMidYMid;

    const ScopedCanvasState state(*m_canvas);
    Bracket clip(*this);
    if (!std::exchange(m_outermostDrawn, true)) {
        // The corner of the outermost element trims its clip, and moves nothing.
        impBracketOpenClipping(olvanPraxClipPushMode::Replaceable, clip.handle);
        impSetRectClipping({corner.X, corner.Y, size.X, size.Y}, olvanPraxClipCombineMode::Replace);
        corner = {0, 0};
    } else if (viewport.nested && !IsRecording()) {
        ClipToRectangle(clip, corner, size);
    }
    m_canvas->SetTransformation(m_canvas->Transformation() *
                                computeViewportTransform(corner, viewport.viewBox, size, viewport.aspect));
    DrawChildren(viewport.content);
}

void SVGFunctions::visit(const GElement& group) {
    DrawGroup(group, group.transformations, [&] { DrawChildren(group); });
}

void SVGFunctions::DrawGroup(const Styleable& style, const TransformList& transforms,
                             const Content& content) {
    DrawStyled(style, [&] {
        if (!IsDisplayed()) return;
        const ScopedCanvasState state(*m_canvas);
        applyTransformations(transforms);

        // clip-path is inherited here, so an inner group meets the clip that is already in force.
        const String id = ClipPathId();
        if (id == m_groupClip.id) return content();
        const ScopedValue groupClip(m_groupClip, {id});
        const ClipPathScope clip(*this);
        m_groupClip.open = clip.IsOpen();
        content();
    });
}

void SVGFunctions::visit(const UseElement& use) {
    const Element* target = m_inDefinitions ? nullptr : FindReferenced(use.iri);
    if (!target) return;

    TransformList transforms = use.transformations;
    transforms.push_back({TransformKind::Translate, 0, float(PixelsX(use.x)), float(PixelsY(use.y))});
    Follow(*target, [&] { DrawGroup(use, transforms, [&] { DrawUsed(*target, use); }); });
}

// The x and y of the use element are already on the canvas.
void SVGFunctions::DrawUsed(const Element& target, const UseElement& use) {
    const Rectangle place = {{}, {}, OrWhole(use.width), OrWhole(use.height)};
    if (const auto* symbol = dynamic_cast<const SymbolElement*>(&target)) {
        renderSvgElement({*symbol, *symbol, symbol->viewBox, symbol->preserveAspectRatio, place});
    } else if (const auto* svg = dynamic_cast<const SvgElement*>(&target)) {
        renderSvgElement({*svg, *svg, svg->viewBox, svg->preserveAspectRatio, place});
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

void SVGFunctions::visit(const AElement& link) {
    m_hyperlink = link.iri;
    DrawStyled(link, [&] { DrawChildren(link); });
    m_hyperlink = {};
}

// Those of the document were registered before it was drawn; those of an embedded one are met here.
void SVGFunctions::visit(const StyleElement& style) {
    if (RegisterStyle(style)) applyClassRules();
}

}  // namespace Prax

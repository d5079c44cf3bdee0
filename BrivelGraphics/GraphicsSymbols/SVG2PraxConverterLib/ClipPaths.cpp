#include "SVG2PraxConverterLib/SVGFunctions.h"
#include "com/ScopedValue.h"

namespace Prax {

using namespace svgmodel;

// Clip paths do not combine: inside a clipped group, a shape's own is not applied.
SVGFunctions::ClipPathScope::ClipPathScope(SVGFunctions& player) : Bracket(player) {
    if (player.m_groupClip.open || player.m_inDefinitions || player.IsRecording()) return;
    const String id = player.ClipPathId();
    if (id.empty()) return;
    const IPraxMultiPath outlines = player.ClipOutlines(id);
    if (outlines.empty()) return;
    player.impBracketOpenClipping(olvanPraxClipPushMode::Nested, handle);
    player.impSetClippingPaths(outlines, olvanPraxClipCombineMode::Intersect);
}

void SVGFunctions::visit(const ClipPathElement& clipPath) {
    if (!m_clipCache.contains(clipPath.id)) m_clipCache.emplace(clipPath.id, RecordClipPath(clipPath));
}

// The outlines are in the coordinates of whichever element refers to them.
IPraxMultiPath SVGFunctions::RecordClipPath(const ClipPathElement& clipPath) {
    IPraxMultiPath outlines;
    const ScopedValue recorder(m_clipRecorder, &outlines);
    const ScopedValue inDefinitions(m_inDefinitions, false);
    const ScopedCanvasState state(*m_canvas);
    m_canvas->SetTransformation(kIdentity);
    applyTransformations(clipPath.transformations);
    DrawChildren(clipPath);
    return outlines;
}

IPraxMultiPath SVGFunctions::ClipOutlines(const String& id) {
    if (const auto cached = m_clipCache.find(id); cached != m_clipCache.end()) {
        for (const IPraxPath& outline : cached->second) Spend(1 + outline.PointCount());
        return cached->second;
    }
    IPraxMultiPath outlines;
    if (const auto* clipPath = dynamic_cast<const ClipPathElement*>(FindReferenced(u'#' + id))) {
        Follow(*clipPath, [&] { outlines = RecordClipPath(*clipPath); });
    }
    return outlines;
}

String SVGFunctions::ClipPathId() const {
    const StyleValue* clipPath = m_styles.get(StyleProperty::ClipPath);
    return clipPath && clipPath->text.starts_with(u'#') ? clipPath->text.substr(1) : String();
}

void SVGFunctions::ClipToRectangle(Bracket& bracket, Vollat::DPoint corner, Vollat::DPoint size) {
    impBracketOpenClipping(olvanPraxClipPushMode::Nested, bracket.handle);
    impSetRectClipping(EnvelopeOf(corner, corner + size), olvanPraxClipCombineMode::Intersect);
}

}  // namespace Prax

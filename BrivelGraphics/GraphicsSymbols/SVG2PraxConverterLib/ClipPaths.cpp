#include "SVG2PraxConverterLib/SVGFunctions.h"
#include "com/ScopedValue.h"

namespace Prax {

using namespace svgmodel;

// Clip paths do not combine: inside a clipped group, a shape's own is not applied.
SVGFunctions::ClipPathScope::ClipPathScope(SVGFunctions& player, const BoxOf& box) : Bracket(player) {
    if (player.m_groupClip.open || player.m_inDefinitions || player.IsRecording()) return;
    const String id = player.ClipPathId();
    if (id.empty()) return;
    const ClipPath* clipPath = player.ClipOutlines(id);
    if (!clipPath) return;

    IPraxMultiPath outlines = clipPath->outlines;
    if (clipPath->units == CoordinateUnits::ObjectBoundingBox) {
        if (!box) {
            player.impReportUnsupported();
            return;
        }
        const Vollat::DRect extent = box();
        const AffineMatrix toBox = {Width(extent), 0, extent.XMin, 0, Height(extent), extent.YMin};
        for (IPraxPath& outline : outlines) outline.Transform(toBox);
        if (!(Width(extent) > 0 && Height(extent) > 0)) outlines.clear();
    }
    // What covers nothing hides everything.
    if (outlines.empty()) {
        clipsAll = true;
        return;
    }
    player.impBracketOpenClipping(olvanPraxClipPushMode::Nested, handle);
    player.impSetClippingPaths(outlines, olvanPraxClipCombineMode::Intersect);
}

void SVGFunctions::visit(const ClipPathElement& clipPath) {
    if (!m_clipCache.contains(clipPath.id)) m_clipCache.emplace(clipPath.id, RecordClipPath(clipPath));
}

// The outlines are in the coordinates of whichever element refers to them, or of its bounding box.
SVGFunctions::ClipPath SVGFunctions::RecordClipPath(const ClipPathElement& clipPath) {
    ClipPath recorded = {{}, clipPath.clipPathUnits};
    const StyleScope style(m_styles, clipPath);
    const ScopedValue recorder(m_clipRecorder, &recorded.outlines);
    const ScopedValue inDefinitions(m_inDefinitions, false);
    const ScopedCanvasState state(*m_canvas);
    m_canvas->SetTransformation(kIdentity);
    applyTransformations(clipPath.transformations);
    DrawChildren(clipPath);
    return recorded;
}

// Null when there is no such clip path, which then clips nothing.
const SVGFunctions::ClipPath* SVGFunctions::ClipOutlines(const String& id) {
    if (const auto cached = m_clipCache.find(id); cached != m_clipCache.end()) {
        for (const IPraxPath& outline : cached->second.outlines) Spend(1 + outline.PointCount());
        return &cached->second;
    }
    const auto* clipPath = dynamic_cast<const ClipPathElement*>(FindReferenced(u'#' + id));
    if (!clipPath) return nullptr;
    // One that leads back to itself is not cached, so that it is skipped again where it is met again.
    bool followed = false;
    ClipPath recorded;
    Follow(*clipPath, [&] {
        recorded = RecordClipPath(*clipPath);
        followed = true;
    });
    if (!followed) return nullptr;
    return &m_clipCache.insert_or_assign(id, std::move(recorded)).first->second;
}

// Of what the content would draw, in the current coordinates.
Vollat::DRect SVGFunctions::ContentBox(const Content& content) {
    IPraxMultiPath drawn;
    {
        const ScopedValue recorder(m_clipRecorder, &drawn);
        const ScopedValue measuring(m_measuringBox, true);
        const ScopedCanvasState state(*m_canvas);
        m_canvas->SetTransformation(kIdentity);
        content();
    }
    Vollat::DRect box = kEmptyEnvelope;
    for (const IPraxPath& path : drawn) box = geometry::Union(box, path.QueryEnvelope());
    return box;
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

#include "SVG2PraxConverterLib/SVGFunctions.h"
#include "com/ScopedValue.h"
#include "platform/geometry/Regions.h"

namespace Prax {

using namespace svgmodel;

// Clip paths do not combine: inside a clipped group, a shape's own is not applied.
SVGFunctions::ClipPathScope::ClipPathScope(SVGFunctions& player, const BoxOf& box) : Bracket(player) {
    if (player.m_inDefinitions || player.IsRecording()) return;
    const String id = player.ClipPathId();
    if (id.empty()) return;
    // Inside a clipped group, the group's clip path, which the element takes from it, does not cut it once
    // more; its own does, in its own coordinates, even when it is the same.
    if (player.m_groupClip.open && id == player.m_groupClip.id && player.OwnClipPathId().empty()) return;
    const std::optional<IPraxMultiPath> outlines = player.ClipArea(id, box);
    if (!outlines) return;
    // What covers nothing hides everything.
    if (outlines->empty()) {
        clipsAll = true;
        return;
    }
    player.impBracketOpenClipping(olvanPraxClipPushMode::Nested, handle);
    player.impSetClippingPaths(*outlines, olvanPraxClipCombineMode::Intersect);
}

// What the clip path covers, in the current coordinates; none when there is no such clip path.
std::optional<IPraxMultiPath> SVGFunctions::ClipArea(const String& id, const BoxOf& box) {
    const ClipPath* clipPath = ClipOutlines(id);
    if (!clipPath) return std::nullopt;
    IPraxMultiPath outlines = clipPath->outlines;
    if (clipPath->units == CoordinateUnits::ObjectBoundingBox) {
        if (!box) {
            impReportUnsupported(u"clip in the units of a text's box");
            return std::nullopt;
        }
        const Vollat::DRect extent = box();
        const AffineMatrix toBox = {Width(extent), 0, extent.XMin, 0, Height(extent), extent.YMin};
        for (IPraxPath& outline : outlines) outline.Transform(toBox);
        if (!(Width(extent) > 0 && Height(extent) > 0)) outlines.clear();
    }
    return outlines;
}

void SVGFunctions::visit(const ClipPathElement& clipPath) {
    if (!m_clipCache.contains(clipPath.id)) m_clipCache.emplace(clipPath.id, RecordClipPath(clipPath));
}

// The outlines are in the coordinates of whichever element refers to them, or of its bounding box. They take
// the styles of the clip path's own ancestors, wherever it is used, and are what any of its shapes, texts and
// uses of either covers; any other child is not part of it.
SVGFunctions::ClipPath SVGFunctions::RecordClipPath(const ClipPathElement& clipPath) {
    ClipPath recorded = {{}, clipPath.clipPathUnits};
    std::vector<StyleSheet::Rule> rules;
    const ScopedValue styles(m_styles, AncestorStyles(clipPath, rules));
    const ScopedValue recorder(m_clipRecorder, &recorded.outlines);
    const ScopedValue inDefinitions(m_inDefinitions, false);
    const ScopedCanvasState state(*m_canvas);
    m_canvas->SetTransformation(kIdentity);
    DrawStyled(clipPath, [&] {
        const String clippedBy = OwnClipPathId();
        {
            const ScopedCanvasState transformed(*m_canvas);
            const Content children = [&] {
                for (const auto& child : clipPath.children) {
                    if (child && IsClipContent(*child)) Draw(*child);
                }
            };
            applyTransformations(clipPath.transformations, [&] { return ContentBox(children); });
            children();
        }
        // A clip path of its own cuts it where it is used; it is left out in other units.
        CutByClipPath(recorded.outlines, clippedBy, nullptr,
                      clipPath.clipPathUnits == CoordinateUnits::ObjectBoundingBox);
    });
    return recorded;
}

bool SVGFunctions::IsClipContent(const Element& element) const {
    const Element* content = &element;
    if (const auto* use = dynamic_cast<const UseElement*>(&element)) content = FindReferenced(use->iri);
    return content && (dynamic_cast<const Shape*>(content) || dynamic_cast<const TextElement*>(content));
}

// The current element's own clip-path, which inside a clip path is not taken from the elements around it.
String SVGFunctions::OwnClipPathId() const {
    const StyleValue* clipPath = OwnStyle(StyleProperty::ClipPath);
    return clipPath && clipPath->text.starts_with(u'#') ? clipPath->text.substr(1) : String();
}

// What the content records, cut to what the clip path covers in the current coordinates.
void SVGFunctions::RecordCut(const String& id, const Content& content) {
    IPraxMultiPath drawn;
    {
        const ScopedValue recorder(m_clipRecorder, &drawn);
        content();
    }
    CutByClipPath(
        drawn, id, [&] { return ContentBox(content); }, false);
    for (IPraxPath& outline : drawn) m_clipRecorder->push_back(std::move(outline));
}

// Outlines in the current coordinates, or in those of a box when `inBox`, cut to what the clip path covers.
// Without a box, one in the units of a box is left out.
void SVGFunctions::CutByClipPath(IPraxMultiPath& outlines, const String& id, const BoxOf& box, bool inBox) {
    if (id.empty() || outlines.empty()) return;
    const ClipPath* clipPath = ClipOutlines(id);
    if (!clipPath) return;
    IPraxMultiPath area = clipPath->outlines;
    if ((clipPath->units == CoordinateUnits::ObjectBoundingBox) != inBox) {
        if (!box) {
            impReportUnsupported(u"clip-path of a clip path in other units than its own");
            return;
        }
        const Vollat::DRect extent = box();
        if (!(Width(extent) > 0 && Height(extent) > 0)) area.clear();
        area.Transform({Width(extent), 0, extent.XMin, 0, Height(extent), extent.YMin});
    }
    if (!inBox) area.Transform(m_canvas->Transformation());
    if (area.empty()) {
        outlines.clear();
        return;
    }
    const double tolerance = m_canvas->ReferenceLength() * 0.1;
    const IPraxPath cut = area.United(tolerance);
    IPraxMultiPath kept;
    for (IPraxPath& outline : outlines) {
        outline.SimplifyOutline(tolerance);
        IPraxPath part(geometry::Intersect(outline.Figures(), cut.Figures()), Prax::FillRule::NonZero);
        if (!part.IsEmpty()) kept.push_back(std::move(part));
    }
    outlines = std::move(kept);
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

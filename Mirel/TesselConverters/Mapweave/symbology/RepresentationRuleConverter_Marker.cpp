/*
 * Turns the drawing of a representation marker into the graphics of a CIM vector marker. The
 * marker's bounds become a square frame, from which the anchor point is derived, and each geometry
 * gets the merged layers of all rules paired with it. BuildRule converts that merged rule while
 * m_inMarkerDrawing is set, so nested layers stay unnamed and record no mappings. The finished
 * symbol and its geometry are then placed as one graphic, or as two where a polygon's rings must
 * be redrawn to fill as before.
 */
#include <algorithm>
#include <map>

#include "com/ScopedValue.h"
#include "model/cim/representations.h"
#include "model/older/representations.h"
#include "platform/geometry/Objects.h"
#include "platform/geometry/Regions.h"
#include "platform/mapping/Symbols.h"
#include "symbology/RepresentationRuleConverter.h"

namespace mapweave {
namespace {

using namespace attribute;
using Rules = std::vector<Ref<IRepresentationRule>>;

constexpr TextView kDrawingRuleName = u"Converted Representation Marker";
// The tolerance is the longer side divided by this, so an outline 20 units wide is simplified with
// a tolerance of 0.02.
constexpr double kTolerancesPerSide = 1000;

// Stretches the shorter side about the centre until both are equal. Bounds from (0, 0) to (10, 4)
// have their centre at (5, 2), so y runs from 2 - 5 = -3 to 2 + 5 = 7 while x stays as it is.
WKSEnvelope SquareFrame(IRepresentationMarker* marker) {
    const auto maker = Query<IRepresentationMarkerGeometry>(marker);
    const WKSEnvelope bounds = geometry::BoundsOf(maker ? maker->MakeGeometry() : nullptr);
    const WKSPoint centre = geometry::Center(bounds);
    const double width = geometry::Width(bounds), height = geometry::Height(bounds);
    if (width > height) return {bounds.XMin, centre.Y - width / 2, bounds.XMax, centre.Y + width / 2};
    return {centre.X - height / 2, bounds.YMin, centre.X + height / 2, bounds.YMax};
}

// Puts the drawing's origin on the marker's position.
WKSPoint AnchorOf(const WKSEnvelope& frame) {
    // The result is measured from the frame's centre in lengths of its side. A frame from (0, -3)
    // to (10, 7) has its centre at (5, 2), which gives (-0.5, -0.2). One side serves for both axes
    // because SquareFrame made them equal; a frame without extent would divide by zero and gets
    // its centre instead.
    const double side = geometry::Width(frame);
    const WKSPoint centre = geometry::Center(frame);
    return side > 0 ? WKSPoint{-centre.X / side, -centre.Y / side} : WKSPoint{0, 0};
}

// Groups the rules by the identity of the geometry object, so two equal shapes stay apart while
// one object met through different interfaces is one key. The keys are plain pointers that keep
// nothing alive. Within a group the rules stay in the order of the pairs, which Merge relies on.
std::map<IUnknown*, Rules> RulesByGeometry(IRepresentationGraphics* graphics) {
    std::map<IUnknown*, Rules> rules;
    Ref<IGeometry> geometry;
    Ref<IRepresentationRule> rule;
    graphics->ResetPairs();
    while (graphics->NextPair(geometry.Put(), rule.Put()) == S_OK)
        if (geometry && rule) rules[Identity(geometry)].push_back(rule);
    return rules;
}

// The first rule with the layers of the others behind its own. It is a copy, so that the source stays as it
// is.
Ref<IRepresentationRule> Merge(const Rules& rules) {
    // A single rule is returned as it is, without a copy, and must not be changed by the caller.
    // From the later rules only the layers are taken; everything else comes from the first.
    if (rules.size() < 2) return rules.empty() ? nullptr : rules.front();
    const auto merged = CloneOf(rules.front());
    for (size_t i = 1; merged && i < rules.size(); ++i)
        for (const auto& layer : rules[i]->Layers()) merged->AddLayer(layer);
    return merged;
}

bool HoldsVisibleColor(const Attribute& attribute) {
    const auto color = attribute.Object<IColor>();
    return color && !color->NullColor();
}

// Tells whether a layer would leave a mark. Missing attributes read as 0, so a marker without a
// size or a line without a width does not draw.
bool Draws(IUnknown* layer) {
    if (Answers<IBasicMarkerSymbol>(layer)) return Attribute(layer, kMarkerSize).Real() > 0;
    if (const auto line = Query<IBasicLineSymbol>(layer)) {
        const auto stroke = line->Stroke();
        return Attribute(stroke, kStrokeWidth).Real() > 0 && HoldsVisibleColor({stroke, kStrokeColor});
    }
    const auto fill = Query<IBasicFillSymbol>(layer);
    const auto pattern = fill ? fill->Pattern() : nullptr;
    if (!Answers<IPersistStream>(pattern) || !Answers<IGraphicAttributes>(pattern)) return false;
    // Only a solid fill is judged by its colour; any other pattern counts as drawing.
    return ClassIDOf(pattern) != CLSID_SolidFillPattern || HoldsVisibleColor({pattern, kFillColor});
}

bool HasFillLayer(ICIMMultiLayerSymbol* symbol) {
    return std::ranges::any_of(Mirel::GetSymbolLayers(symbol),
                               [](const auto& layer) { return Answers<ICIMFill>(layer); });
}

// The same area, in rings that every fill rule reads alike.
geometry::Path OutlinePolygon(const geometry::Path& rings) {
    const WKSEnvelope bounds = rings.Bounds();
    // The comparison with 0 also turns a negative or NaN extent into a tolerance of 0.
    const double tolerance = std::max(geometry::Width(bounds), geometry::Height(bounds)) / kTolerancesPerSide;
    return geometry::Simplify(rings, geometry::FillRule::EvenOdd, tolerance > 0 ? tolerance : 0);
}

// Whether rings cross themselves or each other, or a hole runs the same way as the ring around it.
bool IsWindingPolygon(const geometry::Path& rings, const geometry::Path& outlined) {
    // The figures are compared in any order, and once more with all rings reversed, because
    // turning every ring round leaves the filled area alone. A hole that runs against its outer
    // ring passes one of the two tests; a hole that runs the same way passes neither.
    const auto wanted = outlined.Figures();
    return !std::ranges::is_permutation(wanted, rings.Figures()) &&
           !std::ranges::is_permutation(wanted, rings.Reversed().Figures());
}

HRESULT AddGraphic(ICIMMarkerGraphicArray* target, ICIMSymbol* symbol, IGeometry* geometry) {
    const auto graphic = Create<CIMMarkerGraphic>();
    if (!graphic || !geometry) return E_FAIL;
    graphic->SetSymbol(symbol);
    graphic->SetGeometry(geometry);
    // Each graphic goes to the front, so A, B and C added in turn end up as C, B, A.
    return target->Insert(0, graphic);
}

enum class LayerSubset { Fills, Others };

// Copies the symbol to keep its other settings, then refills the copy with just the wanted layers
// in their old order. An empty subset gives S_FALSE and no graphic, so a symbol with nothing but
// fills is not doubled.
HRESULT AddLayerSubsetGraphic(ICIMMarkerGraphicArray* target, ICIMMultiLayerSymbol* symbol,
                              IGeometry* geometry, LayerSubset subset) {
    const auto copy = CloneOf(symbol);
    const auto layers = copy ? copy->SymbolLayers() : nullptr;
    if (!layers) return E_FAIL;
    layers->RemoveAll();
    for (const auto& layer : Mirel::GetSymbolLayers(symbol))
        if (Answers<ICIMFill>(layer) == (subset == LayerSubset::Fills)) layers->Add(layer);
    return layers->Count() > 0 ? AddGraphic(target, copy, geometry) : S_FALSE;
}

// Where a polygon must be outlined to fill as before, its strokes still follow the rings that it had.
HRESULT PlaceGraphic(ICIMMarkerGraphicArray* target, ICIMMultiLayerSymbol* symbol, IGeometry* geometry) {
    // Fill rules matter only where a polygon meets a fill layer, so everything else skips the
    // costly outlining.
    if (!HasFillLayer(symbol) || !Answers<IPolygon>(geometry)) return AddGraphic(target, symbol, geometry);
    const geometry::Path rings = geometry::PathOf(geometry);
    const geometry::Path outlined = OutlinePolygon(rings);
    if (!IsWindingPolygon(rings, outlined)) return AddGraphic(target, symbol, geometry);

    // As each insertion goes to the front, the fills end up ahead of the strokes in the list.
    RETURN_IF_FAILED(AddLayerSubsetGraphic(target, symbol, geometry, LayerSubset::Others));
    return AddLayerSubsetGraphic(
        target, symbol, geometry::MakePolygon(outlined, geometry->SpatialReference()), LayerSubset::Fills);
}

}  // namespace

HRESULT RepresentationRuleConverter::ConvertRepresentationMarker(IRepresentationMarker* marker,
                                                                 ICIMVectorMarker* target) {
    if (!marker || !target) return E_INVALIDARG;
    return Guarded([&] {
        const WKSEnvelope frame = SquareFrame(marker);
        // The result is not passed on: a marker whose drawing cannot be read still gets its frame
        // and anchor.
        ConvertMarkerGraphics(Query<IRepresentationGraphics>(marker), target->MarkerGraphics());
        target->SetAnchorPoint(geometry::MakePoint(AnchorOf(frame)));
        target->SetAnchorPointUnits(CIMAnchorUnits::Relative);
        target->SetFrame(geometry::MakeEnvelope(frame));
        target->SetFrameOption(true);
        return S_OK;
    });
}

HRESULT RepresentationRuleConverter::ConvertMarkerGraphics(IRepresentationGraphics* graphics,
                                                           ICIMMarkerGraphicArray* target) {
    if (!graphics || !target) return E_UNEXPECTED;
    // BuildRule sees this state only through the member, so it has to be set before the first rule
    // is built.
    const ScopedValue inDrawing(m_inMarkerDrawing, true);
    auto rules = RulesByGeometry(graphics);
    graphics->ResetGeometries();
    for (Ref<IGeometry> geometry; graphics->NextGeometry(geometry.Put()) == S_OK;) {
        // A geometry that is in no pair gets an empty list here, for which Merge gives null, and
        // is skipped.
        const auto rule = Merge(rules[Identity(geometry)]);
        if (!rule || std::ranges::none_of(rule->Layers(), Draws)) continue;

        // A graphic that cannot be built has said why; the others still draw.
        Ref<IMERepresentationRule> converted;
        if (FAILED(BuildRule(rule, int32_t(geometry->GeometryType()), kDrawingRuleName, converted))) continue;
        PlaceGraphic(target, Query<ICIMMultiLayerSymbol>(converted->Symbol()->Symbol()), geometry);
    }
    return S_OK;
}

}  // namespace mapweave

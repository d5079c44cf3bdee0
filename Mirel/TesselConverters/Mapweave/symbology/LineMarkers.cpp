/*
 * Turns the marks along a line, from its template or its first decoration element, into one CIM
 * marker that carries its own placement. ConvertLineMarkerLayer picks the builder. Both builders
 * gather the mark's layers in a temporary point symbol through ConvertMarkerForLine and then
 * attach a placement. A marker that gets no placement is dropped, so callers receive either a
 * placed marker or null. For marker lines the source symbol itself is changed for the length of
 * the conversion.
 */
#include <cmath>
#include <ranges>

#include "com/ScopedValue.h"
#include "model/cim/effects.h"
#include "platform/mapping/Arrays.h"
#include "platform/mapping/Symbols.h"
#include "symbology/MarkerMeasurer.h"
#include "symbology/SymbolConverter.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {
namespace {

// ICIMMarkerPlacementOnLine::RelativeTo for a template that is one mark without a gap.
constexpr int32_t kSingleMarkPosition = 3;

// A template lists marks and gaps; the CIM wants the distances between the centres of successive marks.
Ref<ICIMMarkerStrokePlacement> CreateAlongLinePlacement(ILineTemplate* pattern) {
    // With an interval of 1 and the elements mark 2, gap 1 and mark 4, gap 3, the loop gives the
    // distances 1 and 4 and leaves 5 over. The 5 goes onto the first distance, so the list becomes
    // 6, 4 and its sum is the template's whole length, 10.
    std::vector<double> distances;
    double sinceCentre = 0;
    for (const PatternElement& element : pattern->Elements()) {
        if (element.Mark != 0) {
            distances.push_back((element.Mark * 0.5 + sinceCentre) * pattern->Interval());
            sinceCentre = 0;
        }
        // An element without a mark still adds its gap here, so the next distance spans it.
        sinceCentre += element.Mark * 0.5 + element.Gap;
    }
    const double rest = sinceCentre * pattern->Interval();
    // Closes the cycle from the last mark's centre to the first one of the next repeat. A template
    // of gaps alone has no first distance to extend.
    if (!distances.empty() && rest > 0) distances.front() += rest;

    const auto list = Mirel::CreateDoubleArray(distances);
    const auto placement = Create<CIMMarkerPlacementAlongLine>();
    if (!list || !placement) return nullptr;
    placement->SetPlacementTemplate(list);
    placement->SetOffsetAlongLine(rest);
    placement->SetEndings(0);
    placement->SetControlPointPlacement(0);
    return placement;
}

Ref<ICIMMarkerStrokePlacement> CreateOnLinePlacement() {
    const auto placement = Create<CIMMarkerPlacementOnLine>();
    if (placement) placement->SetRelativeTo(kSingleMarkPosition);
    return placement;
}

Ref<ICIMMarkerPlacement> CreateTemplatePlacement(ILineSymbol* line) {
    const auto properties = Query<ILineProperties>(line);
    const auto pattern = properties ? properties->Template() : nullptr;
    if (!pattern || pattern->ElementCount() <= 0) return nullptr;

    // A second element, or a gap beside the only mark, makes a repeating pattern that needs the
    // list of distances.
    const bool single = pattern->ElementCount() == 1 && pattern->Element(0).Gap == 0;
    const auto placement = single ? CreateOnLinePlacement() : CreateAlongLinePlacement(pattern);
    if (!placement) return nullptr;
    placement->SetAngleToLine(true);
    placement->SetOffset(properties->Offset());
    return placement;
}

}  // namespace

Ref<ICIMMarker> SymbolConverter::ConvertLineMarkerLayer(ILineSymbol* line, LineMarks marks) {
    auto marker = marks == LineMarks::Decoration ? BuildDecorationMarker(line) : BuildTemplateMarker(line);
    if (marker) InitSymbolLayer(marker);
    return marker;
}

Ref<ICIMMarker> SymbolConverter::BuildTemplateMarker(ILineSymbol* line) {
    // The markers of a marker line follow the line, whatever their own angle. The source gets it back.
    const auto turned = Answers<IMarkerLineSymbol>(line) ? GetLineMarkerSymbol(line) : nullptr;
    const double angle = turned ? turned->Angle() : 0;
    if (angle != 0) turned->SetAngle(0);
    // Set up before the conversion, so that the angle comes back on each of the returns below.
    const OnExit restore([&] {
        if (angle != 0) turned->SetAngle(angle);
    });

    auto marker = ConvertMarkerForLine(line);
    const auto placement = marker ? CreateTemplatePlacement(line) : nullptr;
    if (!placement) return nullptr;
    marker->SetPlacement(placement);
    return marker;
}

Ref<ICIMMarker> SymbolConverter::BuildDecorationMarker(ILineSymbol* line) {
    const auto element = GetFirstDecorationElement(line);
    if (!element || !Answers<ISymbol>(element->MarkerSymbol())) return nullptr;

    auto marker = ConvertMarkerForLine(element->MarkerSymbol());
    const auto placement = marker ? CreateDecorationPlacement(line, element) : nullptr;
    if (!placement) return nullptr;
    marker->SetPlacement(placement);
    // Flipping is a half turn kept below 360: a rotation of 90 becomes 270, and 200 becomes 380
    // and then 20.
    if (element->FlipAll()) {
        const double flipped = marker->Rotation() + 180;
        marker->SetRotation(flipped >= 360 ? flipped - 360 : flipped);
    }
    return marker;
}

Ref<ICIMMarker> SymbolConverter::ConvertMarkerForLine(IUnknown* carrier) {
    const ScopedValue state(m_state);
    const auto source = GetLineMarkerSymbol(carrier);
    PrepareSymbolState(source);
    // The null reference keeps this symbol apart from the line's own; it only collects layers
    // until they are made into one marker.
    const auto symbol = GetOrCreateCIMSymbol(nullptr, source, SymbolKind::Point);
    if (!GetOrCreateSymbolLayers(symbol)) return nullptr;
    AddLineMarkerLayers(carrier, symbol);
    return ConvertPointSymbolToMarker(Query<ICIMPointSymbol>(symbol));
}

void SymbolConverter::AddLineMarkerLayers(IUnknown* carrier, ICIMSymbol* symbol) {
    if (Answers<IMarkerSymbol>(carrier) || Answers<IMarkerLineSymbol>(carrier)) {
        for (const auto& layer : Mirel::GetSymbolLayers(ConvertNestedSymbol(GetLineMarkerSymbol(carrier)))) {
            AddSymbolLayer(symbol, layer);
        }
    } else if (Answers<IHashLineSymbol>(carrier)) {
        AppendLayer(symbol, CreateVectorMarker(carrier));
    } else if (const auto stack = Query<IMultiLayerFillSymbol>(carrier)) {
        // A stack of fills is tested before the plain fill, so that its layers are taken one by
        // one. They are added last to first, and a nested stack is unfolded by the recursion.
        const auto layers = stack->Layers();
        for (const auto& layer : layers | std::views::reverse) AddLineMarkerLayers(layer, symbol);
    } else if (Answers<IFillSymbol>(carrier)) {
        AppendLayer(symbol, CreateVectorMarker(carrier));
    }
}

Ref<ICIMMarkerPlacement> SymbolConverter::CreateDecorationPlacement(
    ILineSymbol* line, ISimpleLineDecorationElement* element) const {
    const std::vector<double> positions = element->Positions();
    const auto list = Mirel::CreateDoubleArray(positions);
    const auto placement = Create<CIMMarkerPlacementAtRatioPositions>();
    // The test for empty positions also guards the call to front() below.
    if (positions.empty() || !list || !placement) return nullptr;

    placement->SetAngleToLine(element->Rotate());
    placement->SetOffset(GetLineOffset(line));
    placement->SetPositionArray(list);
    // The first mark is flipped by itself only when it sits at the start of the line: a first
    // position of 0 qualifies, 0.5 does not.
    placement->SetFlipFirst(std::abs(positions.front()) <= kNegligible && element->FlipFirst());

    // Half the marker's width keeps it within the ends of the line.
    const DeviceRect bounds = MarkerMeasurer(m_pictureDpi).GetMarkerBounds(element->MarkerSymbol());
    placement->SetBeginPosition((bounds.Right - bounds.Left) * 0.5);
    placement->SetEndPosition(placement->BeginPosition());
    return placement;
}

}  // namespace mapweave

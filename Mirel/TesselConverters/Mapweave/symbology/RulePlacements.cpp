#include "symbology/RulePlacements.h"

#include <algorithm>
#include <cmath>

#include "com/Limits.h"
#include "com/Persistence.h"
#include "model/older/representations.h"
#include "platform/mapping/Arrays.h"
#include "symbology/RuleValues.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {
namespace {

using AlongLine = Mirel::MarkerPlacementAlongLine;
using InsidePolygon = Mirel::MarkerPlacementInsidePolygon;

constexpr int32_t kPlacementSubIndex = 1;

void SetAngleToLine(ICIMMarkerStrokePlacement& placement, MappedAttributes& source, int32_t index) {
    placement.SetAngleToLine(source.Map(index, Mirel::MarkerStrokePlacement::AngleToLine).Flag());
}

void SetEndings(ICIMMarkerPlacementAlongLine& placement, MappedAttributes& source, bool variableSize) {
    const int32_t endings = source.Map(1, AlongLine::Endings).Integer();
    placement.SetEndings(ToEndings(endings));
    placement.SetControlPointPlacement(ToExtremity(endings, variableSize));
}

enum class SingleStep { KeepsSign, MadePositive };

HRESULT SetTemplate(ICIMMarkerPlacementAlongLine& placement, MappedAttributes& source, SingleStep single) {
    const Variant value = source.Map(0, AlongLine::PlacementTemplate).Value();
    Ref<IDoubleArray> steps;
    if (const auto step = value.AsDouble()) {
        steps =
            Mirel::CreateDoubleArray(std::array{single == SingleStep::KeepsSign ? *step : std::abs(*step)});
    } else if (value.vt == (VT_ARRAY | VT_R8)) {
        RETURN_IF_FAILED(Mirel::SAFEARRAY2DoubleArray(value.AsArray(), steps));
    }
    return placement.SetPlacementTemplate(steps);
}

HRESULT FillAlongLine(ICIMMarkerPlacementAlongLine& placement, MappedAttributes& source) {
    SetAngleToLine(placement, source, 3);
    SetEndings(placement, source, false);
    RETURN_IF_FAILED(SetTemplate(placement, source, SingleStep::KeepsSign));
    source.Map(2, AlongLine::ControlPointPlacement);
    placement.SetOffsetAlongLine(-source.Map(4, AlongLine::OffsetAlongLine).Real());
    placement.SetCustomEndingOffset(source.Map(5, AlongLine::CustomEndingOffset).Real());
    return S_OK;
}

HRESULT FillRandomSize(ICIMMarkerPlacementAlongLineRandomSize& placement, MappedAttributes& source) {
    using Kind = Mirel::MarkerPlacementAlongLineRandomSize;
    RETURN_IF_FAILED(SetTemplate(placement, source, SingleStep::MadePositive));
    SetEndings(placement, source, false);
    source.Map(2, AlongLine::ControlPointPlacement);
    placement.SetOffsetAlongLine(source.Map(6, AlongLine::OffsetAlongLine).Real());
    placement.SetCustomEndingOffset(source.Map(7, AlongLine::CustomEndingOffset).Real());
    placement.SetRandomization(source.Map(3, Kind::Randomization).Integer());
    placement.SetSeed(source.Map(5, Kind::Seed).Integer());
    return S_OK;
}

HRESULT FillVariableSize(ICIMMarkerPlacementAlongLineVariableSize& placement, MappedAttributes& source) {
    using Kind = Mirel::MarkerPlacementAlongLineVariableSize;
    RETURN_IF_FAILED(SetTemplate(placement, source, SingleStep::KeepsSign));
    SetEndings(placement, source, true);
    source.Map(2, Kind::ControlPointPlacement);
    placement.SetMinZoom(source.Map(3, Kind::MinZoom).NotNegative());
    placement.SetMaxZoom(source.Map(4, Kind::MaxZoom).NotNegative());
    placement.SetNumberOfSizes(std::max(source.Map(5, Kind::NumberOfSizes).Integer(), 2));
    placement.SetMaxRandomOffset(source.Map(7, Kind::MaxRandomOffset).Real());
    placement.SetVariationMethod(source.Map(6, Kind::VariationMethod).Integer());
    placement.SetSeed(source.Map(8, Kind::Seed).Integer());
    return S_OK;
}

HRESULT FillAtExtremities(ICIMMarkerPlacementAtExtremities& placement, MappedAttributes& source) {
    using Kind = Mirel::MarkerPlacementAtExtremities;
    SetAngleToLine(placement, source, 2);
    placement.SetExtremityPlacement(source.Map(0, Kind::ExtremityPlacement).Integer());
    placement.SetOffsetAlongLine(source.Map(1, Kind::OffsetAlongLine).Real());
    return S_OK;
}

HRESULT FillAtRatioPositions(ICIMMarkerPlacementAtRatioPositions& placement, MappedAttributes& source) {
    using Kind = Mirel::MarkerPlacementAtRatioPositions;
    SetAngleToLine(placement, source, 5);
    placement.SetBeginPosition(source.Map(1, Kind::BeginPosition).Real());
    placement.SetEndPosition(source.Map(2, Kind::EndPosition).Real());
    placement.SetFlipFirst(source.Map(4, Kind::FlipFirst).Flag());

    const int32_t count = source.Map(0, Kind::PositionArray).Integer();
    if (count > limits::kRatioPositions) return E_INVALIDARG;
    std::vector<double> positions;
    for (int32_t i = 0; i < count; ++i) positions.push_back(double(i) / std::max(count - 1, 1));
    return placement.SetPositionArray(Mirel::CreateDoubleArray(positions));
}

HRESULT FillOnLine(ICIMMarkerPlacementOnLine& placement, MappedAttributes& source) {
    using Kind = Mirel::MarkerPlacementOnLine;
    SetAngleToLine(placement, source, 2);
    placement.SetStartPointOffset(source.Map(0, Kind::StartPointOffset).Real());
    placement.SetRelativeTo(source.Map(1, Kind::RelativeTo).Integer());
    return S_OK;
}

HRESULT FillOnVertices(ICIMMarkerPlacementOnVertices& placement, MappedAttributes& source) {
    using Kind = Mirel::MarkerPlacementOnVertices;
    SetAngleToLine(placement, source, 3);
    placement.SetPlaceOnEndPoints(source.Map(0, Kind::PlaceOnEndPoints).Flag());
    placement.SetPlaceOnControlPoints(source.Map(1, Kind::PlaceOnControlPoints).Flag());
    placement.SetPlaceOnRegularVertices(source.Map(2, Kind::PlaceOnRegularVertices).Flag());
    return S_OK;
}

HRESULT FillInsidePolygon(ICIMMarkerPlacementInsidePolygon& placement, MappedAttributes& source) {
    placement.SetStepX(std::abs(source.Map(0, InsidePolygon::StepX).Real()));
    placement.SetStepY(source.Map(1, InsidePolygon::StepY).Real());
    placement.SetGridAngle(source.Map(2, InsidePolygon::GridAngle).Real());
    placement.SetShiftOddRows(source.Map(3, InsidePolygon::ShiftOddRows).Flag());
    placement.SetOffsetX(source.Map(4, InsidePolygon::OffsetX).Real());
    placement.SetOffsetY(source.Map(5, InsidePolygon::OffsetY).Real());
    placement.SetClipping(ToClipping(source.Map(6, InsidePolygon::Clipping).Integer()));
    placement.SetGridKind(CIMGridKind::Regular);
    return S_OK;
}

HRESULT FillInsidePolygonRandom(ICIMMarkerPlacementInsidePolygon& placement, MappedAttributes& source) {
    placement.SetStepX(source.Map(0, InsidePolygon::StepX).Real());
    placement.SetStepY(source.Map(1, InsidePolygon::StepY).Real());
    placement.SetClipping(ToClipping(source.Map(2, InsidePolygon::Clipping).Integer()));
    placement.SetSeed(source.Map(3, InsidePolygon::Seed).Integer());
    placement.SetGridKind(CIMGridKind::Random);
    placement.SetRandomness(kFullRandomness);
    return S_OK;
}

HRESULT FillPolygonCenter(ICIMMarkerPlacementPolygonCenter& placement, MappedAttributes& source) {
    using Kind = Mirel::MarkerPlacementPolygonCenter;
    placement.SetOffsetX(source.Map(0, Kind::OffsetX).Real());
    placement.SetOffsetY(source.Map(1, Kind::OffsetY).Real());
    placement.SetMethod(ToCenterMethod(source.Map(2, Kind::Method).Integer()));
    placement.SetClipAtBoundary(source.Map(3, Kind::ClipAtBoundary).Integer() != 0);
    return S_OK;
}

template <class Target, auto fill>
HRESULT Place(MappedAttributes& source, ICIMMarker* marker) {
    const auto placement = Create<Target>();
    if (!placement) return E_FAIL;
    RETURN_IF_FAILED(fill(*placement, source));
    source.Register(placement);
    return marker->SetPlacement(placement);
}

struct PlacementKind {
    CLSID sourceClass;
    HRESULT (*place)(MappedAttributes& source, ICIMMarker* marker);
};

constexpr PlacementKind kPlacementKinds[] = {
    {CLSID_MarkerPlacementAlongLine, Place<CIMMarkerPlacementAlongLine, FillAlongLine>},
    {CLSID_MarkerPlacementAtExtremities, Place<CIMMarkerPlacementAtExtremities, FillAtExtremities>},
    {CLSID_MarkerPlacementAtRatioPositions, Place<CIMMarkerPlacementAtRatioPositions, FillAtRatioPositions>},
    {CLSID_MarkerPlacementInsidePolygon, Place<CIMMarkerPlacementInsidePolygon, FillInsidePolygon>},
    {CLSID_MarkerPlacementOnLine, Place<CIMMarkerPlacementOnLine, FillOnLine>},
    {CLSID_MarkerPlacementOnVertices, Place<CIMMarkerPlacementOnVertices, FillOnVertices>},
    {CLSID_MarkerPlacementPolygonCenter, Place<CIMMarkerPlacementPolygonCenter, FillPolygonCenter>},
    {CLSID_MarkerPlacementAlongLineRandomSize, Place<CIMMarkerPlacementAlongLineRandomSize, FillRandomSize>},
    {CLSID_MarkerPlacementInsidePolygonRandom,
     Place<CIMMarkerPlacementInsidePolygon, FillInsidePolygonRandom>},
    {CLSID_MarkerPlacementAlongLineVariableSize,
     Place<CIMMarkerPlacementAlongLineVariableSize, FillVariableSize>},
};

}  // namespace

HRESULT ConvertMarkerPlacement(IUnknown* placement, const RuleWalk& walk, ICIMMarker* marker) {
    if (!Answers<IGraphicAttributes>(placement)) return E_UNEXPECTED;
    const auto kind = std::ranges::find(kPlacementKinds, ClassIDOf(placement), &PlacementKind::sourceClass);
    if (kind == std::end(kPlacementKinds)) return E_FAIL;
    MappedAttributes source(walk, placement, kPlacementSubIndex);
    return kind->place(source, marker);
}

}  // namespace mapweave

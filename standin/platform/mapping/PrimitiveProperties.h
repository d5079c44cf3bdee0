#pragma once

#include "model/cim/colors.h"
#include "model/cim/effects.h"
#include "model/cim/rule_effects.h"
#include "model/cim/symbols.h"

// The names by which attribute mappings and primitive overrides refer to the properties of CIM primitives.
namespace Mirel {

struct PrimitiveProperty {
    IID iid;  // of the kind of primitive
    TextView name;
};

template <class Interface>
struct PrimitiveKind {
    static constexpr IID iid = Interface::kIID;
};

struct Stroke : PrimitiveKind<ICIMStroke> {
    static constexpr PrimitiveProperty Width{iid, u"Width"};
    static constexpr PrimitiveProperty CapStyle{iid, u"CapStyle"};
    static constexpr PrimitiveProperty JoinStyle{iid, u"JoinStyle"};
};

struct SolidStroke : PrimitiveKind<ICIMSolidStroke> {
    static constexpr PrimitiveProperty Color{iid, u"Color"};
};

struct SolidFill : PrimitiveKind<ICIMSolidFill> {
    static constexpr PrimitiveProperty Color{iid, u"Color"};
};

struct HatchFill : PrimitiveKind<ICIMHatchFill> {
    static constexpr PrimitiveProperty Rotation{iid, u"Rotation"};
    static constexpr PrimitiveProperty Separation{iid, u"Separation"};
    static constexpr PrimitiveProperty OffsetX{iid, u"OffsetX"};
};

struct GradientFill : PrimitiveKind<ICIMGradientFill> {
    static constexpr PrimitiveProperty GradientMethod{iid, u"GradientMethod"};
    static constexpr PrimitiveProperty Interval{iid, u"Interval"};
    static constexpr PrimitiveProperty GradientSize{iid, u"GradientSize"};
    static constexpr PrimitiveProperty Angle{iid, u"Angle"};
    static constexpr PrimitiveProperty Algorithm{iid, u"Algorithm"};
};

struct ContinuousColorRamp : PrimitiveKind<ICIMContinuousColorRamp> {
    static constexpr PrimitiveProperty FromColor{iid, u"FromColor"};
    static constexpr PrimitiveProperty ToColor{iid, u"ToColor"};
};

struct Marker : PrimitiveKind<ICIMMarker> {
    static constexpr PrimitiveProperty OffsetX{iid, u"OffsetX"};
    static constexpr PrimitiveProperty OffsetY{iid, u"OffsetY"};
    static constexpr PrimitiveProperty Size{iid, u"Size"};
    static constexpr PrimitiveProperty Rotation{iid, u"Rotation"};
    static constexpr PrimitiveProperty RotateClockwise{iid, u"RotateClockwise"};
};

struct VectorMarker : PrimitiveKind<ICIMVectorMarker> {
    static constexpr PrimitiveProperty MarkerGraphics{iid, u"MarkerGraphics"};
};

struct GeometricEffectAddControlPoints : PrimitiveKind<ICIMGeometricEffectAddControlPoints> {
    static constexpr PrimitiveProperty AngleTolerance{iid, u"AngleTolerance"};
};

struct GeometricEffectArrow : PrimitiveKind<ICIMGeometricEffectArrow> {
    static constexpr PrimitiveProperty Type{iid, u"Type"};
    static constexpr PrimitiveProperty Width{iid, u"Width"};
};

struct GeometricEffectBuffer : PrimitiveKind<ICIMGeometricEffectBuffer> {
    static constexpr PrimitiveProperty Size{iid, u"Size"};
};

struct GeometricEffectCut : PrimitiveKind<ICIMGeometricEffectCut> {
    static constexpr PrimitiveProperty BeginCut{iid, u"BeginCut"};
    static constexpr PrimitiveProperty EndCut{iid, u"EndCut"};
    static constexpr PrimitiveProperty Invert{iid, u"Invert"};
};

struct GeometricEffectDashes : PrimitiveKind<ICIMGeometricEffectDashes> {
    static constexpr PrimitiveProperty DashTemplate{iid, u"DashTemplate"};
    static constexpr PrimitiveProperty LineDashEnding{iid, u"LineDashEnding"};
    static constexpr PrimitiveProperty CustomEndingOffset{iid, u"CustomEndingOffset"};
    static constexpr PrimitiveProperty OffsetAlongLine{iid, u"OffsetAlongLine"};
};

struct GeometricEffectDonut : PrimitiveKind<ICIMGeometricEffectDonut> {
    static constexpr PrimitiveProperty Width{iid, u"Width"};
    static constexpr PrimitiveProperty Option{iid, u"Option"};
    static constexpr PrimitiveProperty Method{iid, u"Method"};
};

struct GeometricEffectEnclosingPolygon : PrimitiveKind<ICIMGeometricEffectEnclosingPolygon> {
    static constexpr PrimitiveProperty Method{iid, u"Method"};
};

struct GeometricEffectExtension : PrimitiveKind<ICIMGeometricEffectExtension> {
    static constexpr PrimitiveProperty Origin{iid, u"Origin"};
    static constexpr PrimitiveProperty Deflection{iid, u"Deflection"};
    static constexpr PrimitiveProperty Length{iid, u"Length"};
};

struct GeometricEffectJog : PrimitiveKind<ICIMGeometricEffectJog> {
    static constexpr PrimitiveProperty Angle{iid, u"Angle"};
    static constexpr PrimitiveProperty Length{iid, u"Length"};
    static constexpr PrimitiveProperty Position{iid, u"Position"};
};

struct GeometricEffectMove : PrimitiveKind<ICIMGeometricEffectMove> {
    static constexpr PrimitiveProperty XOffset{iid, u"XOffset"};
    static constexpr PrimitiveProperty YOffset{iid, u"YOffset"};
};

struct GeometricEffectOffset : PrimitiveKind<ICIMGeometricEffectOffset> {
    static constexpr PrimitiveProperty Offset{iid, u"Offset"};
    static constexpr PrimitiveProperty Method{iid, u"Method"};
    static constexpr PrimitiveProperty Option{iid, u"Option"};
};

struct GeometricEffectOffsetTangent : PrimitiveKind<ICIMGeometricEffectOffsetTangent> {
    static constexpr PrimitiveProperty Method{iid, u"Method"};
    static constexpr PrimitiveProperty Offset{iid, u"Offset"};
};

struct GeometricEffectRadial : PrimitiveKind<ICIMGeometricEffectRadial> {
    static constexpr PrimitiveProperty Angle{iid, u"Angle"};
    static constexpr PrimitiveProperty Length{iid, u"Length"};
};

struct GeometricEffectRegularPolygon : PrimitiveKind<ICIMGeometricEffectRegularPolygon> {
    static constexpr PrimitiveProperty Angle{iid, u"Angle"};
    static constexpr PrimitiveProperty Edges{iid, u"Edges"};
    static constexpr PrimitiveProperty Radius{iid, u"Radius"};
};

struct GeometricEffectReverse : PrimitiveKind<ICIMGeometricEffectReverse> {
    static constexpr PrimitiveProperty Reverse{iid, u"Reverse"};
};

struct GeometricEffectRotate : PrimitiveKind<ICIMGeometricEffectRotate> {
    static constexpr PrimitiveProperty Angle{iid, u"Angle"};
};

struct GeometricEffectScale : PrimitiveKind<ICIMGeometricEffectScale> {
    static constexpr PrimitiveProperty XScaleFactor{iid, u"XScaleFactor"};
    static constexpr PrimitiveProperty YScaleFactor{iid, u"YScaleFactor"};
};

struct GeometricEffectSuppress : PrimitiveKind<ICIMGeometricEffectSuppress> {
    static constexpr PrimitiveProperty Suppress{iid, u"Suppress"};
    static constexpr PrimitiveProperty Invert{iid, u"Invert"};
};

struct GeometricEffectTaperedPolygon : PrimitiveKind<ICIMGeometricEffectTaperedPolygon> {
    static constexpr PrimitiveProperty FromWidth{iid, u"FromWidth"};
    static constexpr PrimitiveProperty ToWidth{iid, u"ToWidth"};
    static constexpr PrimitiveProperty Length{iid, u"Length"};
};

struct GeometricEffectWave : PrimitiveKind<ICIMGeometricEffectWave> {
    static constexpr PrimitiveProperty Period{iid, u"Period"};
    static constexpr PrimitiveProperty Amplitude{iid, u"Amplitude"};
    static constexpr PrimitiveProperty Waveform{iid, u"Waveform"};
    static constexpr PrimitiveProperty Seed{iid, u"Seed"};
};

struct MarkerStrokePlacement : PrimitiveKind<ICIMMarkerStrokePlacement> {
    static constexpr PrimitiveProperty AngleToLine{iid, u"AngleToLine"};
};

struct MarkerPlacementAlongLine : PrimitiveKind<ICIMMarkerPlacementAlongLine> {
    static constexpr PrimitiveProperty PlacementTemplate{iid, u"PlacementTemplate"};
    static constexpr PrimitiveProperty Endings{iid, u"Endings"};
    static constexpr PrimitiveProperty ControlPointPlacement{iid, u"ControlPointPlacement"};
    static constexpr PrimitiveProperty OffsetAlongLine{iid, u"OffsetAlongLine"};
    static constexpr PrimitiveProperty CustomEndingOffset{iid, u"CustomEndingOffset"};
};

struct MarkerPlacementAlongLineRandomSize : PrimitiveKind<ICIMMarkerPlacementAlongLineRandomSize> {
    static constexpr PrimitiveProperty Randomization{iid, u"Randomization"};
    static constexpr PrimitiveProperty Seed{iid, u"Seed"};
};

struct MarkerPlacementAlongLineVariableSize : PrimitiveKind<ICIMMarkerPlacementAlongLineVariableSize> {
    static constexpr PrimitiveProperty ControlPointPlacement{iid, u"ControlPointPlacement"};
    static constexpr PrimitiveProperty MinZoom{iid, u"MinZoom"};
    static constexpr PrimitiveProperty MaxZoom{iid, u"MaxZoom"};
    static constexpr PrimitiveProperty NumberOfSizes{iid, u"NumberOfSizes"};
    static constexpr PrimitiveProperty VariationMethod{iid, u"VariationMethod"};
    static constexpr PrimitiveProperty MaxRandomOffset{iid, u"MaxRandomOffset"};
    static constexpr PrimitiveProperty Seed{iid, u"Seed"};
};

struct MarkerPlacementAtExtremities : PrimitiveKind<ICIMMarkerPlacementAtExtremities> {
    static constexpr PrimitiveProperty ExtremityPlacement{iid, u"ExtremityPlacement"};
    static constexpr PrimitiveProperty OffsetAlongLine{iid, u"OffsetAlongLine"};
};

struct MarkerPlacementAtRatioPositions : PrimitiveKind<ICIMMarkerPlacementAtRatioPositions> {
    static constexpr PrimitiveProperty PositionArray{iid, u"PositionArray"};
    static constexpr PrimitiveProperty BeginPosition{iid, u"BeginPosition"};
    static constexpr PrimitiveProperty EndPosition{iid, u"EndPosition"};
    static constexpr PrimitiveProperty FlipFirst{iid, u"FlipFirst"};
};

struct MarkerPlacementInsidePolygon : PrimitiveKind<ICIMMarkerPlacementInsidePolygon> {
    static constexpr PrimitiveProperty StepX{iid, u"StepX"};
    static constexpr PrimitiveProperty StepY{iid, u"StepY"};
    static constexpr PrimitiveProperty GridAngle{iid, u"GridAngle"};
    static constexpr PrimitiveProperty ShiftOddRows{iid, u"ShiftOddRows"};
    static constexpr PrimitiveProperty OffsetX{iid, u"OffsetX"};
    static constexpr PrimitiveProperty OffsetY{iid, u"OffsetY"};
    static constexpr PrimitiveProperty Clipping{iid, u"Clipping"};
    static constexpr PrimitiveProperty Seed{iid, u"Seed"};
};

struct MarkerPlacementOnLine : PrimitiveKind<ICIMMarkerPlacementOnLine> {
    static constexpr PrimitiveProperty StartPointOffset{iid, u"StartPointOffset"};
    static constexpr PrimitiveProperty RelativeTo{iid, u"RelativeTo"};
};

struct MarkerPlacementOnVertices : PrimitiveKind<ICIMMarkerPlacementOnVertices> {
    static constexpr PrimitiveProperty PlaceOnEndPoints{iid, u"PlaceOnEndPoints"};
    static constexpr PrimitiveProperty PlaceOnControlPoints{iid, u"PlaceOnControlPoints"};
    static constexpr PrimitiveProperty PlaceOnRegularVertices{iid, u"PlaceOnRegularVertices"};
};

struct MarkerPlacementPolygonCenter : PrimitiveKind<ICIMMarkerPlacementPolygonCenter> {
    static constexpr PrimitiveProperty OffsetX{iid, u"OffsetX"};
    static constexpr PrimitiveProperty OffsetY{iid, u"OffsetY"};
    static constexpr PrimitiveProperty Method{iid, u"Method"};
    static constexpr PrimitiveProperty ClipAtBoundary{iid, u"ClipAtBoundary"};
};

}  // namespace Mirel

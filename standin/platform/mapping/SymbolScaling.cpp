/*
 * Resizes a CIM symbol in place by multiplying its lengths by one factor. The work starts at
 * ScaleSymbol, which handles the effects of the whole symbol, then each layer, then the halo. A
 * layer hands its effects, marker and marker placement to the helpers, and a hatch leads back to
 * ScaleSymbol for its line. Nothing records the factor, so a second call multiplies again.
 */
#include "model/cim/effects.h"
#include "model/cim/markers3d.h"
#include "model/core/basics.h"
#include "model/older/geometry.h"
#include "platform/mapping/Symbols.h"

namespace Mirel {
namespace {

void ScaleList(IDoubleArray* lengths, double factor) {
    // A missing list is left alone; the test stands in the loop's condition.
    for (int32_t i = 0; lengths && i < lengths->Count(); ++i) lengths->SetItem(i, lengths->Item(i) * factor);
}

void ScaleEffects(ICIMGeometricEffectArray* effects, double factor) {
    if (!effects) return;
    for (const auto& effect : effects->Items()) {
        if (const auto dashes = Query<ICIMGeometricEffectDashes>(effect)) {
            // Template and offset grow together, so the pattern keeps its phase: dashes {5, 3}
            // with offset 4 become {10, 6} with offset 8 at factor 2.
            ScaleList(dashes->DashTemplate(), factor);
            dashes->SetOffsetAlongLine(dashes->OffsetAlongLine() * factor);
        } else if (const auto offset = Query<ICIMGeometricEffectOffset>(effect)) {
            offset->SetOffset(offset->Offset() * factor);
        } else if (const auto move = Query<ICIMGeometricEffectMove>(effect)) {
            move->SetXOffset(move->XOffset() * factor);
            move->SetYOffset(move->YOffset() * factor);
        } else if (const auto buffer = Query<ICIMGeometricEffectBuffer>(effect)) {
            buffer->SetSize(buffer->Size() * factor);
        } else if (const auto donut = Query<ICIMGeometricEffectDonut>(effect)) {
            donut->SetWidth(donut->Width() * factor);
        }
    }
}

void ScalePlacement(ICIMMarkerPlacement* placement, double factor) {
    // This test stands apart from the chain below, so a placement that answers both this interface
    // and one of those has both sets of lengths scaled.
    if (const auto onStroke = Query<ICIMMarkerStrokePlacement>(placement)) {
        onStroke->SetOffset(onStroke->Offset() * factor);
    }
    if (const auto along = Query<ICIMMarkerPlacementAlongLine>(placement)) {
        ScaleList(along->PlacementTemplate(), factor);
        along->SetOffsetAlongLine(along->OffsetAlongLine() * factor);
    } else if (const auto ratios = Query<ICIMMarkerPlacementAtRatioPositions>(placement)) {
        ratios->SetBeginPosition(ratios->BeginPosition() * factor);
        ratios->SetEndPosition(ratios->EndPosition() * factor);
    } else if (const auto grid = Query<ICIMMarkerPlacementInsidePolygon>(placement)) {
        // Steps and offsets change alike, which keeps the grid's shape and its shift in
        // proportion.
        grid->SetStepX(grid->StepX() * factor);
        grid->SetStepY(grid->StepY() * factor);
        grid->SetOffsetX(grid->OffsetX() * factor);
        grid->SetOffsetY(grid->OffsetY() * factor);
    }
}

void ScaleMarker(ICIMMarker* marker, double factor) {
    marker->SetSize(marker->Size() * factor);
    marker->SetOffsetX(marker->OffsetX() * factor);
    marker->SetOffsetY(marker->OffsetY() * factor);
    marker->SetOffsetZ(marker->OffsetZ() * factor);
    // Only an absolute anchor is a length. A relative one is a fraction of the marker's size and
    // follows SetSize by itself; scaling it too would move the marker off its anchor.
    if (const auto anchor = marker->AnchorPoint();
        anchor && marker->AnchorPointUnits() == CIMAnchorUnits::Absolute) {
        anchor->PutCoords(anchor->X() * factor, anchor->Y() * factor);
        if (anchor->Z() != 0) anchor->SetZ(anchor->Z() * factor);
    }
    if (const auto character = Query<ICIMCharacterMarker>(marker))
        character->SetDepth(character->Depth() * factor);
    if (const auto solid = Query<ICIMObjectMarker3D>(marker)) {
        solid->SetWidth(solid->Width() * factor);
        solid->SetDepth(solid->Depth() * factor);
    }
    ScalePlacement(marker->Placement(), factor);
}

void ScaleLayer(ICIMSymbolLayer* layer, double factor) {
    // Effects come first because any layer can carry them; for a layer of none of the kinds below,
    // such as a solid fill, they are all that is scaled.
    ScaleEffects(layer->Effects(), factor);
    if (const auto marker = Query<ICIMMarker>(layer)) {
        ScaleMarker(marker, factor);
    } else if (const auto stroke = Query<ICIMStroke>(layer)) {
        stroke->SetWidth(stroke->Width() * factor);
    } else if (const auto hatch = Query<ICIMHatchFill>(layer)) {
        hatch->SetSeparation(hatch->Separation() * factor);
        hatch->SetOffsetX(hatch->OffsetX() * factor);
        hatch->SetOffsetY(hatch->OffsetY() * factor);
        // The hatch's line is a whole symbol with effects and layers of its own, so its width
        // keeps its proportion to the separation.
        ScaleSymbol(hatch->LineSymbol(), factor);
    } else if (const auto picture = Query<ICIMPictureFill>(layer)) {
        picture->SetHeight(picture->Height() * factor);
        picture->SetOffsetX(picture->OffsetX() * factor);
        picture->SetOffsetY(picture->OffsetY() * factor);
    }
}

}  // namespace

void ScaleSymbol(ICIMSymbol* symbol, double factor) {
    if (const auto layered = Query<ICIMMultiLayerSymbol>(symbol)) ScaleEffects(layered->Effects(), factor);
    for (const auto& layer : GetSymbolLayers(symbol)) ScaleLayer(layer, factor);
    if (const auto point = Query<ICIMPointSymbol>(symbol); point && point->HaloSymbol()) {
        point->SetHaloSize(point->HaloSize() * factor);
    }
}

}  // namespace Mirel

#include "platform/mapping/Markers3D.h"

#include "model/cim/colors.h"
#include "model/cim/effects.h"
#include "model/core/basics.h"
#include "model/older/geometry.h"

namespace Mirel {
namespace {

void CopyMarkerProperties(ICIMMarker* from, ICIMMarker* to) {
    to->SetEffects(from->Effects());
    to->SetName(from->Name());
    to->SetEnable(from->Enable());
    to->SetPrimitiveName(from->PrimitiveName());
    to->SetLocked(from->Locked());
    to->SetAnchorPoint(from->AnchorPoint());
    to->SetAnchorPointUnits(from->AnchorPointUnits());
    to->SetAngleX(from->AngleX());
    to->SetAngleY(from->AngleY());
    to->SetMode3D(from->Mode3D());
    to->SetOffsetX(from->OffsetX());
    to->SetOffsetY(from->OffsetY());
    to->SetOffsetZ(from->OffsetZ());
    to->SetRotateClockwise(from->RotateClockwise());
    to->SetRotation(from->Rotation());
    to->SetSize(from->Size());
    to->SetPlacement(from->Placement());
}

}  // namespace

Ref<ICIMObjectMarker3D> Marker3D2ObjectMarker3D(ICIM3DMarker* marker) {
    const auto result = Create<CIMObjectMarker3D>();
    if (!result) return nullptr;
    CopyMarkerProperties(marker, result);
    result->SetWidth(marker->Width());
    result->SetDepth(marker->Depth());
    result->SetColor(marker->Color());
    result->SetOption(marker->Option());
    if (const String preview = marker->PreviewURL(); !preview.empty()) result->SetPreviewURL(preview);
    result->SetMeshes(marker->Meshes());
    result->SetVertexStreamURLs(marker->VertexStreamURLs());
    result->SetTextureURLs(marker->TextureURLs());
    return result;
}

}  // namespace Mirel

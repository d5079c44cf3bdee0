#pragma once

#include <vector>

#include "com/Unknown.h"

struct ICIMDefinition;
struct IConverterAdmin;
struct IMap;

namespace Mirel {

// What keeps a layer from drawing each of its symbol levels in one pass.
enum class DrawingReason : int32_t {
    FillEffect = 1,
    TransparentColor = 2,
    PictureMarker = 3,
    CharacterMarker = 4,
    NonSimpleFill = 5,
    MarkerHalo = 6,
    TextSymbol = 7,
    TransparentGraphic = 8,
    BackdropEffect = 9,
    Callout = 10,
    SymbolParameters = 11,
    FieldTransparency = 12,
    FeatureMasking = 14,
};

struct sReasonDef {
    DrawingReason reason;
    Ref<IUnknown> part;   // of the CIM renderer
    Ref<IUnknown> layer;  // the source layer and its map, where the manager knows them
    Ref<IMap> map;
};

// Adds a reason for each part of the layer's renderer that is in the way; true when there is none.
bool CanUseOptimizedSymbolLayerDrawing(ICIMDefinition* layer, IConverterAdmin* manager,
                                       std::vector<sReasonDef>& reasons);

}  // namespace Mirel

#pragma once

#include "com/Creation.h"
#include "model/cim/effects.h"
#include "model/cim/symbols.h"
#include "model/core/basics.h"
#include "model/older/symbols.h"

// What the symbol builders share that needs no converter. Null is allowed for every object.
namespace mapweave {

inline constexpr double kFullRandomness = 100;  // percent
inline constexpr double kRadiansPerDegree = 0.017453292519943295;

// Below this, a length or an angle counts as none.
inline constexpr double kNegligible = 1e-7;

// ICIMMarker::Mode3D
inline constexpr int32_t kPlainMarkerMode = 0;
inline constexpr int32_t kRealWorldMarkerMode = 2;

// For enumerations that both models number alike from 0 to `last`; any other value becomes 0.
constexpr int32_t KeptUpTo(int32_t last, int32_t value) {
    return value >= 0 && value <= last ? value : 0;
}

// The older model.

// The marker styles that are drawn with lines.
constexpr bool IsCross(SimpleMarkerStyle style) {
    return style == SimpleMarkerStyle::Cross || style == SimpleMarkerStyle::DiagonalCross;
}

int32_t GetSymbolMapLevel(IUnknown* symbol);  // -1 when it has none
bool IsDrawnColor(IColor* color);
bool SymbolIsVisible(IUnknown* symbol);
Ref<IMask> FindHaloMask(IUnknown* symbol);

Ref<IColor> CreateNullColor();
Ref<IFillSymbol> CreateSolidFillSymbol(IColor* color);  // without an outline

// The layers of a multi-layer marker, line or fill; missing ones are null.
std::vector<Ref<IUnknown>> LayersOf(IUnknown* symbol);

// VARIANT_TRUE unless the symbol says otherwise.
VARIANT_BOOL VisibilityOfLayer(IUnknown* symbol, int32_t index);

double GetLineOffset(IUnknown* line);

// Only the first element of a line's decoration is ever converted.
Ref<ISimpleLineDecorationElement> GetFirstDecorationElement(IUnknown* line);

// A marker itself, the marker of a marker line, or the marker of another line's decoration.
Ref<IMarkerSymbol> GetLineMarkerSymbol(IUnknown* symbol);

// Rounds to whole pixels at 96 to the inch; widths below a pixel and a half stay.
double SnapWidthToPixels(double width);

WKSPoint Turned(WKSPoint point, double degrees);

// The CIM. Each gives null when an object cannot be created.

Ref<ICIMSymbolReference> CreateSymbolReference();
Ref<ICIMSymbolLayerArray> GetOrCreateSymbolLayers(IUnknown* symbol);
Ref<ICIMGeometricEffectArray> GetOrCreateSymbolLayerEffects(ICIMSymbolLayer* layer);
Ref<ICIMMarkerGraphicArray> GetOrCreateMarkerGraphics(ICIMVectorMarker* marker);

// E_FAIL when there is nothing to add, or nowhere to add it.
HRESULT AddSymbolLayer(IUnknown* symbol, ICIMSymbolLayer* layer);
HRESULT AppendEffect(ICIMSymbolLayer* layer, ICIMGeometricEffect* effect);
HRESULT AddMarkerGraphic(ICIMVectorMarker* marker, ICIMMarkerGraphic* graphic);

template <class SymbolClass>
Ref<typename SymbolClass::Interface> CreateCIMSymbolWithLayer(ICIMSymbolLayer* layer) {
    const auto symbol = Create<SymbolClass>();
    return SUCCEEDED(AddSymbolLayer(symbol, layer)) ? symbol : nullptr;
}

// For what is placed at random. It is the same for all that is converted within one second.
int32_t SeedOfTheMoment();

// A graphic that draws the symbol at (0, 0).
Ref<ICIMMarkerGraphic> CreateGraphicAtOrigin(ICIMSymbol* symbol);

// The only marker of a plain symbol; else a vector marker that draws the whole symbol.
Ref<ICIMMarker> ConvertPointSymbolToMarker(ICIMPointSymbol* symbol);

}  // namespace mapweave

#pragma once

#include "model/cim/symbols.h"

struct ICIMGeometricEffect;
enum class SimpleLineStyle : int32_t;

// CIM symbols. Null is allowed for every object, and each maker gives null when an object cannot be created.
namespace Mirel {

struct MarkerGraphic {
    static constexpr CLSID iid = CLSID_CIMMarkerGraphic;
    static constexpr TextView TextString = u"TextString";
};

Ref<ICIMSymbolReference> WrapSymbol(ICIMSymbol* symbol);
Ref<ICIMSymbol> UnwrapSymbol(ICIMSymbolReference* reference);

// Topmost first, without the missing ones.
std::vector<Ref<ICIMSymbolLayer>> GetSymbolLayers(ICIMSymbol* symbol);

Ref<ICIMSolidFill> CreateSolidFillSymbolLayer(ICIMColor* color);
Ref<ICIMSolidStroke> CreateSolidStrokeSymbolLayer(ICIMColor* color, double width);

// Each has one solid layer.
Ref<ICIMPolygonSymbol> CreateSimpleCIMPaintSymbol(ICIMColor* color);
Ref<ICIMLineSymbol> CreateSimpleLineSymbol(ICIMColor* color, double width);
Ref<ICIMPointSymbol> PointFromMarkerSymbol(ICIMSymbolLayer* marker);

// The stroke lies on top of the fill.
Ref<ICIMPolygonSymbol> CreateMultiLayerPolygonSymbol(ICIMSymbolLayer* fill, ICIMSymbolLayer* stroke);
Ref<ICIMPolygonSymbol> CreateGenericPolygonSymbol(ICIMColor* fill, ICIMColor* outline, double width);

// Black, in a plain font.
Ref<ICIMTextSymbol> CreateDefaultTextSymbol(double size);

// For every stroke of the symbol.
void ApplySymbolCapStyle(ICIMSymbol* symbol, CIMCapStyle style);
void ApplySymbolJoinStyle(ICIMSymbol* symbol, CIMJoinStyle style);

// A disc; it has an outline when that has a colour and a positive width.
Ref<ICIMVectorMarker> CreateSimpleMarker(ICIMColor* fillColor, double size, ICIMColor* outlineColor = nullptr,
                                         double outlineWidth = -1);

// Null for the styles that have no dashes.
Ref<ICIMGeometricEffect> CreateGeometricEffectFromSimpleLineStyle(SimpleLineStyle style, double width);

// The height of a text; else the largest marker size or stroke width among the layers.
double GetSymbolSize(ICIMSymbol* symbol);

// Multiplies the lengths of a point, line or polygon symbol: sizes, widths, offsets and spacings.
void ScaleSymbol(ICIMSymbol* symbol, double factor);

void UseRealWorldSymbolSizes(ICIMSymbolReference* reference, bool realWorld);

}  // namespace Mirel

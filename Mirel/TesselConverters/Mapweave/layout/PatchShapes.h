#pragma once

struct ILegendFormat;
struct ILegendItem;
struct IUnknown;

namespace mapweave {

// The older model keeps the patches of a layer in the legend, the CIM in the renderer. This gives each class
// of the converted layer's renderer the shape of its own patch, else the item's, else the legend's default.
// `format` and `convertedLayer` may be null.
void UpdatePatchShapes(ILegendItem* item, ILegendFormat* format, IUnknown* convertedLayer);

}  // namespace mapweave

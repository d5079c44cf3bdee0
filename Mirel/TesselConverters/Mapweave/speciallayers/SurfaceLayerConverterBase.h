#pragma once

#include <functional>
#include <vector>

#include "layers/LayerConverterBase.h"

struct ICIMTinRenderer;
struct ISymbol;
struct ICIMTinRendererList;
struct ISurfaceRenderer;

namespace mapweave {

// Each knows its own renderer classes.
enum SurfaceKind : uint8_t { kTinSurface = 1, kTerrainSurface = 2, kLasSurface = 4 };

// What the converters of TIN, terrain, LAS dataset and statistical surface layers share.
class CSurfaceLayerConverterBase : public CLayerConverterBase {
public:
    // By a symbol converter of its own, which gets no contexts and outlives Reset; what it reports is about
    // the layer being converted. Null when nothing comes of it.
    Ref<ICIMSymbolReference> ConvertSymbol(IUnknown* symbol);

    // The same for the symbol of a class at its place; the class is added to `bare` when a symbol was given
    // and nothing that draws came of it. A class without a symbol to begin with loses nothing.
    Ref<ICIMSymbolReference> ConvertClassSymbol(ISymbol* symbol, int32_t place, TextView label,
                                                std::vector<ClassWithoutSymbol>& bare);

protected:
    using RendererConversion = std::function<Ref<ICIMTinRenderer>(ISurfaceRenderer*)>;

    // What `convert` makes of the visible renderers, the last one first; null when that is nothing. A visible
    // renderer that gives nothing is reported on the layer.
    Ref<ICIMTinRendererList> CollectRenderers(IUnknown* layer,
                                              std::span<const Ref<ISurfaceRenderer>> renderers,
                                              const RendererConversion& convert);

    // Null for a class that this kind of surface does not know.
    Ref<ICIMTinRenderer> ConvertSurfaceRenderer(ISurfaceRenderer* renderer, SurfaceKind surface);

private:
    Ref<IObjectConverter> m_symbolConverter;
};

}  // namespace mapweave

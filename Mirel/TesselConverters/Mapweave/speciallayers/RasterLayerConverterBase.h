#pragma once

#include "layers/LayerConverterBase.h"

struct IAuxiliaryRasterSettings;
struct ICIMAuxiliaryRasterSettings;
struct ICIMRasterClassBreakList;
struct ICIMRasterColorizer;
struct ICIMRasterUniqueValueClass;
struct IColor;
struct IRasterClassifyRenderer;
struct IRasterRenderer;
struct IRasterValueClass;
struct IRendererColorRamp;

namespace mapweave {

// Turns raster renderers into colorizers. The base is virtual, as that of CFeatureLayerConverterBase is.
class CRasterLayerConverterBase : public virtual CLayerConverterBase {
public:
    // `layer` is the raster or raster catalog layer that has the renderer. S_OK without a colorizer for a
    // renderer of an unknown class.
    HRESULT ConvertRasterRenderer(IUnknown* layer, IRasterRenderer* renderer,
                                  Ref<ICIMRasterColorizer>& colorizer);

protected:
    // The conversion code with which a renderer's or a layer's one symbol goes to a converter of its own.
    static constexpr int32_t kSingleSymbolCode = 3;

    // By a main converter that has nothing to do with this run, so that no context reaches the symbol. What
    // that converter says of the symbol stays with it, so a symbol of which nothing comes is reported here,
    // as one that `layer` uses.
    HRESULT ConvertSymbolAlone(IMapweaveImpl* converter, IUnknown* symbol, int32_t code, IUnknown* layer,
                               Ref<ICIMSymbolReference>& reference);

private:
    struct Colorizing {
        IUnknown* layer;
        IRasterRenderer* renderer;
        ICIMRasterColorizer* colorizer;
    };
    using FamilyStep = HRESULT (CRasterLayerConverterBase::*)(const Colorizing&);

    // Null for a renderer of an unknown class.
    static Ref<ICIMRasterColorizer> CreateColorizerForRenderer(IRasterRenderer* renderer, FamilyStep& step);

    void ConvertCommonColorizerProperties(IRasterRenderer* renderer, ICIMRasterColorizer* colorizer);
    void ApplyGlobeResampling(IUnknown* layer, ICIMRasterColorizer* colorizer) const;

    static Ref<IColor> GetSymbolColor(IUnknown* symbol);
    static String GetFirstLegendGroupHeading(IUnknown* renderer);

    // The family steps answer E_FAIL when the renderer lacks the interface of its class.

    // ClassColorizers.cpp

    HRESULT ConvertClassifyRenderer(const Colorizing& pair);
    HRESULT ConvertUniqueValueRenderer(const Colorizing& pair);
    HRESULT ConvertColormapRenderer(const Colorizing& pair);
    HRESULT ConvertColorRampRenderer(const Colorizing& pair);

    // A colour that stands for none becomes a transparent one, so that its cells are still accounted for.
    Ref<ICIMColor> ConvertClassColor(IColor* color);
    Ref<ICIMColorRamp> ConvertOrFindRamp(IRendererColorRamp* source);
    Ref<ICIMRasterClassBreakList> ConvertClassBreaks(IRasterClassifyRenderer* renderer);
    Ref<ICIMRasterUniqueValueClass> ConvertValueClass(IRasterValueClass* source);

    // EnhancedColorizers.cpp

    HRESULT ConvertStretchRenderer(const Colorizing& pair);
    HRESULT ConvertRGBRenderer(const Colorizing& pair);
    Ref<ICIMAuxiliaryRasterSettings> ConvertAuxiliaryRasters(IAuxiliaryRasterSettings* source,
                                                             IUnknown* layer);

    // VectorFieldColorizers.cpp

    HRESULT ConvertVectorFieldRenderer(const Colorizing& pair);
};

}  // namespace mapweave

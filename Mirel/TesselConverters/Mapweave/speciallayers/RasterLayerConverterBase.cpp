/*
 * Turns a raster renderer into a CIM colorizer for the layer converters that derive from this
 * class. ConvertRasterRenderer finds the colorizer class and the matching family step in one
 * table, fills in what all renderers share, lets a globe override the resampling and then runs the
 * step. The colorizer is handed out only after all of that has succeeded, so a caller sees either
 * a finished one or null. The remaining methods help with symbols, colours and legend headings.
 */
#include "speciallayers/RasterLayerConverterBase.h"

#include "com/Creation.h"
#include "com/Persistence.h"
#include "model/cim/colorizers.h"
#include "model/cim/colors.h"
#include "model/older/colors.h"
#include "model/older/maps.h"
#include "model/older/raster_catalogs.h"
#include "model/older/raster_renderers.h"
#include "model/older/rasters.h"
#include "model/older/scenes.h"
#include "platform/mapping/Symbols.h"
#include "speciallayers/LegendEntries.h"

namespace mapweave {
namespace {

// What a globe's layer extension calls bilinear resampling.
constexpr int32_t kGlobeBilinear = 1;

}  // namespace

HRESULT CRasterLayerConverterBase::ConvertRasterRenderer(IUnknown* layer, IRasterRenderer* renderer,
                                                         Ref<ICIMRasterColorizer>& colorizer) {
    // Cleared before any check, so that callers can go by the colorizer alone, whatever the
    // HRESULT says.
    colorizer = nullptr;
    if (!renderer) return E_POINTER;
    if (!Answers<IRasterLayer>(layer) && !Answers<IRasterCatalogDisplay>(layer) &&
        !Answers<IRasterCatalogLayer>(layer)) {
        return E_FAIL;
    }
    // The caller reports a renderer that gives no colorizer, when nothing else stands in for it.
    FamilyStep step = nullptr;
    // A colorizer that is not null guarantees that the step is set, because both come from the
    // same table row. The step must not be called without that test.
    const auto created = CreateColorizerForRenderer(renderer, step);
    if (!created) return S_OK;

    ConvertCommonColorizerProperties(renderer, created);
    // Has to follow the common properties, which set the resampling from the renderer and would
    // otherwise overwrite the globe's choice.
    ApplyGlobeResampling(layer, created);
    // On failure the half-filled colorizer is dropped: the output is still null, as it is assigned
    // only at the end.
    if (const HRESULT converted = (this->*step)({layer, renderer, created}); FAILED(converted))
        return converted;

    const auto illumination = Query<IRasterDynamicIllumination>(renderer);
    // The colorizer is still delivered; the result only notes the dynamic illumination. A renderer
    // whose step failed does not get this far.
    if (illumination && illumination->DynamicIllumination()) {
        AddPrepareResult(ResultCode::DynamicHillshade, nullptr, layer);
    }
    colorizer = created;
    return S_OK;
}

Ref<ICIMRasterColorizer> CRasterLayerConverterBase::CreateColorizerForRenderer(IRasterRenderer* renderer,
                                                                               FamilyStep& step) {
    using Self = CRasterLayerConverterBase;
    // Each row ties a renderer class to its colorizer class and to the step that fills it.
    // Supporting another renderer takes a row here and a step that accepts a Colorizing.
    static constexpr struct {
        CLSID renderer;
        CLSID colorizer;
        FamilyStep step;
    } kFamilies[] = {
        {CLSID_RasterClassifyRenderer, CLSID_CIMRasterClassifyColorizer, &Self::ConvertClassifyRenderer},
        {CLSID_RasterStretchRenderer, CLSID_CIMRasterStretchColorizer, &Self::ConvertStretchRenderer},
        {CLSID_RasterRGBRenderer, CLSID_CIMRasterRGBColorizer, &Self::ConvertRGBRenderer},
        {CLSID_RasterUniqueValueRenderer, CLSID_CIMRasterUniqueValueColorizer,
         &Self::ConvertUniqueValueRenderer},
        {CLSID_RasterColormapRenderer, CLSID_CIMRasterColormapColorizer, &Self::ConvertColormapRenderer},
        {CLSID_RasterColorRampRenderer, CLSID_CIMRasterColorRampColorizer, &Self::ConvertColorRampRenderer},
        {CLSID_RasterVectorFieldRenderer, CLSID_CIMRasterVectorFieldColorizer,
         &Self::ConvertVectorFieldRenderer},
    };
    // The class is told by its persisted ID, which a renderer without IPersistStream cannot give;
    // it counts as unknown. The ID must match exactly, so answering the interface of a listed
    // class is not enough.
    if (!Answers<IPersistStream>(renderer)) return nullptr;
    const CLSID classID = ClassIDOf(renderer);
    for (const auto& family : kFamilies) {
        if (family.renderer != classID) continue;
        step = family.step;
        return Create<ICIMRasterColorizer>(family.colorizer);
    }
    return nullptr;
}

void CRasterLayerConverterBase::ConvertCommonColorizerProperties(IRasterRenderer* renderer,
                                                                 ICIMRasterColorizer* colorizer) {
    const Resampling resampling = renderer->Resampling();
    // Values outside Nearest to Majority are replaced by Nearest, so that no undefined enumeration
    // value reaches the colorizer.
    const bool known = resampling >= Resampling::Nearest && resampling <= Resampling::Majority;
    colorizer->SetResampling(known ? resampling : Resampling::Nearest);

    const auto display = Query<IRasterRendererDisplayProps>(renderer);
    if (!display) return;
    colorizer->SetFirstDisplayValue(display->FirstDisplayValue());
    colorizer->SetSecondDisplayValue(display->SecondDisplayValue());
    colorizer->SetDisplayColor(ConvertColor(display->DisplayColor()));
}

void CRasterLayerConverterBase::ApplyGlobeResampling(IUnknown* layer, ICIMRasterColorizer* colorizer) const {
    // Changes nothing unless the source map is a globe and the layer has a globe extension; the
    // renderer's own resampling then stands.
    if (!Answers<IGlobeMap>(GetSourceMapFromContext())) return;
    const auto extension = Query<IGlobeLayerExtension>(FindLayerExtensions(layer).globe);
    if (!extension) return;
    // A globe layer ends up with one of two modes: 1 gives Bilinear, and any other value gives
    // Nearest, even if the renderer asked for Majority.
    colorizer->SetResampling(extension->RasterResampling() == kGlobeBilinear ? Resampling::Bilinear
                                                                             : Resampling::Nearest);
}

// The first interface that answers decides, in the order marker, line, fill, text. A symbol with
// none of them, or a null text colour, gives null, so callers must expect it.
Ref<IColor> CRasterLayerConverterBase::GetSymbolColor(IUnknown* symbol) {
    if (const auto marker = Query<IMarkerSymbol>(symbol)) return marker->Color();
    if (const auto line = Query<ILineSymbol>(symbol)) return line->Color();
    if (const auto fill = Query<IFillSymbol>(symbol)) return fill->Color();
    const auto text = Query<ITextSymbol>(symbol);
    return text ? text->Color() : nullptr;
}

String CRasterLayerConverterBase::GetFirstLegendGroupHeading(IUnknown* renderer) {
    const auto group = FirstLegendGroup(renderer);
    return group ? group->Heading() : String();
}

HRESULT CRasterLayerConverterBase::ConvertSymbolAlone(IMapweaveImpl* converter, IUnknown* symbol,
                                                      int32_t code, IUnknown* layer,
                                                      Ref<ICIMSymbolReference>& reference) {
    Ref<IUnknown> converted;
    RETURN_IF_FAILED(converter->Convert(symbol, code, converted.Put()));
    reference = Query<ICIMSymbolReference>(converted);
    // The converter may answer with a finished reference or with a bare symbol. A bare one is
    // wrapped here and given an empty name; a result that cannot be wrapped ends in E_FAIL without
    // a report.
    if (!reference) {
        reference = Mirel::WrapSymbol(Query<ICIMSymbol>(converted));
        if (!reference) return E_FAIL;
        RETURN_IF_FAILED(reference->SetSymbolName(u""));
    }
    // A reference without a symbol is reported yet still returned with S_OK, so success does not
    // promise that there is something to draw.
    if (!reference->Symbol()) AddPrepareResult(ResultCode::SymbolNotSupported, nullptr, layer, symbol);
    return S_OK;
}

}  // namespace mapweave

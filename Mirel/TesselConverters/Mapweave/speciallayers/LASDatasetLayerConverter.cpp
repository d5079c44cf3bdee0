#include "speciallayers/LASDatasetLayerConverter.h"

#include "com/Creation.h"
#include "com/Format.h"
#include "com/Persistence.h"
#include "framework/Copies.h"
#include "model/cim/data.h"
#include "model/cim/surface_renderers.h"
#include "model/older/maps.h"
#include "model/older/scenes.h"
#include "model/older/surface_renderers.h"
#include "model/older/symbols.h"
#include "platform/mapping/Colors.h"
#include "platform/mapping/DefaultColorizers.h"
#include "platform/mapping/SymbolColors.h"
#include "platform/mapping/Symbols.h"

namespace mapweave {
namespace {

constexpr Copy<ILasDatasetLayer, ICIMLASDatasetLayer> kSettings[] = {
    Copied<&ILasDatasetLayer::get_Double51, &ICIMLASDatasetLayer::put_Double67>,
    Copied<&ILasDatasetLayer::get_Text32, &ICIMLASDatasetLayer::put_Text71>,
    Copied<&ILasDatasetLayer::get_Object23, &ICIMLASDatasetLayer::put_Object81>,
    Copied<&ILasDatasetLayer::get_Short53, &ICIMLASDatasetLayer::put_Short83>,
    Copied<&ILasDatasetLayer::get_Long49, &ICIMLASDatasetLayer::put_Long85>,
    Copied<&ILasDatasetLayer::get_Long47, &ICIMLASDatasetLayer::put_Long87>,
    Copied<&ILasDatasetLayer::get_Short39, &ICIMLASDatasetLayer::put_Short93>,
    Copied<&ILasDatasetLayer::get_Short43, &ICIMLASDatasetLayer::put_Short95>,
    Copied<&ILasDatasetLayer::get_Short37, &ICIMLASDatasetLayer::put_Short97>,
    Copied<&ILasDatasetLayer::get_Short55, &ICIMLASDatasetLayer::put_Short99>,
    Copied<&ILasDatasetLayer::get_Short34, &ICIMLASDatasetLayer::put_Short91>,
};

// In a scene or globe the layer's first symbol would hide the points.
constexpr double kAlphaIn3D = 20;

struct ValueRange {
    double minimum;
    double maximum;
};

// What the statistics say; without any, all that 16 bits can hold.
ValueRange IntensityRange(ILasDataset* dataset) {
    constexpr int32_t kIntensityItem = 1;
    const auto statistics = dataset && dataset->HasStatistics() ? dataset->Statistics() : nullptr;
    const auto item = statistics ? statistics->Item(kIntensityItem) : nullptr;
    return item ? ValueRange{item->Minimum(), item->Maximum()} : ValueRange{0, 65535};
}

Ref<ICIMColorRamp> CreateIntensityRamp() {
    constexpr double kNoHue = -1;
    const auto ramp = Create<CIMPolarColorRamp>();
    const auto options = Query<ICIMContinuousColorRampOptions>(ramp);
    if (!options) return nullptr;
    ramp->SetColorSpace(Mirel::CreateColorSpace(Mirel::c_DefaultRGBColorURL));
    ramp->SetFromColor(Mirel::CreateHSVColor(kNoHue, 0, 0, 100));
    ramp->SetToColor(Mirel::CreateHSVColor(kNoHue, 0, 100, 100));
    options->SetOptionA(4);
    options->SetOptionB(0);
    return ramp;
}

Ref<ICIMStretchTinLabelList> CreateStretchLabels(const ValueRange& range, bool withTexts) {
    const auto labels = Create<CIMStretchTinLabelList>();
    for (const double value : {range.minimum, range.maximum}) {
        const auto label = Create<CIMStretchTinLabel>();
        if (!labels || !label) return nullptr;
        label->SetValue(value);
        label->SetText(withTexts ? Format(u"%.3f", value) : String());
        labels->Add(label);
    }
    return labels;
}

// For intensities or for the points' own colours.
Ref<ICIMTinRenderer> CreateStretchRenderer(LasAttribute attribute, ILasDataset* dataset) {
    const auto renderer = Create<CIMStretchTinRenderer>();
    const auto colorizer = Create<CIMStretchTinColorizer>();
    if (!renderer || !colorizer) return nullptr;
    renderer->SetSettings(Create<CIMStretchTinSettings>());
    renderer->SetLong17(-1);

    if (attribute == LasAttribute::Intensity) {
        const ValueRange range = IntensityRange(dataset);
        colorizer->SetColorRamp(CreateIntensityRamp());
        colorizer->SetLong25(6);
        colorizer->SetLong31(2);
        colorizer->SetMinimum(range.minimum);
        colorizer->SetMaximum(range.maximum);
        colorizer->SetLabels(CreateStretchLabels(range, true));
    } else {
        colorizer->SetLong25(1);
        colorizer->SetLong31(0);
        colorizer->SetLabels(CreateStretchLabels({0, 1}, false));
    }
    colorizer->SetLong23(1);
    renderer->SetColorizer(colorizer);
    return renderer;
}

}  // namespace

HRESULT LASDatasetLayerConverter::Accepts(const ConversionRequest& request) {
    return AcceptsClass(request.source, {&CLSID_LasDatasetLayer, 1});
}

HRESULT LASDatasetLayerConverter::FillDefinition(ILasDatasetLayer* layer, ICIMDefinition* definition) {
    return ConvertLayerDefinitionBasics(layer, definition);
}

HRESULT LASDatasetLayerConverter::BuildLayerContent(ILasDatasetLayer* layer, ICIMLASDatasetLayer* cimLayer) {
    Ref<ICIMDataConnection> connection;
    if (GetLasDatasetDataConnection(layer, connection) == S_OK) cimLayer->SetDataConnection(connection);
    cimLayer->SetRenderers(ConvertSurfaceRenderers(layer));
    ConvertLayerSymbols(layer, cimLayer);
    CopyRows(kSettings, layer, cimLayer);
    return cimLayer->Renderers() ? S_OK : E_FAIL;
}

void LASDatasetLayerConverter::ConvertLayerSymbols(ILasDatasetLayer* layer, ICIMLASDatasetLayer* cimLayer) {
    if (const auto symbol = ConvertSymbol(layer->Symbol41())) {
        const auto map = GetSourceMapFromContext();
        const auto color = Mirel::GetSymbolColor(Mirel::UnwrapSymbol(symbol));
        if (color && (Answers<IScene>(map) || Answers<IGlobeMap>(map))) color->SetAlpha(kAlphaIn3D);
        cimLayer->SetSymbol73(symbol);
    }
    if (const auto symbol = ConvertSymbol(Query<ISymbol>(layer->Symbol45()))) cimLayer->SetSymbol75(symbol);
}

Ref<ICIMTinRendererList> LASDatasetLayerConverter::ConvertSurfaceRenderers(ILasDatasetLayer* layer) {
    return CollectRenderers(layer, layer->Renderers(), [&](ISurfaceRenderer* source) {
        const CLSID classID = ClassIDOf(source);
        if (classID == CLSID_LasPointRenderer && Answers<IUniqueValueSurfaceRenderer>(source)) {
            return ConvertPointRenderer(source, Query<ILasDataset>(layer->Dataset()));
        }
        if (classID == CLSID_ClassBreaksLasRenderer && Answers<IClassBreaksSurfaceRenderer>(source)) {
            AddPrepareResult(ResultCode::LasPointSymbolsNotSupported, nullptr, OwnLayer());
        }
        return ConvertByFamily(source);
    });
}

Ref<ICIMTinRenderer> LASDatasetLayerConverter::ConvertPointRenderer(ISurfaceRenderer* source,
                                                                    ILasDataset* dataset) {
    const auto drawn = Query<ILasRendererAttribute>(source);
    if (!drawn) return ConvertByFamily(source);

    const LasAttribute attribute = drawn->Attribute();
    if (attribute == LasAttribute::ScanDirection || attribute == LasAttribute::EdgeOfFlightLine) {
        const ColorProfiles profiles = GetColorProfiles();
        const auto defaults =
            TerrainUtils::CreateDefaultLasDatasetRenderer(dataset, profiles.rgb, profiles.cmyk);
        AddPrepareResult(ResultCode::LasScanFlagsNotSupported, nullptr, OwnLayer());
        return defaults ? defaults->Item(0) : nullptr;
    }

    const bool stretched = attribute == LasAttribute::Intensity || attribute == LasAttribute::RGB;
    const auto stretch = stretched ? CreateStretchRenderer(attribute, dataset) : nullptr;
    if (!stretch) return ConvertByFamily(source);
    AddPrepareResult(ResultCode::LasStretchRendererUsed, nullptr, OwnLayer());
    return stretch;
}

Ref<ICIMTinRenderer> LASDatasetLayerConverter::ConvertByFamily(ISurfaceRenderer* source) {
    const auto renderer = ConvertSurfaceRenderer(source, kLasSurface);
    const auto las = Query<ICIMLASRendererAttribute>(renderer);
    if (!las) return renderer;
    if (const auto drawn = Query<ILasRendererAttribute>(source)) las->SetAttribute(drawn->Attribute());
    if (const auto option = Query<ILasRendererOption>(source)) las->SetLasOption(option->LasOption());
    return renderer;
}

}  // namespace mapweave

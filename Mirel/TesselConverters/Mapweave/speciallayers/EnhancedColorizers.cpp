/*
 * Fills the stretch and RGB colorizers from the optional settings interfaces of a raster renderer.
 * ConvertStretchRenderer copies single values through CopyFirstBand and adds the labels.
 * ConvertRGBRenderer copies the plain properties by table, then goes through CopyAllBands, where
 * kBands supplies the setters for the first, second and third band so that one loop serves them
 * all. ConvertAuxiliaryRasters is reached from the RGB path, and only when the renderer uses such
 * rasters.
 */
#include "com/Creation.h"
#include "framework/Copies.h"
#include "model/cim/colorizers.h"
#include "model/cim/colors.h"
#include "model/cim/data.h"
#include "model/core/basics.h"
#include "model/older/colors.h"
#include "model/older/raster_renderers.h"
#include "model/older/rasters.h"
#include "speciallayers/RasterLayerConverterBase.h"

// The stretch and RGB colorizers. Their renderers have the same settings, of which a stretch uses the first
// band's. Settings whose interface the renderer lacks stay unset.
namespace mapweave {
namespace {

using Stretch = ICIMRasterStretchColorizer;
using RGBColorizer = ICIMRasterRGBColorizer;

constexpr int32_t kEnhancementEntries = 256;
constexpr int32_t kStretchRampSteps = 2;
constexpr int32_t kLastAuxiliaryKind = 3;
constexpr int32_t kBandCount = 3;

// Ties a band's place in the source arrays to the colorizer's setters for that band. The pointers
// declared together share one type, so the compiler will not notice two of them changing places.
struct Band {
    int32_t index;
    decltype(&RGBColorizer::SetFirstOptionValue) optionValue, limit8, limit10;
    decltype(&RGBColorizer::SetFirstItem77) item20, item18;
};

// The order within a row is that of the struct: option value, limit8, limit10, item20, item18. The
// numbers in the setters' names differ from those on the source side, so a source value finds its
// target by its place in the row alone.
constexpr Band kBands[kBandCount] = {
    {0, &RGBColorizer::SetFirstOptionValue, &RGBColorizer::SetFirstLimit47, &RGBColorizer::SetFirstLimit41,
     &RGBColorizer::SetFirstItem77, &RGBColorizer::SetFirstItem85},
    {1, &RGBColorizer::SetSecondOptionValue, &RGBColorizer::SetSecondLimit45, &RGBColorizer::SetSecondLimit39,
     &RGBColorizer::SetSecondItem75, &RGBColorizer::SetSecondItem83},
    {2, &RGBColorizer::SetThirdOptionValue, &RGBColorizer::SetThirdLimit43, &RGBColorizer::SetThirdLimit37,
     &RGBColorizer::SetThirdItem73, &RGBColorizer::SetThirdItem81},
};

// Each row pairs a getter with its setter. The numbers in the two names do not agree, so the
// pairing cannot be worked out from them.
constexpr Copy<IRasterRGBRenderer, RGBColorizer> kRGBCopies[] = {
    Copied<&IRasterRGBRenderer::get_Long9, &RGBColorizer::put_Long31>,
    Copied<&IRasterRGBRenderer::get_Long7, &RGBColorizer::put_Long55>,
    Copied<&IRasterRGBRenderer::get_Long5, &RGBColorizer::put_Long69>,
    Copied<&IRasterRGBRenderer::get_Flag15, &RGBColorizer::put_Flag93>,
    Copied<&IRasterRGBRenderer::get_Flag13, &RGBColorizer::put_Flag99>,
    Copied<&IRasterRGBRenderer::get_Flag11, &RGBColorizer::put_Flag101>,
};

// The CIM's kind of enhancement.
int32_t TranslateEnumValue(int32_t kind) {
    // The position is the old kind and the entry the new one. Kinds 0 to 7 stay as they are, 8
    // becomes 9, 9 becomes 0 and 10 becomes 8. Anything outside the table, negative numbers
    // included, gives 0.
    constexpr int32_t kKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 0, 8};
    return kind >= 0 && kind < std::ssize(kKinds) ? kKinds[kind] : 0;
}

// The result has 256 entries even when the renderer has no table at this index; they are then all
// zero. It is null only when the list itself cannot be created.
Ref<ILongArray> ConvertEnhancementTable(IRasterRendererEnhancement* enhancement, int32_t index) {
    const auto table = enhancement->EnhancementTable(index);
    const auto entries = Create<LongArray>();
    for (int32_t i = 0; entries && i < kEnhancementEntries; ++i) entries->Add(table ? table->Entry(i) : 0);
    return entries;
}

bool HasValues(IDoubleArray* values, int32_t count) {
    return values && values->Count() >= count;
}

Ref<ICIMRasterColorizerLabel> CreateColorizerLabel(TextView text, double position) {
    const auto label = Create<CIMRasterColorizerLabel>();
    if (!label) return nullptr;
    label->SetText(text);
    label->SetPosition(position);
    return label;
}

// The renderer's own labels come first, and the three fixed ones are a substitute for a renderer
// that does not use any. If it says that it uses labels but has none, nothing is added.
void ConvertStretchLabels(IUnknown* renderer, ICIMRasterColorizerLabelList* labels) {
    const auto add = [&](TextView text, double position) {
        if (const auto label = CreateColorizerLabel(text, position)) labels->Add(label);
    };
    if (const auto custom = Query<IRasterRendererLabels>(renderer); custom && custom->UsesLabels()) {
        // Runs backwards, so three labels are added in the order 2, 1, 0.
        for (int32_t i = custom->LabelTextCount() - 1; i >= 0; --i)
            add(custom->LabelText(i), custom->LabelValue(i));
    } else if (const auto stretch = Query<IRasterStretchRenderer>(renderer)) {
        // The three labels sit at thirds of a scale of 100, at about 33.3, 66.7 and 100. The
        // decimal point matters, as whole numbers would be divided to 33 and 66.
        add(stretch->FirstLabel(), 100.0 / 3);
        add(stretch->SecondLabel(), 200.0 / 3);
        add(stretch->ThirdLabel(), 100.0);
    }
}

void CopyFirstBand(IUnknown* renderer, Stretch* colorizer) {
    if (const auto option = Query<IRasterRendererDisplayOption>(renderer)) {
        colorizer->SetOptionInUse(option->OptionInUse());
        // The option is read as one number here, and as 0 if it is not one; the RGB counterpart,
        // CopyDisplayOption, expects an array.
        colorizer->SetOptionValue(option->OptionValue().ToDouble().value_or(0));
    }
    if (const auto items = Query<IRasterRendererBandItems>(renderer)) {
        colorizer->SetBandItem55(Query<IRasterBandItem>(items->BandItem20(0)));
        // This number belongs to the renderer as a whole, unlike the two items around it, which
        // are asked for by band.
        colorizer->SetLong57(items->BandLong16());
        colorizer->SetBandItem61(Query<IRasterBandItem>(items->BandItem18(0)));
    }
    if (const auto enhancement = Query<IRasterRendererEnhancement>(renderer)) {
        colorizer->SetEnhancementKind(TranslateEnumValue(enhancement->EnhancementKind()));
        colorizer->SetEnhancementTable(ConvertEnhancementTable(enhancement, 0));
    }
    if (const auto range = Query<IRasterRendererRangeProps>(renderer)) {
        colorizer->SetRangeFlag(range->RangeFlag());
        colorizer->SetRange33(range->Range6());
        colorizer->SetRange31(range->Range8());
    }
    if (const auto limits = Query<IRasterRendererLimits>(renderer)) {
        colorizer->SetLimit51(limits->Limit4());
        colorizer->SetLimit49(limits->Limit6());
        // One value is enough here, where CopyLimits wants three.
        if (HasValues(limits->BandLimits8(), 1)) colorizer->SetBandLimit39(limits->BandLimits8()->Item(0));
        if (HasValues(limits->BandLimits10(), 1)) colorizer->SetBandLimit37(limits->BandLimits10()->Item(0));
    }
}

void CopyDisplayOption(IRasterRendererDisplayOption* option, RGBColorizer* colorizer) {
    colorizer->SetOptionInUse(option->OptionInUse());
    const Variant value = option->OptionValue();
    // The array is reached through a plain pointer, so the variant is kept in a local for as long
    // as it is read.
    const SAFEARRAY* values = value.AsArray();
    // The elements must be doubles, since they are read as such below without conversion, and
    // there must be one for each band. Otherwise no band gets a value and only the flag above is
    // copied.
    if (!values || values->ElementType() != VT_R8 || values->Count() < kBandCount) return;
    for (const Band& band : kBands) (colorizer->*band.optionValue)(values->At(band.index).real);
}

void CopyBandItems(IRasterRendererBandItems* items, RGBColorizer* colorizer) {
    for (const Band& band : kBands) {
        (colorizer->*band.item20)(Query<IRasterBandItem>(items->BandItem20(band.index)));
        (colorizer->*band.item18)(Query<IRasterBandItem>(items->BandItem18(band.index)));
    }
    colorizer->SetLong87(items->BandLong16());
}

void CopyLimits(IRasterRendererLimits* limits, RGBColorizer* colorizer) {
    colorizer->SetLimit65(limits->Limit4());
    colorizer->SetLimit63(limits->Limit6());
    const auto limits8 = limits->BandLimits8();
    const auto limits10 = limits->BandLimits10();
    for (const Band& band : kBands) {
        // Each array is used whole or not at all: with two values in it none of the three setters
        // is called. The two arrays are judged apart, so one may be copied without the other.
        if (HasValues(limits8, kBandCount)) (colorizer->*band.limit8)(limits8->Item(band.index));
        if (HasValues(limits10, kBandCount)) (colorizer->*band.limit10)(limits10->Item(band.index));
    }
}

// There are four tables, one more than there are bands, which is why they are not part of kBands.
void CopyEnhancement(IRasterRendererEnhancement* enhancement, RGBColorizer* colorizer) {
    colorizer->SetEnhancementKind(TranslateEnumValue(enhancement->EnhancementKind()));
    colorizer->SetFirstTable(ConvertEnhancementTable(enhancement, 0));
    colorizer->SetSecondTable(ConvertEnhancementTable(enhancement, 1));
    colorizer->SetThirdTable(ConvertEnhancementTable(enhancement, 2));
    colorizer->SetFourthTable(ConvertEnhancementTable(enhancement, 3));
}

void CopyAllBands(IUnknown* renderer, RGBColorizer* colorizer) {
    if (const auto option = Query<IRasterRendererDisplayOption>(renderer))
        CopyDisplayOption(option, colorizer);
    if (const auto items = Query<IRasterRendererBandItems>(renderer)) CopyBandItems(items, colorizer);
    if (const auto limits = Query<IRasterRendererLimits>(renderer)) CopyLimits(limits, colorizer);
    if (const auto tables = Query<IRasterRendererEnhancement>(renderer)) CopyEnhancement(tables, colorizer);
    // The option flag and the settings for missing data are copied for RGB alone; CopyFirstBand
    // does not look for them.
    if (const auto option = Query<IRasterRendererOptionFlag>(renderer))
        colorizer->SetOptionFlag(option->OptionFlag());
    if (const auto noData = Query<IRasterNoDataSettings>(renderer)) {
        colorizer->SetNoDataLong(noData->NoDataLong17());
        colorizer->SetNoDataFlag(noData->NoDataFlag19());
    }
}

}  // namespace

HRESULT CRasterLayerConverterBase::ConvertStretchRenderer(const Colorizing& pair) {
    // These settings are required for a stretch, while the RGB conversion goes on without them.
    const auto settings = Query<IRasterRendererSettings>(pair.renderer);
    const auto colorizer = Query<Stretch>(pair.colorizer);
    if (!settings || !colorizer) return E_FAIL;

    colorizer->SetHeading(GetFirstLegendGroupHeading(pair.renderer));
    colorizer->SetSettingsColor(ConvertColor(settings->SettingsColor()));
    // The settings hold a value for each band, of which a stretch takes the first.
    colorizer->SetSettingsValue(settings->SettingsValues().First);
    colorizer->SetFlag35(settings->SettingsFlag10());
    colorizer->SetFlag45(settings->SettingsFlag8());
    colorizer->SetDouble53(settings->SettingsDouble6());

    if (const auto stretch = Query<IRasterStretchRenderer>(pair.renderer)) {
        colorizer->SetLong25(stretch->Long4());
        colorizer->SetText29(stretch->Text5());
        if (const auto ramp = stretch->ColorRamp()) {
            // The ramp is cut to two steps and checked before it is converted, so the conversion
            // sees it in that state.
            ramp->SetStepCount(kStretchRampSteps);
            ramp->CheckSteps();
            colorizer->SetColorRamp(ConvertColorRamp(ramp));
        }
    }
    CopyFirstBand(pair.renderer, colorizer);
    // The colorizer brings its own list of labels, which is added to in place; without one the
    // labels are left out and the conversion still succeeds.
    if (const auto labels = colorizer->Labels()) ConvertStretchLabels(pair.renderer, labels);
    return S_OK;
}

HRESULT CRasterLayerConverterBase::ConvertRGBRenderer(const Colorizing& pair) {
    const auto renderer = Query<IRasterRGBRenderer>(pair.renderer);
    const auto colorizer = Query<RGBColorizer>(pair.colorizer);
    if (!renderer || !colorizer) return E_FAIL;

    CopyRows(kRGBCopies, renderer, colorizer);
    if (const auto settings = Query<IRasterRendererSettings>(renderer)) {
        // The values are fetched once and then spread over the three bands.
        const BandValues values = settings->SettingsValues();
        colorizer->SetSettingsColor(ConvertColor(settings->SettingsColor()));
        colorizer->SetFirstSettingsValue(values.First);
        colorizer->SetSecondSettingsValue(values.Second);
        colorizer->SetThirdSettingsValue(values.Third);
        colorizer->SetFlag35(settings->SettingsFlag10());
        colorizer->SetFlag59(settings->SettingsFlag8());
        colorizer->SetDouble79(settings->SettingsDouble6());
    }
    CopyAllBands(renderer, colorizer);

    const auto auxiliary = Query<IRasterRendererAuxiliary>(renderer);
    if (auxiliary && auxiliary->UsesAuxiliaryRasters()) {
        // The layer is passed along because the connections of the auxiliary rasters are worked
        // out with its help.
        colorizer->SetAuxiliaryRasters(ConvertAuxiliaryRasters(auxiliary->AuxiliaryRasters(), pair.layer));
    }
    return S_OK;
}

Ref<ICIMAuxiliaryRasterSettings> CRasterLayerConverterBase::ConvertAuxiliaryRasters(
    IAuxiliaryRasterSettings* source, IUnknown* layer) {
    // With no source nothing is created, and the colorizer is then given null.
    const auto settings = source ? Create<CIMAuxiliaryRasterSettings>() : nullptr;
    if (!settings) return nullptr;

    // A kind outside 0 to 3 is not copied, so the new object keeps the one it was created with.
    if (const int32_t kind = source->Kind(); kind >= 0 && kind <= kLastAuxiliaryKind) settings->SetKind(kind);
    const AuxiliaryNumbers numbers = source->Numbers();
    settings->SetFirstNumber(numbers.First);
    settings->SetSecondNumber(numbers.Second);
    settings->SetThirdNumber(numbers.Third);
    settings->SetFourthNumber(numbers.Fourth);

    // A main raster that is missing is reported like one that cannot be reached; the second is optional.
    Ref<ICIMDataConnection> connection;
    if (SUCCEEDED(GetRasterDataConnection(source->MainRaster(), layer, connection))) {
        settings->SetMainRaster(connection);
    }
    const auto second = source->SecondRaster();
    // The variable may still hold the main raster's connection. It is set as the second only after
    // a call that succeeded, so a second raster that cannot be reached does not turn into a repeat
    // of the main one.
    if (second && SUCCEEDED(GetRasterDataConnection(second, layer, connection))) {
        settings->SetSecondRaster(connection);
    }
    return settings;
}

}  // namespace mapweave

/*
 * Builds the CIM versions of the dot density and the chart renderer. Both methods convert the main
 * symbol first and return null if that fails, since the renderer is of no use without it. After
 * that they copy the plain settings and add what optional interfaces of the renderer or its symbol
 * offer; a missing interface just leaves that part out. Data exclusion is handled by the same
 * inherited step in both.
 */
#include <cstdlib>

#include "com/Creation.h"
#include "layers/FeatureLayerConverterBase.h"
#include "layers/VisualVariables.h"
#include "model/cim/colors.h"
#include "model/older/renderers.h"
#include "model/older/symbols.h"
#include "platform/mapping/Arrays.h"
#include "platform/mapping/Renderers.h"
#include "platform/mapping/Symbols.h"
#include "symbology/SymbolHelpers.h"

// The renderers that show several fields of a feature at once: as dots, or as a chart.
namespace mapweave {
namespace {

// The largest seed, of either sign, asks for a random one.
int32_t DotSeedOf(IDotSeedSource* source) {
    // Widened to 64 bits before the sign is dropped, because the absolute value of INT32_MIN does
    // not fit in 32 bits. A seed of -5 gives 5; 2147483647, -2147483647 and -2147483648 all reach
    // the limit and get a seed of the moment. A seed that cannot be read as a long counts as 0.
    const int64_t seed = std::abs(int64_t{source->Seed().ToLong().value_or(0)});
    return seed >= INT32_MAX ? SeedOfTheMoment() : static_cast<int32_t>(seed);
}

// Names, aliases and values belong together by index, and the names set the length. With three
// names, a single alias is padded with two empty ones and five values are cut to three.
void ConvertChartFields(IChartRenderer* renderer, ICIMChartRenderer* target) {
    const auto fields = Query<IRendererFields>(renderer);
    if (!fields) return;
    const auto names = fields->FieldNames();
    auto aliases = fields->FieldAliases();
    auto values = renderer->FieldValues();
    aliases.resize(names.size());
    values.resize(names.size());
    target->SetFields(Mirel::CreateStringList(names));
    target->SetFieldAliases(Mirel::CreateStringList(aliases));
    target->SetFieldValues(Mirel::CreateDoubleArray(values));
}

// Only pies vary in size.
void ConvertChartSize(IChartRenderer* renderer, ICIMChartRenderer* target) {
    const auto source = Query<IChartRendererSize>(renderer);
    if (!source || !Answers<IPieChartSymbol>(renderer->ChartSymbol())) return;
    // Size information is made only if the flag is set or a size field is named; otherwise the
    // target gets none.
    const auto size =
        source->SizeFlag9() || !source->SizeField().empty() ? Create<CIMChartSizeInfo>() : nullptr;
    if (!size) return;
    size->SetSizeFlag3(source->SizeFlag3());
    size->SetSizeDouble5(source->SizeDouble5());
    size->SetSizeDouble7(source->SizeDouble7());
    size->SetSizeFlag9(source->SizeFlag9());
    size->SetSizeField(source->SizeField());
    target->SetSizeInfo(size);
}

}  // namespace

Ref<ICIMRenderer> CFeatureLayerConverterBase::ConvertDotDensityRenderer(IDotDensityRenderer* renderer) {
    const auto symbol = renderer ? renderer->DotSymbol() : nullptr;
    const auto reference = ConvertSymbol(symbol, true);
    // Made only when the dot symbol converted, so everything after the return can use the symbol
    // without testing it.
    const auto result = reference ? Create<CIMDotDensityRenderer>() : nullptr;
    if (!result) return nullptr;
    result->SetDotSymbol(reference);
    if (const auto ramp = FindColorRamp(renderer->ColorScheme())) result->SetColorRamp(ramp);
    result->SetDotSize(symbol->DotSize());
    result->SetDotValue(renderer->DotValue());
    result->SetFlag17(true);
    // The seed, like the masking options further down, belongs to the dot symbol and not to the
    // renderer.
    if (const auto seeds = Query<IDotSeedSource>(symbol)) result->SetSeed(DotSeedOf(seeds));
    // The source keeps this flag negated: true there becomes false here.
    result->SetFlag19(!renderer->NotFlag19());
    if (const auto fields = Query<IRendererFields>(renderer)) {
        result->SetFields(Mirel::CreateStringList(fields->FieldNames()));
    }
    if (const auto setting = Query<IDotDensitySetting>(renderer)) result->SetDouble25(setting->Double25());
    ConvertDataExclusion(renderer, result);
    if (const auto options = Query<IDotDensityOptions>(symbol)) {
        result->SetFlag11(options->Flag7());
        result->SetUsesMaskingLayer(options->Flag5());
    }
    ConvertVisualVariables(renderer, result);
    return Query<ICIMRenderer>(result);
}

// The renderer must not be null. The layer is used only for the normalization.
Ref<ICIMRenderer> CFeatureLayerConverterBase::ConvertChartRenderer(IFeatureLayer* layer,
                                                                   IChartRenderer* renderer) {
    const auto result = Create<CIMChartRenderer>();
    if (!result) return nullptr;
    // Unlike the chart symbol below, a base symbol that does not convert does not end the
    // conversion.
    result->SetBaseSymbol(ConvertSymbol(renderer->BaseSymbol(), true));
    const auto symbol = renderer->ChartSymbol();
    const auto reference = ConvertSymbol(symbol, true);
    if (!reference) return nullptr;
    result->SetChartSymbol(reference);
    if (const auto ramp = FindColorRamp(renderer->ColorScheme())) result->SetColorRamp(ramp);

    const auto backed = Query<IChartBackground>(symbol);
    const auto point = Query<ICIMPointSymbol>(reference->Symbol());
    // The background of the older chart symbol becomes the callout of the converted one. That
    // needs a source with a background and a result that is a point symbol; otherwise no callout
    // is set.
    if (const auto background = backed && point ? backed->Background() : nullptr) {
        point->SetCallout(Query<ICIMCallout>(ConvertInLayer(background, true)));
    }
    result->SetDouble15(symbol->ChartDouble5());
    ConvertChartFields(renderer, result);
    result->SetText13(renderer->Text13());
    result->SetShort17(renderer->Short17());
    if (const auto setting = Query<IRendererSetting>(renderer))
        result->SetRendererSetting(setting->RendererSetting());
    ConvertDataExclusion(renderer, result);
    ConvertNormalization(renderer, result, layer);
    // Adds nothing for charts other than pies.
    ConvertChartSize(renderer, result);
    // Runs on the filled renderer, after fields, normalization and size are in place.
    FeatureLayerUtil::InitializeSizeLegendChartRenderer(result);
    return Query<ICIMRenderer>(result);
}

}  // namespace mapweave

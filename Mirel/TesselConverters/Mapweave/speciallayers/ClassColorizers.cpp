/*
 * Fills the newer colorizers from the older raster renderers that draw by classes, unique values,
 * a colormap or a colour ramp. Each Convert...Renderer method takes both objects from the pair it
 * is given and fails if either lacks the interface it needs. Plain settings are copied first, then
 * the legend classes are walked, with LegendEntry giving label, description and symbol, and
 * ConvertClassColor the colour. Lists of classes are handed to the colorizer once they are full,
 * so a failure midway leaves it without them but with the settings already copied.
 */
#include "com/Creation.h"
#include "model/cim/colorizers.h"
#include "model/older/colors.h"
#include "model/older/raster_renderers.h"
#include "platform/mapping/Arrays.h"
#include "platform/mapping/Colors.h"
#include "platform/mapping/NumberFormats.h"
#include "platform/mapping/Renderers.h"
#include "speciallayers/LegendEntries.h"
#include "speciallayers/RasterLayerConverterBase.h"

// The colorizers that give whole classes of cell values one colour each.
namespace mapweave {
namespace {

// Null unless the value is an array of doubles with something in it.
Ref<IDoubleArray> NumbersOf(const Variant& value) {
    Ref<IDoubleArray> numbers;
    Mirel::SAFEARRAY2DoubleArray(value.AsArray(), numbers);
    return numbers && numbers->Count() > 0 ? numbers : nullptr;
}

// A source without a number format leaves the colorizer's format as it was.
void ConvertClassification(IRendererClassification* source, ICIMRasterClassifyColorizer* colorizer) {
    colorizer->SetMethod(Mirel::GetCIMClassificationMethod(source->Method()));
    if (const auto format = source->NumberFormat())
        colorizer->SetNumberFormat(Mirel::GetCIMNumberFormat(format));
    colorizer->SetFlag43(source->Flag9());
}

}  // namespace

// A colour marked as null that does not convert becomes white with an alpha of 0, so its class is
// drawn transparent. For another colour that does not convert the result stays null.
Ref<ICIMColor> CRasterLayerConverterBase::ConvertClassColor(IColor* color) {
    const auto converted = ConvertColor(color);
    return !converted && color && color->NullColor() ? Mirel::CreateRGBColor(255, 255, 255, 0) : converted;
}

HRESULT CRasterLayerConverterBase::ConvertClassifyRenderer(const Colorizing& pair) {
    const auto renderer = Query<IRasterClassifyRenderer>(pair.renderer);
    const auto colorizer = Query<ICIMRasterClassifyColorizer>(pair.colorizer);
    if (!renderer || !colorizer) return E_FAIL;

    colorizer->SetHeading(GetFirstLegendGroupHeading(renderer));
    colorizer->SetFlag45(renderer->Flag17());
    colorizer->SetText37(renderer->Text3());
    // A ramp that is neither converted nor found by name leaves the colorizer's own in place.
    if (const auto ramp = ConvertOrFindRamp(Query<IRendererColorRamp>(renderer)))
        colorizer->SetColorRamp(ramp);

    if (const auto properties = Query<IRasterClassifyRendererProps>(renderer)) {
        colorizer->SetFlag47(properties->Flag8());
        colorizer->SetColor27(ConvertColor(properties->Color10()));
        colorizer->SetText31(properties->Text12());
        colorizer->SetText29(properties->Text14());
        // Missing or empty arrays are skipped rather than passed on, so the colorizer's numbers
        // are not replaced by nothing.
        if (const auto numbers = NumbersOf(properties->Numbers4())) colorizer->SetNumbers35(numbers);
        if (const auto numbers = NumbersOf(properties->Numbers6())) colorizer->SetNumbers33(numbers);
    }
    // The interface is asked of the colorizer, the target here, while the field itself comes from
    // the renderer.
    if (const auto normalization = Query<ICIMNormalization>(colorizer)) {
        normalization->SetNormalizationField(renderer->NormalizationField());
    }
    if (const auto classification = Query<IRendererClassification>(renderer)) {
        ConvertClassification(classification, colorizer);
    }

    // The breaks hold only upper ends, so the lower end of the first class has to be kept apart.
    // For classes 0 to 10 and 10 to 20 the first break is 0 and the list holds 10 and 20. With no
    // classes Break(0) is not read and 0 is used.
    colorizer->SetFirstBreak(renderer->ClassCount() > 0 ? renderer->Break(0) : 0);
    const auto breaks = ConvertClassBreaks(renderer);
    return breaks ? colorizer->SetBreaks(breaks) : E_FAIL;
}

// The renderer's own ramp has priority, and the name is used only when there is none. A ramp that
// is there but does not convert is not looked up by name.
Ref<ICIMColorRamp> CRasterLayerConverterBase::ConvertOrFindRamp(IRendererColorRamp* source) {
    if (!source) return nullptr;
    const auto ramp = source->ColorRamp();
    return ramp ? ConvertColorRamp(ramp) : FindColorRamp(source->RampName());
}

// Null when the breaks cannot be made, which they cannot without their ranges.
Ref<ICIMRasterClassBreakList> CRasterLayerConverterBase::ConvertClassBreaks(
    IRasterClassifyRenderer* renderer) {
    const auto ranges = Query<IRasterClassifyRanges>(renderer);
    const auto breaks = Create<CIMRasterClassBreakList>();
    if (!ranges || !breaks) return nullptr;

    for (int32_t i = 0; i < renderer->ClassCount(); ++i) {
        const auto classBreak = Create<CIMRasterClassBreak>();
        if (!classBreak) return nullptr;
        double lower = 0;
        double upper = 0;
        // The call fills both ends, but only the upper one is stored; the lower end of a class
        // follows from the break before it.
        ranges->GetClassRange(i, &lower, &upper);
        const LegendEntry entry(renderer->Class(i));
        classBreak->SetValue(upper);
        classBreak->SetLabel(entry.label);
        classBreak->SetDescription(entry.description);
        classBreak->SetColor(ConvertClassColor(GetSymbolColor(entry.symbol)));
        breaks->Add(classBreak);
    }
    return breaks;
}

HRESULT CRasterLayerConverterBase::ConvertUniqueValueRenderer(const Colorizing& pair) {
    const auto renderer = Query<IRasterUniqueValueRenderer>(pair.renderer);
    const auto colorizer = Query<ICIMRasterUniqueValueColorizer>(pair.colorizer);
    if (!renderer || !colorizer) return E_FAIL;

    colorizer->SetDefaultColor(ConvertColor(GetSymbolColor(renderer->DefaultSymbol())));
    colorizer->SetFlag23(renderer->Flag4());
    colorizer->SetText25(renderer->Text10());
    // No groups is a valid state: the default colour and the settings above are enough, and the
    // colorizer's groups are left alone.
    if (renderer->GroupCount() == 0) return S_OK;

    const auto groups = Create<CIMRasterUniqueValueGroupList>();
    if (!groups) return E_FAIL;
    for (const auto& source : renderer->Groups()) {
        const auto group = Create<CIMRasterUniqueValueGroup>();
        const auto classes = Create<CIMRasterUniqueValueClassList>();
        if (!group || !classes) return E_FAIL;
        // A null group still gives a group, with an empty heading and no classes, so the groups
        // keep their number and order.
        group->SetHeading(source ? source->Heading() : String());
        for (int32_t i = 0; source && i < source->ClassCount(); ++i) {
            const auto valueClass = ConvertValueClass(source->Class(i));
            // One class that cannot be made fails the whole renderer, rather than leaving its
            // values without a colour.
            if (!valueClass) return E_FAIL;
            classes->Add(valueClass);
        }
        group->SetClasses(classes);
        groups->Add(group);
    }
    return colorizer->SetGroups(groups);
}

Ref<ICIMRasterUniqueValueClass> CRasterLayerConverterBase::ConvertValueClass(IRasterValueClass* source) {
    const auto valueClass = Create<CIMRasterUniqueValueClass>();
    const auto values = Create<CIMStringList>();
    if (!valueClass || !values) return nullptr;

    const LegendEntry entry(source);
    valueClass->SetLabel(entry.label);
    valueClass->SetDescription(entry.description);
    valueClass->SetColor(ConvertClassColor(GetSymbolColor(entry.symbol)));
    for (int32_t i = 0; source && i < source->ValueCount(); ++i) {
        // A value that has no text is added as an empty one, so the list has as many items as the
        // source class has values.
        values->Add(source->Value(i).ToText().value_or(u""));
    }
    valueClass->SetValues(values);
    return valueClass;
}

HRESULT CRasterLayerConverterBase::ConvertColormapRenderer(const Colorizing& pair) {
    const auto renderer = Query<IRasterColormapRenderer>(pair.renderer);
    const auto colorizer = Query<ICIMRasterColormapColorizer>(pair.colorizer);
    const auto legend = FirstLegendGroup(renderer);
    const auto colors = Create<CIMColorList>();
    const auto labels = Create<CIMStringList>();
    if (!renderer || !colorizer || !legend || !colors || !labels) return E_FAIL;

    for (const auto& legendClass : legend->Classes()) {
        const LegendEntry entry(legendClass);
        const auto fill = Query<IFillSymbol>(entry.symbol);
        // A class whose symbol is not a fill gets a newly created colour instead of being passed
        // over. Colours and labels are matched by position, so skipping one would shift those
        // after it.
        colors->Add(ConvertClassColor(fill ? fill->Color() : Create<RgbColor, IColor>()));
        labels->Add(entry.label);
    }
    colorizer->SetColors(colors);
    colorizer->SetValues(renderer->Values());
    colorizer->SetLong27(renderer->Long7());
    colorizer->SetLong29(renderer->Long9());
    return colorizer->SetLabels(labels);
}

HRESULT CRasterLayerConverterBase::ConvertColorRampRenderer(const Colorizing& pair) {
    const auto renderer = Query<IRasterColorRampRenderer>(pair.renderer);
    const auto colorizer = Query<ICIMRasterColorRampColorizer>(pair.colorizer);
    if (!renderer || !colorizer) return E_FAIL;

    colorizer->SetLong21(renderer->Long4());
    // Only the renderer's own ramp is used here; there is no search by name as ConvertOrFindRamp
    // makes for the classified renderer.
    if (const auto ramp = Query<IRendererColorRamp>(renderer)) {
        colorizer->SetColorRamp(ConvertColorRamp(ramp->ColorRamp()));
    }
    if (const auto attachment = Query<IRasterRendererAttachedObject>(renderer)) {
        // The attached object is handed on as it is, with no conversion.
        colorizer->SetAttachedObject(attachment->AttachedObject());
    }
    return S_OK;
}

}  // namespace mapweave

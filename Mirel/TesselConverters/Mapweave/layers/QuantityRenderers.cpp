/*
 * Converts the renderers that draw quantities, by class breaks or by proportional symbols, into
 * their CIM counterparts. Both conversions fill a new object, hand the shared parts
 * (normalization, exclusion and visual variables) to common steps, and register the result only
 * when it is complete. A required symbol or colour ramp that does not convert ends the conversion
 * with null. Problems that leave the renderer usable, such as single classes without a symbol or
 * unsuitable size units, are reported after registration.
 */
#include <algorithm>

#include "com/Creation.h"
#include "framework/Copies.h"
#include "layers/FeatureLayerConverterBase.h"
#include "layers/VisualVariables.h"
#include "model/cim/colors.h"
#include "model/cim/symbols.h"
#include "model/core/basics.h"
#include "model/older/colors.h"
#include "model/older/data.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "model/older/renderers.h"
#include "model/older/symbols.h"
#include "platform/mapping/NumberFormats.h"
#include "platform/mapping/Renderers.h"
#include "platform/mapping/Units.h"

namespace mapweave {
namespace {

// Feet and miles are those of the survey here.
constexpr std::pair<olvanUnits, int32_t> kUnitCodes[] = {
    {olvanUnits::Inches, 109009},      {olvanUnits::Feet, UnitUtil::kSurveyFootCode},
    {olvanUnits::Yards, 109002},       {olvanUnits::Miles, 9035},
    {olvanUnits::NauticalMiles, 9030}, {olvanUnits::Millimeters, 1025},
    {olvanUnits::Centimeters, 1033},   {olvanUnits::Meters, UnitUtil::kMeterCode},
    {olvanUnits::Kilometers, 9036},    {olvanUnits::Decimeters, 109005},
};

// Null without a legend. Class breaks cannot be converted then, while a proportional renderer
// merely goes without a heading.
Ref<IRendererLegendGroup> FirstLegendGroup(IUnknown* renderer) {
    const auto legend = Query<IRendererLegend>(renderer);
    return legend ? legend->LegendGroup(0) : nullptr;
}

// A rendered layer may show more fields than its own, through a join.
bool LayerHasField(TextView name, IFeatureLayer* layer) {
    const auto shown = Answers<IRenderedLayer>(layer) ? Query<IDisplayTable>(layer) : nullptr;
    const auto table = shown ? shown->DisplayedTable() : Query<ITable>(layer->FeatureClass());
    const auto fields = table ? table->Fields() : nullptr;
    // Names are compared without regard to case. Without a table or fields the answer is false.
    return fields && std::ranges::any_of(fields->Items(), [&](IField* field) {
               return field && EqualsNoCase(field->Name(), name);
           });
}

void ConvertClassification(IClassificationSource* source, ICIMClassBreaksRenderer* target) {
    if (!source) return;
    target->SetClassificationMethod(Mirel::GetCIMClassificationMethod(source->Method()));
    if (const auto format = source->NumberFormat())
        target->SetNumberFormat(Mirel::GetCIMNumberFormat(format));
    target->SetFlag21(source->Flag21());
}

Ref<ILinearUnit> CreateProportionalUnit(olvanUnits units) {
    const auto row = std::ranges::find(kUnitCodes, units, &std::pair<olvanUnits, int32_t>::first);
    // Units without a row in the table, such as DecimalDegrees, create no factory and give a null
    // unit.
    const auto factory =
        row != std::end(kUnitCodes) ? Create<SpatialReferenceFactory, IUnitFactory>() : nullptr;
    return Query<ILinearUnit>(factory ? factory->CreateUnit(row->second) : nullptr);
}

// Squares are told apart from other simple markers; a symbol of any other type, or none, is
// Unknown.
CIMProportionalShape ShapeOf(ISymbol* symbol) {
    const auto simple = Query<ISimpleMarkerSymbol>(symbol);
    if (!simple) return CIMProportionalShape::Unknown;
    return simple->Style() == SimpleMarkerStyle::Square ? CIMProportionalShape::Square
                                                        : CIMProportionalShape::OtherSimple;
}

Ref<ICIMProportionalSizeInfo> ConvertSizeInfo(IProportionalSymbolRenderer* renderer) {
    const auto size = Create<CIMProportionalSizeInfo>();
    if (!size) return nullptr;
    size->SetUnit(CreateProportionalUnit(renderer->Units()));
    // The source counts from one higher than the CIM value, so 1 becomes 0. Widening to 64 bits
    // first keeps the subtraction from overflowing for the lowest int32_t.
    size->SetValueRepresentation(KnownOr(int64_t{renderer->ValueRepresentation()} - 1, 3, 0));
    size->SetSymbolShape(ShapeOf(renderer->Symbol()));
    return size;
}

}  // namespace

Ref<ICIMRenderer> CFeatureLayerConverterBase::ConvertClassBreaksRenderer(IFeatureLayer* layer,
                                                                         IClassBreaksRenderer* renderer) {
    const auto group = FirstLegendGroup(renderer);
    const auto result = group ? Create<CIMClassBreaksRenderer>() : nullptr;
    std::vector<ClassWithoutSymbol> bare;
    // Breaks are written straight into the result's list. If this fails halfway, the result is
    // dropped along with them.
    if (!result || !ConvertClassBreaks(renderer, result->Breaks(), bare)) return nullptr;
    result->SetHeading(group->Heading());
    result->SetField(renderer->Field());
    if (const auto background = renderer->BackgroundSymbol()) {
        result->SetBackgroundSymbol(ConvertSymbol(background, false));
        // A background that exists but does not convert gives up the whole renderer; having none
        // is no failure.
        if (!result->BackgroundSymbol()) return nullptr;
    }
    result->SetDouble17(renderer->Double17());
    result->SetAscending(renderer->Ascending());
    // The legend needs no null test: the group above was found through the same interface.
    result->SetLong9(Query<IRendererLegend>(renderer)->LegendFlag6());
    ConvertNormalization(renderer, result, layer);
    ConvertDataExclusion(renderer, result);
    ConvertVisualVariables(renderer, result);
    if (const auto setting = Query<IRendererSetting>(renderer))
        result->SetRendererSetting(setting->RendererSetting());

    const auto rampSource = Query<IClassBreaksColorRamp>(renderer);
    if (const auto ramp = rampSource ? rampSource->ColorRamp() : nullptr) {
        result->SetColorRamp(ConvertColorRamp(ramp));
        // As with the background, only a ramp that exists and fails to convert ends the
        // conversion.
        if (!result->ColorRamp()) return nullptr;
    }
    ConvertClassification(Query<IClassificationSource>(renderer), result);
    // Follows the last early return, so a renderer that was given up is neither registered nor
    // reported for its classes.
    RegisterConvertedObject(renderer, result, nullptr, layer);
    ReportClassesWithoutSymbol(layer, renderer, bare);
    return Query<ICIMRenderer>(result);
}

bool CFeatureLayerConverterBase::ConvertClassBreaks(IClassBreaksRenderer* renderer,
                                                    ICIMClassBreakList* breaks,
                                                    std::vector<ClassWithoutSymbol>& bare) {
    if (!breaks) return false;
    const int32_t count = renderer->BreakCount();
    // A break whose symbol does not convert keeps its place, so that the others keep their ranges; breaks of
    // which none has a symbol would draw nothing.
    bool drawn = count == 0;
    // With no breaks the loop is skipped and the empty renderer is accepted, because drawn starts
    // as true.
    for (int32_t i = 0; i < count; ++i) {
        const auto symbol = renderer->GetBreakSymbol(i);
        const auto reference = ConvertSymbol(symbol, true);
        const auto classBreak = Create<CIMClassBreak>();
        if (!classBreak) return false;
        // Only the texts follow the order of the legend.
        const int32_t textIndex = renderer->Ascending() ? i : count - 1 - i;
        classBreak->SetUpperBound(renderer->Break(i));
        classBreak->SetLabel(renderer->GetBreakLabel(textIndex));
        classBreak->SetDescription(renderer->GetBreakDescription(textIndex));
        if (reference) classBreak->SetSymbol(reference);
        // Collects the classes for ReportClassesWithoutSymbol, under the break's index and the
        // label just set, so it has to follow SetLabel.
        NoteClassSymbol(symbol, reference, {i, classBreak->Label()}, bare);
        drawn = drawn || reference;
        breaks->Add(classBreak);
    }
    return drawn;
}

Ref<ICIMRenderer> CFeatureLayerConverterBase::ConvertProportionalSymbolRenderer(
    IFeatureLayer* layer, IProportionalSymbolRenderer* renderer) {
    // The symbol is converted before anything is created, as a proportional renderer without one
    // is of no use. A null renderer also ends in null here.
    const auto reference = renderer ? ConvertSymbol(renderer->Symbol(), false) : nullptr;
    const auto result = reference ? Create<CIMProportionalRenderer>() : nullptr;
    if (!result) return nullptr;
    if (const auto group = FirstLegendGroup(renderer)) result->SetHeading(group->Heading());
    result->SetField(renderer->Field());
    result->SetSymbol(reference);
    if (const auto background = renderer->BackgroundSymbol()) {
        result->SetBackgroundSymbol(ConvertSymbol(background, false));
        if (!result->BackgroundSymbol()) return nullptr;
    }
    result->SetDouble15(renderer->Double15());
    result->SetDouble13(renderer->Double13());
    result->SetLong11(renderer->Long11());
    // Size information is written only for sizes with a known unit.
    if (renderer->Units() != olvanUnits::Unknown) result->SetSizeInfo(ConvertSizeInfo(renderer));
    result->SetFlag9(renderer->Flag9());
    ConvertNormalization(renderer, result, layer);
    ConvertDataExclusion(renderer, result);
    ConvertVisualVariables(renderer, result);
    if (const auto setting = Query<IRendererSetting>(renderer))
        result->SetRendererSetting(setting->RendererSetting());
    RegisterConvertedObject(renderer, result, nullptr, layer);
    // Only adds a report; the converted renderer is returned either way.
    CheckProportionalUnits(layer, renderer);
    return Query<ICIMRenderer>(result);
}

// Sizes on the ground need a length for their unit and a projected map.
void CFeatureLayerConverterBase::CheckProportionalUnits(IFeatureLayer* layer,
                                                        IProportionalSymbolRenderer* renderer) {
    if (!layer || renderer->Units() == olvanUnits::Unknown) return;
    const auto map = GetMapContextMap();
    const auto reference = map ? map->SpatialReference() : nullptr;
    // Without a map or spatial reference, only the test for decimal degrees can lead to a report.
    if (renderer->Units() == olvanUnits::DecimalDegrees || Answers<IGeographicCoordinateSystem>(reference) ||
        Answers<IUnprojectedCoordinateSystem>(reference)) {
        AddPrepareResult(ResultCode::ProportionalUnitsNotSupported, nullptr, layer, renderer);
    }
}

void CFeatureLayerConverterBase::ConvertNormalization(IUnknown* renderer, IUnknown* cimRenderer,
                                                      IFeatureLayer* layer) {
    const auto source = Query<IDataNormalization>(renderer);
    const auto target = Query<ICIMNormalization>(cimRenderer);
    if (!source || !target) return;
    const String field = source->NormalizationField();
    // Without a layer to look in, any field name that is not empty counts as present.
    const bool hasField = !field.empty() && (!layer || LayerHasField(field, layer));
    const NormalizationType type = source->NormalizationType();
    const bool lacksField = type == NormalizationType::Field && !hasField;
    target->SetNormalizationField(field);
    target->SetNormalizationTotal(source->NormalizationTotal());
    // Normalizing by a field that the layer lacks becomes Other, though the field's name is still
    // written above. For the rest, std::min turns values beyond Other into Other.
    target->SetNormalizationType(lacksField ? NormalizationType::Other
                                            : std::min(type, NormalizationType::Other));
}

void CFeatureLayerConverterBase::ConvertDataExclusion(IUnknown* renderer, IUnknown* cimRenderer) {
    const auto source = Query<IDataExclusion>(renderer);
    const auto target = Query<ICIMDataExclusion>(cimRenderer);
    if (!source || !target) return;
    target->SetShowExclusion(source->ShowExclusion());
    target->SetExclusionClause(source->ExclusionClause());
    target->SetExclusionText5(source->ExclusionText5());
    target->SetExclusionText7(source->ExclusionText7());
    // An exclusion symbol that does not convert is left out, and the clause and texts remain;
    // unlike a background, it does not end the conversion.
    if (const auto symbol = ConvertSymbol(source->ExclusionSymbol(), false))
        target->SetExclusionSymbol(symbol);
}

}  // namespace mapweave

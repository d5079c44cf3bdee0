/*
 * Turns the older simple and unique-value renderers of a feature layer into their CIM
 * counterparts. The unique-value path first settles the field names and the use of the default
 * symbol, then builds the legend's groups and classes, and last hands the renderer's values to
 * those classes. The last two steps share a table of converted classes that keeps the older
 * legend's group and class indexes, so a class that was not made still holds its slot. Class
 * symbols are noted along the way for a report made once the result is certain.
 */
#include <algorithm>

#include "com/Creation.h"
#include "layers/FeatureLayerConverterBase.h"
#include "layers/VisualVariables.h"
#include "model/cim/colors.h"
#include "model/cim/symbols.h"
#include "model/older/colors.h"
#include "model/older/data.h"
#include "model/older/layers.h"
#include "model/older/renderers.h"
#include "model/older/symbols.h"
#include "platform/mapping/Arrays.h"
#include "platform/mapping/Renderers.h"

namespace mapweave {
namespace {

constexpr int32_t kNoField = -1;

// Gives kNoField unless the lookup writes an index, because the result is preset before the call.
int32_t IndexOfField(ILayerFieldLookup* fields, TextView name) {
    int32_t index = kNoField;
    fields->FindField(name, &index);
    return index;
}

struct FieldNames {
    std::vector<String> names;
    bool allFound = true;
};

// In the letter case in which the layer finds them. A name that the layer lacks in every case is kept as it
// stands, so that the renderer keeps its classes.
FieldNames ConvertFieldNames(IFeatureLayer* layer, IUniqueValueRenderer* renderer) {
    // Without a lookup every name counts as known, so each name is kept as written and allFound
    // stays true.
    const auto fields = Query<ILayerFieldLookup>(layer);
    const auto isKnown = [&](const String& name) {
        return !fields || IndexOfField(fields, name) != kNoField;
    };
    FieldNames result;
    for (const String& name : renderer->FieldNames()) {
        if (name.empty()) continue;
        // The order is the preference: as written, then lower case, then upper case. If the lookup
        // knows only ZONE, the name Zone fails twice and ZONE is kept.
        const String spellings[] = {name, ToLower(name), ToUpper(name)};
        const auto known = std::ranges::find_if(spellings, isKnown);
        result.allFound = result.allFound && known != std::end(spellings);
        result.names.push_back(known == std::end(spellings) ? name : *known);
    }
    return result;
}

// A legend of several groups shows the default symbol under its label, or as the only class of a group.
bool LegendShowsDefault(IRendererLegend* legend, TextView defaultLabel) {
    // With one group or none the answer is true and no heading is read. With more, a single
    // matching group is enough.
    const auto groups = legend->LegendGroups();
    return groups.size() <= 1 || std::ranges::any_of(groups, [&](IRendererLegendGroup* group) {
               return group && (EqualsNoCase(group->Heading(), defaultLabel) || group->ClassCount() == 1);
           });
}

// One text for each field; nothing when the value does not divide into that many.
std::optional<std::vector<String>> SplitUniqueValue(const String& value, TextView delimiter,
                                                    size_t fieldCount) {
    // A single field takes the value whole, even if the text contains the delimiter. With two
    // fields and the delimiter ";", the value "A;7" gives "A" and "7", while "A;7;9" gives nothing
    // because three texts do not match the count.
    if (fieldCount == 1 || (fieldCount == 0 && delimiter.empty())) return std::vector{value};
    if (delimiter.empty()) return {};
    auto texts = Split(value, delimiter);
    if (texts.size() != fieldCount) return {};
    return texts;
}

// For each of the renderer's fields, whether it holds real numbers.
std::vector<bool> RealFieldsOf(IFeatureLayer* layer, IUniqueValueRenderer* renderer) {
    const auto fields = Query<ILayerFieldLookup>(layer);
    // The flags follow the order and count of FieldNames: ConvertUniqueValue takes the count as
    // the number of texts to expect and the position to pick the text. A null field, or no lookup,
    // gives false, which leaves the text as it is.
    std::vector<bool> isReal;
    for (const String& name : renderer->FieldNames()) {
        const auto field = fields ? fields->GetField(IndexOfField(fields, name)) : nullptr;
        isReal.push_back(field && (field->Type() == FieldType::Single || field->Type() == FieldType::Double));
    }
    return isReal;
}

// A value that does not divide still gives an object, only without field values, and the caller
// adds it to its class all the same. Null comes back only when the object could not be created.
Ref<ICIMUniqueValue> ConvertUniqueValue(const String& value, TextView delimiter,
                                        const std::vector<bool>& isReal) {
    const auto result = Create<CIMUniqueValue>();
    auto texts = SplitUniqueValue(value, delimiter, isReal.size());
    if (!result || !texts) return result;
    for (size_t i = 0; i < isReal.size(); ++i) {
        String& text = (*texts)[i];
        if (isReal[i]) text = RendererUtil::NormalizeDecimalSeparator10(text).value_or(text);
    }
    result->SetFieldValues(Mirel::CreateStringList(*texts));
    return result;
}

}  // namespace

// Null when there is no renderer or when the symbol does not convert, whereas a unique-value class
// is kept without its symbol. Registration comes last, so a renderer that fails here is not
// registered.
Ref<ICIMRenderer> CFeatureLayerConverterBase::ConvertSimpleRenderer(IFeatureLayer* layer,
                                                                    ISimpleRenderer* renderer) {
    if (!renderer) return nullptr;
    const auto symbol = renderer->Symbol();
    SetSymbolUnderTest(layer, symbol);
    const auto reference = ConvertSymbol(symbol, true);
    const auto result = reference ? Create<CIMSimpleRenderer>() : nullptr;
    if (!result) return nullptr;
    result->SetSymbol(reference);
    result->SetLabel(renderer->Label());
    result->SetDescription(renderer->Description());
    ConvertVisualVariables(renderer, result);
    RegisterConvertedObject(symbol, reference, nullptr, layer);
    return Query<ICIMRenderer>(result);
}

// Gives null when the renderer, the list of field names, the legend interface or the group list is
// missing, or when a color ramp is present but does not convert. Unknown fields and classes
// without a symbol do not stop the conversion. Registration and reports come after the last of
// these exits, so a failed renderer reaches neither.
Ref<ICIMRenderer> CFeatureLayerConverterBase::ConvertUniqueValueRenderer(IFeatureLayer* layer,
                                                                         IUniqueValueRenderer* renderer) {
    if (!renderer) return nullptr;
    const auto defaultSymbol = renderer->DefaultSymbol();
    SetSymbolUnderTest(layer, defaultSymbol);
    const auto [names, allFound] = ConvertFieldNames(layer, renderer);
    const auto fields = Mirel::CreateStringList(names);
    const auto legend = Query<IRendererLegend>(renderer);
    const auto result = fields && legend ? Create<CIMUniqueValueRenderer>() : nullptr;
    const auto groups = result ? result->Groups() : nullptr;
    if (!groups) return nullptr;

    // The renderer's setting and its legend must agree. This is settled before the groups are
    // built, because it decides whether the default symbol's class is taken out of the first
    // group.
    const bool useDefault =
        renderer->UseDefaultSymbol() && LegendShowsDefault(legend, renderer->DefaultLabel());
    result->SetFields(fields);
    result->SetUseDefaultSymbol(useDefault);
    // Passed to the groups first and to the default symbol after them, and read by the report at
    // the end.
    std::vector<ClassWithoutSymbol> bare;
    const auto classes = ConvertUniqueValueGroups(renderer, groups, useDefault, bare);
    result->SetDefaultLabel(renderer->DefaultLabel());
    const auto defaultReference = ConvertSymbol(defaultSymbol, useDefault);
    if (defaultReference) result->SetDefaultSymbol(defaultReference);
    NoteClassSymbol(defaultSymbol, defaultReference, {ClassWithoutSymbol::kDefault, renderer->DefaultLabel()},
                    bare);

    const auto rampSource = Query<IUniqueValueColorRamp>(renderer);
    if (const auto ramp = rampSource ? rampSource->ColorRamp() : nullptr) {
        result->SetColorRamp(ConvertColorRamp(ramp));
        if (!result->ColorRamp()) return nullptr;
    }
    // Must follow ConvertUniqueValueGroups, because the values are added to the classes which that
    // call made.
    ConvertUniqueValues(layer, renderer, classes);
    ConvertVisualVariables(renderer, result);

    // The default symbol is what gets registered; only when it has no converted reference do the
    // two renderers take its place.
    if (defaultReference) {
        RegisterConvertedObject(defaultSymbol, defaultReference, nullptr, layer);
    } else {
        RegisterConvertedObject(renderer, result, nullptr, layer);
    }
    if (!allFound) AddPrepareResult(ResultCode::RendererFieldNotFound, nullptr, layer, renderer);
    ReportClassesWithoutSymbol(layer, renderer, bare);
    return Query<ICIMRenderer>(result);
}

// Gives what each class of the legend became: null for the default class and for one that could not be made.
// A class whose symbol does not convert keeps its place without one, so that the values find their classes.
CFeatureLayerConverterBase::ClassesByLegendIndex CFeatureLayerConverterBase::ConvertUniqueValueGroups(
    IUniqueValueRenderer* renderer, ICIMUniqueValueGroupList* groups, bool useDefault,
    std::vector<ClassWithoutSymbol>& bare) {
    // One row for each legend group and one entry for each legend class, added before any check
    // can skip it. If the first group has the default class and A, and the second has B, the rows
    // are null and A, then B; A has place 0 and B has place 1.
    ClassesByLegendIndex converted;
    int32_t place = 0;
    for (const auto& legendGroup : Query<IRendererLegend>(renderer)->LegendGroups()) {
        // True for the first group at most, so it must be read before the row is added and
        // converted stops being empty.
        const bool holdsDefault = useDefault && converted.empty();
        auto& row = converted.emplace_back();
        const auto group = legendGroup ? Create<CIMUniqueValueGroup>() : nullptr;
        const auto classes = group ? group->Classes() : nullptr;
        // The row stays empty here, so the range check in ConvertUniqueValues drops the values of
        // this group.
        if (!classes) continue;
        group->SetHeading(legendGroup->Heading());

        // A first group with nothing but the default class is not added to the CIM renderer. Any
        // other class keeps the group, even one that then fails to convert, since kept is set
        // before the conversion.
        bool kept = !holdsDefault;
        for (const auto& legendClass : legendGroup->Classes()) {
            auto& cimClass = row.emplace_back();
            if (!legendClass) continue;
            if (holdsDefault && IsSameObject(legendClass->Symbol(), renderer->DefaultSymbol())) continue;
            kept = true;
            cimClass = ConvertUniqueValueClass(legendClass);
            if (!cimClass) continue;
            NoteClassSymbol(legendClass->Symbol(), cimClass->Symbol(), {place, legendClass->Label()}, bare);
            classes->Add(cimClass);
            // Counts only the classes that were added, across all groups, so it can fall behind
            // the legend's own indexes.
            ++place;
        }
        if (kept) groups->Add(group);
    }
    return converted;
}

Ref<ICIMUniqueValueClass> CFeatureLayerConverterBase::ConvertUniqueValueClass(
    IRendererLegendClass* legendClass) {
    const auto reference = ConvertSymbol(legendClass->Symbol(), true);
    const auto result = Create<CIMUniqueValueClass>();
    if (!result) return nullptr;
    result->SetDescription(legendClass->Description());
    result->SetLabel(legendClass->Label());
    if (reference) result->SetSymbol(reference);
    return result;
}

// Asks the older renderer for the group and class index of each value and uses them in the table
// of converted classes. Values of the default class, or of a class that was not made, meet null
// there and are left out.
void CFeatureLayerConverterBase::ConvertUniqueValues(IFeatureLayer* layer, IUniqueValueRenderer* renderer,
                                                     const ClassesByLegendIndex& classes) {
    const auto lookup = Query<IUniqueValueLookup>(renderer);
    const auto values = lookup ? renderer->GetValues() : nullptr;
    if (!values) return;
    const String delimiter = renderer->FieldDelimiter();
    const auto isReal = RealFieldsOf(layer, renderer);
    for (const String& value : values->Items()) {
        // Preset so that a value the lookup does not place fails the range check below.
        int32_t group = -1, index = -1;
        lookup->FindValue(value, &group, &index);
        // The indexes come from the lookup and the rows from the walk over the legend, so both are
        // checked against the real sizes. std::ssize is signed, which keeps -1 from being compared
        // as a huge unsigned number.
        if (group < 0 || group >= std::ssize(classes) || index < 0 || index >= std::ssize(classes[group]))
            continue;
        const auto list = classes[group][index] ? classes[group][index]->Values() : nullptr;
        if (const auto converted = list ? ConvertUniqueValue(value, delimiter, isReal) : nullptr)
            list->Add(converted);
    }
}

}  // namespace mapweave

/*
 * Turns an "observationAger" into age breaks on the aging object of a tracking renderer.
 * ApplyObservationAger takes either a list of classes or a pair of range ends, and both ways lead
 * through AddAgeBreak, which styles a copy of one base symbol taken from the event renderer. The
 * flags gathered on the way say which of colour, alpha and size change with age; they go onto the
 * breaks and the renderer, and they decide the aging mode. The property pages are updated last, to
 * match the event renderer that the tracking renderer holds by then.
 */
#include "webmap/TrackAging.h"

#include "com/Persistence.h"
#include "model/older/aging.h"
#include "model/older/renderers.h"
#include "platform/webmap/DataForms.h"
#include "platform/webmap/SymbolForms.h"
#include "webmap/JsonAccess.h"

namespace mapweave {
namespace {

// Bits that are combined: colours and alphas in classes give 0x1 | 0x2 | 0x10000 = 0x10003.
enum AgingFlag : int32_t {
    kAgesColor = 0x1,
    kAgesAlpha = 0x2,
    kAgesSize = 0x8,
    kAdvancedAging = 0x10000,
    kGradientAging = 0x20000,
};

// For sizes, alphas and ages.
constexpr int32_t kNotGiven = -1;

// By olvanTimeUnits. The renderer knows no decades.
constexpr int32_t kUnitIndexes[] = {2, 0, 1, 2, 3, 4, 5, 6, 7, 2, 8};

// Codes past the table count as code 0 and give index 2. A negative code does too, since the cast
// to size_t makes it huge. Code 9 also gives 2, and code 10 gives 8.
int32_t UnitIndexOf(olvanTimeUnits units) {
    const auto code = static_cast<size_t>(units);
    return kUnitIndexes[code < std::size(kUnitIndexes) ? code : 0];
}

// The advanced bit is tested first and would win over the gradient bit. Classes set only the
// former and ranges only the latter, so colours or sizes without either bit, such as 0x1 or 0x8,
// give "No_Modification".
TextView AgingModeOf(int32_t flags) {
    if (flags & kAdvancedAging) return u"Advanced_Aging";
    return flags & kGradientAging ? u"Advanced_Gradient_Aging" : u"No_Modification";
}

// The size is a marker's size or a line's width; a fill takes the colour alone. A null colour or a
// size of -1 keeps what the base symbol has.
void SetSymbolColorAndSize(ISymbol* symbol, IColor* color, double size) {
    if (const auto marker = Query<IMarkerSymbol>(symbol)) {
        if (size != kNotGiven) marker->SetSize(size);
        if (color) marker->SetColor(color);
    } else if (const auto line = Query<ILineSymbol>(symbol)) {
        if (size != kNotGiven) line->SetWidth(size);
        if (color) line->SetColor(color);
    } else if (const auto fill = Query<IFillSymbol>(symbol); fill && color) {
        fill->SetColor(color);
    }
}

// Takes the symbol of the first value or first break as typical of the whole renderer. A renderer
// with no values or breaks ends at a random symbol for the geometry type.
Ref<ISymbol> BaseSymbolOf(IFeatureRenderer* renderer, olvanGeometryType type) {
    if (const auto simple = Query<ISimpleRenderer>(renderer)) return simple->Symbol();
    const auto unique = Query<IUniqueValueRenderer>(renderer);
    if (const auto values = unique ? unique->GetValues() : nullptr; values && values->Count() > 0)
        return unique->GetClassOfValue(values->Item(0))->Symbol();
    const auto breaks = Query<IClassBreaksRenderer>(renderer);
    return breaks && breaks->BreakCount() > 0 ? breaks->GetBreakSymbol(0) : CreateRandomSymbol(type);
}

// Alpha needs a colour to sit on, so a null one is replaced by a new RgbColor. A colour that is
// given is changed in place.
Ref<IColor> WithAlpha(Ref<IColor> color, int32_t alpha) {
    if (!color) color = Create<RgbColor>();
    color->SetTransparency(static_cast<uint8_t>(alpha));
    return color;
}

Ref<IAgeBreak> AddAgeBreak(IAging* aging, ISymbol* base, IColor* color, double size, int32_t flags) {
    // Every break needs its own copy: styling the shared base would carry one break's colour and
    // size over to the next.
    const auto symbol = CloneOf(base);
    SetSymbolColorAndSize(symbol, color, size);
    const auto ageBreak = Create<AgeBreak, IRendererLegendClass>();
    ageBreak->SetSymbol(symbol);
    Query<IAgeBreak>(ageBreak)->SetAgingFlags(flags);
    aging->AddAgeBreak(ageBreak);
    return Query<IAgeBreak>(ageBreak);
}

// Each class gets the flags of all so far. Returns those of the last.
int32_t AddAgeClasses(IAging* aging, IJSONArray* classes, ISymbol* base, int32_t unitIndex) {
    int32_t flags = 0;
    double previousAge = 0;
    for (const auto& json : json::ObjectsOf(classes)) {
        auto color = webforms::ReadColor(json::ArrayOf(json, u"color"));
        if (color) flags |= kAgesColor;
        if (const int32_t alpha = json::LongOf(json, u"alpha").value_or(kNotGiven); alpha != kNotGiven) {
            flags |= kAgesAlpha | kAdvancedAging;
            color = WithAlpha(color, alpha);
        }
        const double size = json::DoubleOf(json, u"size").value_or(kNotGiven);
        if (size != kNotGiven) flags |= kAgesSize;

        const double age = json::DoubleOf(json, u"oldestAge").value_or(0);
        const auto ageBreak = AddAgeBreak(aging, base, color, size, flags);
        ageBreak->SetUpperAge(age);
        // Each class starts where the one before it ended: oldest ages of 1, 5 and 10 give 0 to 1,
        // 1 to 5 and 5 to 10.
        ageBreak->SetLowerAge(std::exchange(previousAge, age));
        ageBreak->SetUnitIndex(unitIndex);
        ageBreak->SetBreakSetting(1);
    }
    return flags;
}

int32_t AddAgeRange(IAging* aging, IJSONObject* ager, ISymbol* base, double timeStep) {
    const auto sizes = json::ArrayOf(ager, u"sizeRange");
    const auto colors = json::ArrayOf(ager, u"colorRange");
    const auto alphas = json::ArrayOf(ager, u"alphaRange");
    const auto ages = json::ArrayOf(ager, u"ageRange");
    int32_t flags = (sizes ? kAgesSize : 0) | (colors ? kAgesColor : 0) | (alphas ? kAgesAlpha : 0);
    // An ageRange alone changes nothing about the symbols, so no breaks are added for it.
    if (flags == 0) return flags;
    // Colours with ages give 0x1 | 0x20000 = 0x20001, the gradient mode; sizes alone stay at 0x8.
    if (alphas || (colors && ages)) flags |= kGradientAging;

    // The second entry of every range makes the first break, and the first entry makes the second.
    for (const int32_t end : {1, 0}) {
        auto color = webforms::ReadColor(json::ArrayAt(colors, end));
        // An entry missing from alphaRange arrives as -1, which the cast to a byte in WithAlpha
        // turns into 255.
        if (alphas) color = WithAlpha(color, json::LongAt(alphas, end).value_or(kNotGiven));
        const auto ageBreak =
            AddAgeBreak(aging, base, color, json::DoubleAt(sizes, end).value_or(kNotGiven), flags);
        if (const double age = json::DoubleAt(ages, end).value_or(kNotGiven); age != kNotGiven) {
            ageBreak->SetUpperAge(age);
        } else if (timeStep != kNotGiven) {
            // With no age for this end, the time step spans the range: a step of 5 gives the first
            // break an upper age of 0 and the second 5. If the step is -1 too, the upper age is
            // not set.
            ageBreak->SetUpperAge(end == 0 ? timeStep : 0);
        }
    }
    return flags;
}

// An empty text stands for any other renderer, and UpdatePropertyPages then leaves the PageID
// alone.
TextView PageIDOf(IFeatureRenderer* renderer) {
    if (Answers<ISimpleRenderer>(renderer)) return u"{4EAB5691-8F9C-11d2-AB21-00C04FA334B3}";
    if (Answers<IClassBreaksRenderer>(renderer)) return u"{683C994F-A17B-11d1-8816-080009EC732A}";
    return Answers<IUniqueValueRenderer>(renderer) ? u"{683C994E-A17B-11d1-8816-080009EC732A}" : u"";
}

Ref<IPropertySet> SetWithin(IPropertySet* properties, TextView name) {
    return Query<IPropertySet>(PropertyOf(properties, name).AsObject());
}

void UpdatePropertyPages(IAgingRenderer* renderer, IFeatureRenderer* eventRenderer) {
    auto pages = renderer->PropertyPages();
    if (!pages) pages = Create<PropertySet>();
    const auto events = SetWithin(pages, u"Events");
    if (const TextView page = PageIDOf(eventRenderer); events && !page.empty())
        events->SetProperty(u"PageID", Variant(page));
    if (const auto temporal = SetWithin(SetWithin(events, u"Children"), u"Temporal"))
        temporal->SetProperty(u"Enabled", Variant(u"1"));
    pages->SetProperty(u"Events", Variant(events));
    // Needed above all when the set was created here, since the renderer does not hold it yet.
    renderer->SetPropertyPages(pages);
}

}  // namespace

bool IsTrackingLayerDefinition(IJSONObject* definition) {
    const auto drawing = json::ObjectOf(definition, u"drawingInfo");
    return json::ObjectOf(drawing, u"latestObservationRenderer") ||
           json::ObjectOf(drawing, u"trackLinesRenderer") || json::ObjectOf(drawing, u"observationAger");
}

// The renderer must have its event renderer before this call, because the property pages are
// chosen by what EventRenderer returns. Without an ager or an aging object nothing is changed.
void ApplyObservationAger(olvanGeometryType type, ITrackingRenderer* renderer, IJSONObject* ager,
                          double timeStepInterval, olvanTimeUnits timeStepUnits,
                          IFeatureRenderer* eventRenderer) {
    const auto aged = Query<IAgingRenderer>(renderer);
    const auto aging = aged ? aged->Aging() : nullptr;
    if (!ager || !aging) return;

    const auto unitText = json::ValueOf(ager, u"ageUnits").AsText();
    const auto units = unitText ? TesselTimeHelpers::ConvertXMLStringToTimeUnits(*unitText) : timeStepUnits;
    // Classes count only if ageUnits is given, as their ages mean nothing without a unit.
    // Otherwise the ranges are read.
    const auto classes = unitText ? json::ArrayOf(ager, u"agerClassBreakInfos") : nullptr;
    const auto base = BaseSymbolOf(eventRenderer, type);
    const int32_t flags = classes ? AddAgeClasses(aging, classes, base, UnitIndexOf(units))
                                  : AddAgeRange(aging, ager, base, timeStepInterval);
    // On for ranges, off for classes.
    aging->SetAgingSwitch(!classes);
    aging->SetAgingMode(AgingModeOf(flags));
    aged->SetAging(aging);
    aged->SetFirstAgingFlag(true);
    aged->SetSecondAgingFlag(false);
    aged->SetAgingFlags(flags);
    UpdatePropertyPages(aged, renderer->EventRenderer());
}

}  // namespace mapweave

/*
 * Builds the CIM renderer for one topology sub-layer from its drawing classes, along with the
 * default symbols used when the older renderers offer none. A single class becomes a simple
 * renderer. Several become one group of unique value classes, keyed by a pair of fields: whether
 * the feature is an exception, and the type of the rule.
 */
#include "speciallayers/TopologyRenderers.h"

#include "com/Creation.h"
#include "com/Format.h"
#include "model/cim/renderers.h"
#include "model/core/basics.h"
#include "platform/mapping/Arrays.h"
#include "platform/mapping/Colors.h"
#include "platform/mapping/Symbols.h"

namespace mapweave {
namespace {

// The rule types that a class with an empty rule type is spread over. A type absent from this list
// is not matched by such a class.
constexpr int32_t kRuleTypes[] = {1,  3,  4,  5,  7,  8,  10, 11, 13, 15, 16, 19, 20, 21, 22, 26,
                                  28, 29, 31, 34, 35, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46};

Ref<IStringArray> PairOf(TextView first, TextView second) {
    const String pair[] = {String(first), String(second)};
    return Mirel::CreateStringList(pair);
}

Ref<ICIMUniqueValueClass> MakeTopologyErrorClass(const TopologyClass& source) {
    const auto result = Create<CIMUniqueValueClass>();
    if (!result) return nullptr;
    // Each value is a pair of texts in the order of the fields set in MakeTopologyRenderer, the
    // exception mark first. An exception class for rule type 8 gives the one pair 1 and 8; an
    // error class without a rule type gives 31 pairs, from 0 and 1 up to 0 and 46.
    const auto addValue = [&](TextView ruleType) {
        const auto value = Create<CIMUniqueValue>();
        if (!value) return;
        value->SetFieldValues(PairOf(source.exceptions ? u"1" : u"0", ruleType));
        result->Values()->Add(value);
    };
    if (source.ruleType.empty()) {
        for (const int32_t ruleType : kRuleTypes) addValue(Format(u"%d", ruleType));
    } else {
        addValue(source.ruleType);
    }
    result->SetLabel(source.label);
    result->SetSymbol(source.symbol);
    return result;
}

Ref<ICIMColor> Opaque(double red, double green, double blue) {
    return Mirel::CreateRGBColor(red, green, blue, 100);
}

Ref<ICIMSymbol> OutlinedArea(ICIMColor* fill, ICIMColor* outline) {
    return Mirel::CreateMultiLayerPolygonSymbol(Mirel::CreateSolidFillSymbolLayer(fill),
                                                Mirel::CreateSolidStrokeSymbolLayer(outline, 2.5));
}

// Errors are drawn in red and exceptions in green. Lines and points of exceptions are also
// smaller, with width 1 against 2.5 and size 5 against 6. The dirty areas fall to the default case
// and get null.
Ref<ICIMSymbol> ErrorSymbol(TopologyRendererID id) {
    const auto red = Opaque(255, 128, 128);
    const auto green = Opaque(128, 255, 128);
    switch (id) {
        case TopologyRendererID::PolygonErrors:
            return OutlinedArea(red, Opaque(255, 0, 0));
        case TopologyRendererID::LineErrors:
            return Mirel::CreateSimpleLineSymbol(red, 2.5);
        case TopologyRendererID::PointErrors:
            return Mirel::PointFromMarkerSymbol(Mirel::CreateSimpleMarker(red, 6));
        case TopologyRendererID::PolygonExceptions:
            return OutlinedArea(Opaque(211, 255, 190), green);
        case TopologyRendererID::LineExceptions:
            return Mirel::CreateSimpleLineSymbol(green, 1);
        case TopologyRendererID::PointExceptions:
            return Mirel::PointFromMarkerSymbol(Mirel::CreateSimpleMarker(green, 5));
        default:
            return nullptr;
    }
}

}  // namespace

Ref<ICIMRenderer> MakeTopologyRenderer(std::span<const TopologyClass> classes) {
    // One class needs no telling apart, so its rule type, exception mark and label are not used
    // here.
    if (classes.size() == 1) {
        const auto simple = Create<CIMSimpleRenderer>();
        if (simple) simple->SetSymbol(classes.front().symbol);
        return Query<ICIMRenderer>(simple);
    }
    const auto renderer = Create<CIMUniqueValueRenderer>();
    const auto group = Create<CIMUniqueValueGroup>();
    if (!renderer || !group) return nullptr;
    renderer->Groups()->Add(group);
    // Features that match none of the pairs are not given a catch-all symbol.
    renderer->SetUseDefaultSymbol(false);
    // The order has to agree with the pairs made in MakeTopologyErrorClass, or the exception mark
    // would be compared with the rule type.
    renderer->SetFields(PairOf(u"IsException", u"TopoRuleType"));
    for (const TopologyClass& source : classes) {
        if (const auto made = MakeTopologyErrorClass(source)) group->Classes()->Add(made);
    }
    return Query<ICIMRenderer>(renderer);
}

Ref<ICIMSymbolReference> DefaultTopologyErrorSymbol(TopologyRendererID id) {
    const auto symbol = ErrorSymbol(id);
    const auto reference = symbol ? Mirel::WrapSymbol(symbol) : nullptr;
    if (reference) reference->SetSymbolName(u"");
    return reference;
}

Ref<ICIMSymbolReference> DefaultDirtyAreaSymbol() {
    // The fill has an alpha of 30 out of 100, so what lies under a dirty area shows through, while
    // the outline is opaque.
    const auto symbol =
        Mirel::CreateGenericPolygonSymbol(Mirel::CreateRGBColor(128, 128, 255, 30), Opaque(128, 128, 255), 2);
    return symbol ? Mirel::WrapSymbol(symbol) : nullptr;
}

}  // namespace mapweave

/*
 * Copies label classes from a source collection to the end of a CIM array. AppendLabelClasses
 * walks the source and keeps the set of names in use, while ConvertLabelClass builds one class
 * from its name, expression, query and placement. The LabelClassForm supplies what differs between
 * callers: the step for their own parts, the shape of the features and a callback for dropped
 * classes.
 */
#include "layers/LabelClasses.h"

#include <set>

#include "com/Creation.h"
#include "com/Format.h"
#include "com/Persistence.h"
#include "layers/LabelPlacement.h"
#include "layers/ShapeFamilies.h"
#include "model/cim/label_placement.h"
#include "model/older/label_placement.h"

namespace mapweave {
namespace {

using Names = std::set<String, LessNoCase>;

// A suffix goes after the name as it was, not as it is trimmed.
String FreeName(const String& name, const Names& taken) {
    String candidate(Trim(name));
    // Names are compared without regard to case: with "roads" and "ROADS_1" taken, "Roads" becomes
    // "Roads_2".
    for (int32_t n = 1; taken.contains(candidate); ++n) candidate = Format(u"%s_%d", name, n);
    return candidate;
}

LabelFeatureType FeatureTypeOf(olvanGeometryType shape) {
    switch (ShapeFamilyOf(shape)) {
        case ShapeFamily::Line:
            return LabelFeatureType::Line;
        case ShapeFamily::Area:
            return LabelFeatureType::Area;
        // Whatever is neither a line nor an area is labelled as a point.
        default:
            return LabelFeatureType::Point;
    }
}

ExpressionEngine EngineOf(IUnknown* parser) {
    if (ClassIDOf(parser) == CLSID_FirstExpressionParser) return ExpressionEngine::First;
    return ClassIDOf(parser) == CLSID_SecondExpressionParser ? ExpressionEngine::Second
                                                             : ExpressionEngine::Other;
}

void ConvertExpression(ILabelEngineProperties* source, ICIMLabelClass* target) {
    const auto parser = source ? source->ExpressionParser() : nullptr;
    const auto settings = Query<IExpressionParser>(parser);
    // Without a parser that answers IPersist, the class keeps the engine it was created with.
    if (Answers<IPersist>(parser)) target->SetExpressionEngine(EngineOf(parser));
    if (source) target->SetExpression(source->Expression());
    target->SetFlag23(settings && settings->Flag23());
}

// Leaves the class with the placement of one engine.
bool ConvertPlacement(ILabelClassPlacement* source, ICIMLabelClass* target,
                      std::optional<olvanGeometryType> shape) {
    const auto placement = source ? source->Placement() : nullptr;
    if (const auto standard = Query<IStandardPlacementProperties>(placement)) {
        // Exactly one placement is filled, in the object the new class already holds, and that of
        // the other engine is removed.
        target->SetVardoPlacement(nullptr);
        return ConvertStandardPlacementProperties(standard, target->StandardPlacement());
    }
    const auto vardo = Query<IVardoPlacementProperties>(placement);
    if (!vardo) return false;
    // This writes to the source placement, so the feature type must be set before
    // ConvertVardoPlacementProperties reads it.
    if (shape) vardo->SetFeatureType(FeatureTypeOf(*shape));
    target->SetStandardPlacement(nullptr);
    return ConvertVardoPlacementProperties(vardo, target->VardoPlacement());
}

Ref<ICIMLabelClass> ConvertLabelClass(ILabelClass* source, const Names& taken, const LabelClassForm& form) {
    const auto result = source ? Create<CIMLabelClass>() : nullptr;
    if (!result) return nullptr;
    result->SetName(FreeName(source->Name(), taken));
    // Called without a test, unlike the `dropped` callback: a form must always set
    // convertOwnParts, or std::function throws.
    form.convertOwnParts(source, result);
    ConvertExpression(Query<ILabelEngineProperties>(source), result);
    result->SetWhereClause(source->WhereClause());
    result->SetLong17(source->Long17());
    result->SetVisible(source->Visible());
    result->SetDouble13(source->Double13());
    result->SetDouble11(source->Double11());
    // The placement comes last and decides: if it cannot be converted, the class built so far is
    // given up and the caller gets null.
    return ConvertPlacement(Query<ILabelClassPlacement>(source), result, form.shape) ? result : nullptr;
}

}  // namespace

HRESULT AppendLabelClasses(ILabelClassCollection* source, ICIMLabelClassArray* target,
                           const LabelClassForm& form) {
    if (!source || !target) return E_POINTER;
    Names taken;
    // Names already in the target count as taken, so several sources can be appended to one array
    // in turn.
    for (const auto& earlier : target->Items()) {
        if (earlier) taken.insert(earlier->Name());
    }
    const auto classes = source->Items();
    for (int32_t place = 0; place < std::ssize(classes); ++place) {
        const auto& labelClass = classes[place];
        const auto converted = ConvertLabelClass(labelClass, taken, form);
        if (!converted) {
            // The place counts null entries too, although these are not reported: in A, null, B, a
            // dropped B is reported with place 2.
            if (labelClass && form.dropped) form.dropped(labelClass, place);
            continue;
        }
        // Entered only after success, so a dropped class does not use up its name.
        taken.insert(converted->Name());
        target->Add(converted);
    }
    return S_OK;
}

}  // namespace mapweave

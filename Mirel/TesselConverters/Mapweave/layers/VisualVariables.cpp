/*
 * Reads the rotation, transparency and size settings of an older renderer through three optional
 * interfaces and turns those in use into CIM visual variables. Each converter returns null for a
 * setting that is absent or unused. ConvertVisualVariables puts the others, in that order, into
 * one list for the CIM renderer.
 */
#include "layers/VisualVariables.h"

#include "com/Creation.h"
#include "model/cim/visual_variables.h"
#include "model/older/renderers.h"

namespace mapweave {
namespace {

constexpr int32_t kAxisCount = 3;

// 1 or 2 for the first of the two bits that is set; 0 for neither.
int32_t TypeFromBits(int32_t flags, int32_t firstBit, int32_t secondBit) {
    if (flags & firstBit) return 1;
    return flags & secondBit ? 2 : 0;
}

Ref<IUnknown> ConvertRotation(IRotationRenderer* renderer) {
    const int32_t flags = renderer ? renderer->RotationFlags() : 0;
    const auto variable = flags != 0 ? Create<CIMRotationVisualVariable>() : nullptr;
    if (!variable) return nullptr;
    auto values = renderer->RotationValues();
    // Brings the list to six numbers, with zeros for missing ones, so that both indexes in the
    // loop stay in range.
    values.resize(2 * kAxisCount);
    const Ref<ICIMRotationAxis> axes[] = {variable->FirstAxis(), variable->SecondAxis(),
                                          variable->ThirdAxis()};
    for (int32_t i = 0; i < kAxisCount; ++i) {
        if (!axes[i]) continue;
        // Bits 0 to 2 give the three axes type 1 and bits 3 to 5 give them type 2. Flags of 17,
        // which are bits 0 and 4, give the types 1, 2 and 0.
        axes[i]->SetRotationType(TypeFromBits(flags, 1 << i, 1 << (kAxisCount + i)));
        axes[i]->SetExpression(renderer->RotationExpression(i));
        // The values come grouped by kind, not by axis: the second axis takes values[1] and
        // values[4].
        axes[i]->SetDouble7(values[i]);
        axes[i]->SetDouble5(values[kAxisCount + i]);
    }
    variable->SetLong11(renderer->RotationLong7() != 0);
    return variable;
}

Ref<IUnknown> ConvertTransparency(ITransparencyRenderer* renderer) {
    const String field = renderer ? renderer->TransparencyField() : String();
    // An empty field name counts as no transparency, so no variable is made.
    const auto variable = field.empty() ? nullptr : Create<CIMTransparencyVisualVariable>();
    if (variable) variable->SetField(field);
    return variable;
}

Ref<IUnknown> ConvertSize(ISizeRenderer* renderer) {
    const int32_t flags = renderer ? renderer->SizeFlags() : 0;
    const auto variable = flags != 0 ? Create<CIMSizeVisualVariable>() : nullptr;
    if (!variable) return nullptr;
    auto values = renderer->SizeValues();
    values.resize(2);
    // Flags with neither bit, such as 4, still give a variable, with type 0.
    variable->SetSizeType(TypeFromBits(flags, 0x1, 0x2));
    variable->SetExpression(renderer->SizeExpression());
    variable->SetDouble7(values[0]);
    variable->SetDouble9(values[1]);
    variable->SetLong19(0);
    return variable;
}

}  // namespace

void ConvertVisualVariables(IUnknown* renderer, IUnknown* cimRenderer) {
    const auto target = Query<ICIMVisualVariables>(cimRenderer);
    const auto rotation = Query<IRotationRenderer>(renderer);
    const auto transparency = Query<ITransparencyRenderer>(renderer);
    const auto size = Query<ISizeRenderer>(renderer);
    const auto list =
        target && (rotation || transparency || size) ? Create<CIMVisualVariableList>() : nullptr;
    // A renderer with none of the three interfaces leaves here, before anything is set on the CIM
    // renderer.
    if (!list) return;
    for (const auto& variable :
         {ConvertRotation(rotation), ConvertTransparency(transparency), ConvertSize(size)}) {
        if (variable) list->Add(variable);
    }
    target->SetVisualVariables(list);
}

}  // namespace mapweave

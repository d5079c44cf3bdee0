/*
 * Decides whether a layer's symbols can be drawn the optimized way, by searching its renderer for
 * things that prevent it. CollectReasons goes down through the objects that the renderer holds,
 * and ReasonOf judges each by itself. Every find is recorded with the part and the layer and map
 * it belongs to, so the caller can report them all, not just the first.
 */
#include "platform/mapping/OptimizedDrawing.h"

#include <optional>

#include "model/cim/colors.h"
#include "model/cim/effects.h"
#include "model/cim/layers.h"
#include "model/cim/renderers.h"
#include "model/cim/symbols.h"
#include "model/cim/visual_variables.h"
#include "model/library/converters.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "model/runtime/Graph.h"
#include "model/runtime/Object.h"

namespace Mirel {
namespace {

// What is not drawn at all needs no blending.
bool IsTranslucent(ICIMColor* color) {
    return color && color->Alpha() > 0 && color->Alpha() < 100;
}

std::optional<DrawingReason> ReasonOfFill(ICIMFill* fill) {
    // Effects are tested first, so a translucent fill with an effect is reported for the effect
    // alone.
    if (const auto effects = fill->Effects(); effects && effects->Count() > 0)
        return DrawingReason::FillEffect;
    const auto solid = Query<ICIMSolidFill>(fill);
    if (!solid) return DrawingReason::NonSimpleFill;
    if (IsTranslucent(solid->Color())) return DrawingReason::TransparentColor;
    return {};
}

// Gives at most one reason for a part; the first test that fits wins.
std::optional<DrawingReason> ReasonOf(IUnknown* part) {
    if (const auto fill = Query<ICIMFill>(part)) return ReasonOfFill(fill);
    if (const auto stroke = Query<ICIMSolidStroke>(part); stroke && IsTranslucent(stroke->Color())) {
        return DrawingReason::TransparentColor;
    }
    // A halo counts only if it has both a symbol and a size above zero.
    if (const auto point = Query<ICIMPointSymbol>(part);
        point && point->HaloSymbol() && point->HaloSize() > 0) {
        return DrawingReason::MarkerHalo;
    }
    if (Answers<ICIMPictureMarker>(part)) return DrawingReason::PictureMarker;
    if (Answers<ICIMCharacterMarker>(part)) return DrawingReason::CharacterMarker;
    if (Answers<ICIMTextSymbol>(part)) return DrawingReason::TextSymbol;
    if (Answers<ICIMCallout>(part)) return DrawingReason::Callout;
    if (Answers<ICIMPrimitiveOverride>(part)) return DrawingReason::SymbolParameters;
    if (Answers<ICIMTransparencyVisualVariable>(part)) return DrawingReason::FieldTransparency;
    return {};
}

void CollectReasons(IUnknown* part, const sReasonDef& place, std::vector<sReasonDef>& reasons) {
    const model::Object* object = model::Object::From(part);
    if (!object) return;
    if (const auto reason = ReasonOf(part)) reasons.push_back({*reason, part, place.layer, place.map});
    // The search goes on below a part that already has a reason: a point symbol with a halo that
    // holds a picture marker gives two. An object held in two places is reported twice.
    for (const auto& member : object->Class().members) {
        const model::Value* value = object->Find(*member.property);
        if (!value) continue;
        for (IUnknown* held : model::HeldObjects(*value)) CollectReasons(held, place, reasons);
    }
}

}  // namespace

bool CanUseOptimizedSymbolLayerDrawing(ICIMDefinition* layer, IConverterAdmin* manager,
                                       std::vector<sReasonDef>& reasons) {
    const auto rendered = Query<ICIMRenderedLayer>(layer);
    // A layer without a renderer interface has no symbols to object to.
    if (!rendered) return true;

    // Without a manager, the layer and map in each reason stay null.
    sReasonDef place{};
    Ref<ILayer> registeredLayer;
    if (manager)
        manager->LookupObjectMapping(layer, place.map.Put(), registeredLayer.Put(), place.layer.Put());

    // The list may already hold reasons from other layers, so only those added by this call decide
    // the result.
    const size_t earlier = reasons.size();
    CollectReasons(rendered->Renderer(), place, reasons);
    return reasons.size() == earlier;
}

}  // namespace Mirel

/*
 * Turns a System into a spatial reference object and back. Describe decides which class to create,
 * and the code, when not 0, is used instead of the text.
 */
#include "platform/projection/SpatialReferences.h"

namespace projection {

Ref<ISpatialReference> MakeSpatialReference(const System& system) {
    const std::optional<Description> description = Describe(system);
    if (!description) return nullptr;
    const auto reference = Create<ISpatialReference>(
        description->projected ? CLSID_ProjectedCoordinateSystem : CLSID_GeographicCoordinateSystem);
    if (reference)
        system.code ? reference->SetFactoryCode(system.code) : reference->SetWellKnownText(system.text);
    return reference;
}

std::optional<System> SystemOf(ISpatialReference* reference) {
    if (!reference) return std::nullopt;
    // A reference with parts is answered for by its underlying one, and a null there gives
    // nothing.
    if (const auto parts = Query<ISpatialReferenceParts>(reference)) return SystemOf(parts->Underlying());
    const System system{reference->FactoryCode(), reference->WellKnownText()};
    return system == System() ? std::nullopt : std::optional(system);
}

}  // namespace projection

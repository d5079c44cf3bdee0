/*
 * Creates a checker by its class and hands it the target kind as a UID object that wraps the GUID.
 */
#include "platform/mapping/Checkers.h"

#include "com/Creation.h"
#include "model/core/basics.h"
#include "model/older/maps.h"

namespace Mirel {

Ref<IUnknown> CreateChecker(const CLSID& classID, const GUID& targetKind) {
    const auto checker = Create<IMapCheckerSetup>(classID);
    const auto identity = Create<UID, IClassIdentity>();
    if (!checker || !identity) return nullptr;
    identity->SetGuid(targetKind);
    checker->SetUp(Query<IUID>(identity));
    return checker;
}

}  // namespace Mirel

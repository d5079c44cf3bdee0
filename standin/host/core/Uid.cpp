/*
 * Shows an object's class identity as GUID text and sets it from such text.
 */
#include "model/core/basics.stored.h"
#include "model/runtime/Behaviour.h"

namespace host {
namespace {

class GuidAsText : public model::Stored<IUID> {
    HRESULT get_Value(VARIANT* out) override { return HandOut(GuidText(As<IClassIdentity>()->Guid()), out); }

    HRESULT put_Value(const VARIANT& value) override {
        const auto guid = ParseGuid(ToUtf8(value.AsText().value_or(u"")));
        // Text that does not parse gives E_INVALIDARG and leaves the identity as it was.
        return guid ? As<IClassIdentity>()->SetGuid(*guid) : E_INVALIDARG;
    }
};

const model::Behaviour<GuidAsText> kGuidAsText;

}  // namespace
}  // namespace host

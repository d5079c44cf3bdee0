/*
 * Reports E_FAIL for XML text that was never set, so callers can tell it from stored text, even
 * empty.
 */
#include "model/older/statistical_surfaces.stored.h"
#include "model/runtime/Behaviour.h"

namespace host {
namespace {

class OptionalXMLText : public model::Stored<IDovelXMLText> {
    HRESULT get_XMLText(BSTR* out) override { return IsSet(kXMLText) ? Stored::get_XMLText(out) : E_FAIL; }
};

const model::Behaviour<OptionalXMLText> kOptionalXMLText;

}  // namespace
}  // namespace host

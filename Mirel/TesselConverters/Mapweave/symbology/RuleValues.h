#pragma once

#include <optional>

#include "com/Variant.h"
#include "model/cim/symbols.h"

struct IDoubleArray;

// The CIM's numbers for the enumerations of representation attributes.
namespace mapweave {

std::optional<CIMCapStyle> ToCapStyle(int32_t style);
std::optional<CIMJoinStyle> ToJoinStyle(int32_t style);
int32_t ToLineDashEnding(int32_t ending);
int32_t ToClipping(int32_t clipping);
int32_t ToEndings(int32_t endings);
int32_t ToExtremity(int32_t endings, bool variableSize);
int32_t ToCenterMethod(int32_t method);

// Pairs of dash and gap, none of them 0. E_INVALIDARG unless the value is an array of doubles.
HRESULT ToDashTemplate(const VARIANT& value, Ref<IDoubleArray>& dashes);

}  // namespace mapweave

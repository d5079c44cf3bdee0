#pragma once

#include "com/Variant.h"

namespace model {

// How "$type" names the type of a variant, or of the elements of an array, in the JSON form.
inline constexpr std::pair<VARTYPE, std::string_view> kVariantNames[] = {
    {VT_NULL, "NULL"},       {VT_I1, "I1"},           {VT_UI1, "UI1"},
    {VT_I2, "I2"},           {VT_UI2, "UI2"},         {VT_I4, "I4"},
    {VT_UI4, "UI4"},         {VT_I8, "I8"},           {VT_R4, "R4"},
    {VT_R8, "R8"},           {VT_CY, "CY"},           {VT_DATE, "DATE"},
    {VT_DECIMAL, "DECIMAL"}, {VT_BOOL, "BOOL"},       {VT_BSTR, "BSTR"},
    {VT_ERROR, "ERROR"},     {VT_UNKNOWN, "UNKNOWN"}, {VT_DISPATCH, "DISPATCH"},
    {VT_VARIANT, "VARIANT"},
};

}  // namespace model

/*
 * Copies rounding, alignment width, separator and zero padding of an older numeric format into a
 * new CIM one; a format of another kind is turned away before anything is created.
 */
#include "platform/mapping/NumberFormats.h"

#include "com/Creation.h"

Ref<ICIMNumberFormat> Mirel::GetCIMNumberFormat(INumberFormat* format) {
    const auto numeric = Query<INumericFormat>(format);
    const auto converted = numeric ? Create<CIMNumericFormat>() : nullptr;
    if (!converted) return nullptr;
    converted->SetRoundingKind(numeric->RoundingKind());
    converted->SetRoundingValue(numeric->RoundingValue());
    converted->SetAlignmentWidth(numeric->AlignmentWidth());
    converted->SetUseSeparator(numeric->UseSeparator());
    converted->SetZeroPad(numeric->ZeroPad());
    return converted;
}

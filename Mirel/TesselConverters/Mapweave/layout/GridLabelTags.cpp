/*
 * Writes the dynamic text tags that make a coordinate look as the older grid label did.
 * CreateGridLabelTag finds out which label interface the grid's label answers to and hands it to
 * the builder for that kind. Most builders fill in a single tag, while the one for mixed fonts
 * writes two and wraps the second in font and colour tags. The small helpers above them turn
 * missing formats and failed reads into plain defaults, so the builders need not test for them.
 */
#include "layout/GridLabelTags.h"

#include <algorithm>
#include <cmath>

#include "com/Format.h"
#include "model/older/colors.h"
#include "model/older/display.h"
#include "model/older/grids.h"
#include "model/older/number_formats.h"
#include "model/older/spatial_references.h"
#include "platform/geometry/Plane.h"

// The blanks in these texts, odd as some are, belong to the format.
namespace mapweave {
namespace {

constexpr int64_t kMaxPlaceExponent = 9;  // the last power of ten within 32 bits
constexpr double kUnknownFontSize = 5;

// Ten to the given power: 3 gives 1000. Zero and negative exponents give 1, and anything above 9
// gives 1000000000, since the next power would overflow the result.
int32_t PlaceValue(int64_t exponent) {
    int32_t value = 1;
    for (int64_t i = 0; i < std::min(exponent, kMaxPlaceExponent); ++i) value *= 10;
    return value;
}

// Only VARIANT_TRUE counts.
template <class I>
bool IsTrue(const Ref<I>& object, HRESULT (I::*get)(VARIANT_BOOL*)) {
    // Starts as false, so a missing object or a failed read counts as off.
    VARIANT_BOOL flag = VARIANT_FALSE;
    return object && SUCCEEDED((object.Get()->*get)(&flag)) && flag == VARIANT_TRUE;
}

template <class I>
TextView FlagText(const Ref<I>& object, HRESULT (I::*get)(VARIANT_BOOL*)) {
    return IsTrue(object, get) ? u"True" : u"False";
}

int32_t DecimalPlacesOf(INumericFormat* format) {
    // The rounding value is a number of decimals only under this kind of rounding; under another
    // kind it means something else, and 0 is used.
    return format && format->RoundingKind() == RoundingKind::DecimalPlaces ? format->RoundingValue() : 0;
}

Ref<INumericFormat> NumericFormatOf(IFormattedGridLabel* label) {
    return Query<INumericFormat>(label ? label->NumberFormat() : nullptr);
}

TextView AngleUnitsOf(DMSLabelType type) {
    if (type == DMSLabelType::DecimalDegrees) return u"dd";
    // Types other than the two named are written in degrees, minutes and seconds.
    return type == DMSLabelType::DecimalMinutes ? u"ddm" : u"dms";
}

String CreateDMSGridLabelTag(IDMSGridLabel* label) {
    const auto format = label->LatLonFormat();
    return Format(
        uR"(<dyn type="grid" units="%s" decimalPlaces="%d" showDirections="%s" )"
        uR"(showZeroMinutes="%s" showZeroSeconds="%s"/>)",
        AngleUnitsOf(label->LabelType()), DecimalPlacesOf(Query<INumericFormat>(format)),
        FlagText(format, &ILatLonFormat::get_ShowDirections),
        FlagText(format, &ILatLonFormat::get_ShowZeroMinutes),
        FlagText(format, &ILatLonFormat::get_ShowZeroSeconds));
}

String CreateFormattedGridLabelTag(IFormattedGridLabel* label) {
    return Format(uR"(<dyn type="grid" decimalPlaces="0" showDirections="False" separator="%s" />)",
                  FlagText(NumericFormatOf(label), &INumericFormat::get_UseSeparator));
}

String CreatePlaceValueGridLabelTag(ICornerGridLabel* label) {
    const auto places = Query<IPlaceValueGridLabel>(label);
    if (!places) return uR"(<dyn type="grid" decimalPlaces="0" showDirections="False" />)";
    // The digits are raised to at least 2, so the place value is never below 10: 5 digits give
    // 10000, while 0, 1 and 2 digits all give 10.
    return Format(uR"(<dyn type="grid" placeValue="%d" digits="%d" />)",
                  PlaceValue(std::max(places->PlaceDigits(), 2) - 1), places->Digits());
}

TextView UnitsAttributeOf(IMapGrid* grid) {
    const auto intervals = Query<IGridIntervals>(grid);
    // A grid without intervals is treated as one of unknown units and gets no attribute. The texts
    // end in a blank because further attributes are appended directly.
    switch (intervals ? intervals->Units() : olvanUnits::Unknown) {
        case olvanUnits::Feet:
            return uR"(units="usft" )";
        case olvanUnits::Miles:
        case olvanUnits::NauticalMiles:
            return uR"(units="mi" )";
        case olvanUnits::Meters:
            return uR"(units="m" )";
        case olvanUnits::Kilometers:
            return uR"(units="km" )";
        default:
            return {};
    }
}

// That of the last of the leading digits of the eastings in the middle of the view.
int32_t PlaceValueInView(IDisplayView* view, int32_t leadingDigits) {
    // Counts the digits by dividing by ten until 1 or less is left. For a centre at 500000 that is
    // 6 digits, so with 2 leading digits the place value is 10000. Without an extent, or with a
    // negative centre, the count is 0 and the place value 1. The test for finite values keeps an
    // infinite centre from looping forever.
    const auto extent = Query<IViewExtentCoords>(view->Extent());
    int32_t digits = 0;
    for (double x = extent ? geometry::Center(extent->QueryExtent()).X : 0; std::isfinite(x) && x > 1;
         x /= 10)
        ++digits;
    return PlaceValue(digits - leadingDigits);
}

String WrapInFormattedTextTags(TextView text, IFont* font, IColor* color) {
    const auto description = DescribeFont(font);
    String opening = Format(u"<FNT name='%s' size='%.3f'>", font ? font->Name() : String(),
                            description ? description->Size() : kUnknownFontSize);
    String closing = u"</FNT>";
    // Openers are appended and closers put in front, which keeps the tags properly nested: bold
    // and italic open as FNT, BOL, ITA and close as ITA, BOL, FNT.
    const auto nest = [&](TextView opener, TextView closer) {
        opening += opener;
        closing.insert(0, closer);
    };

    if (font && font->Bold()) {
        nest(u"<BOL>", u"</BOL>");
    } else {
        // Text that is not bold is marked so explicitly, whereas missing underline and italic
        // simply get no tag.
        nest(u"<_BOL>", u"</_BOL>");
    }
    if (font && font->Underline()) nest(u"<UND>", u"</UND>");
    if (font && font->Italic()) nest(u"<ITA>", u"</ITA>");
    if (color) {
        constexpr TextView kColor = u"<CLR red='%d' green='%d' blue='%d' alpha='%d'>";
        const auto rgb = Query<IRgbColor>(color);
        nest(rgb ? Format(kColor, rgb->Red(), rgb->Green(), rgb->Blue(), rgb->Transparency())
                 : Format(kColor, 0, 0, 0, 0),
             u"</CLR>");
    }
    return opening.append(text).append(closing);
}

// One tag for the leading digits, and one in the second font for the rest.
String CreateMixedFontGridLabelTag(IMixedFontGridLabel* label, IMapGrid* grid, IDisplayView* view) {
    const auto format = NumericFormatOf(Query<IFormattedGridLabel>(label));
    String leading = uR"(<dyn type="grid" showDirections="False" )";
    if (format) leading += Format(uR"(separator="%s" )", FlagText(format, &INumericFormat::get_UseSeparator));
    const int32_t digits = label->GroupedDigits();
    // Without leading digits to set apart, one tag writes the whole number and the second font is
    // not used.
    if (digits < 1) return leading + uR"(decimalPlaces="0" />)";

    String rest = uR"(<dyn type="grid" vAlign ="top" )";
    leading += UnitsAttributeOf(grid);
    rest += UnitsAttributeOf(grid);
    // Both tags must name the same place, as it is where the number is split. At 500000 with 2
    // digits the first gets 10000 and the second 10000.right. Without a view neither gets a place.
    if (view) {
        const int32_t place = PlaceValueInView(view, digits);
        leading += Format(uR"(placeValue="%d")", place);
        rest += Format(uR"(placeValue="%d.right" )", place);
    }
    leading += Format(uR"( digits="%d"/>)", digits);
    // Decimals are written only if the format pads with zeros; a format of 3 decimals without
    // padding gives 0.
    rest += Format(uR"(decimalPlaces="%d" />)",
                   IsTrue(format, &INumericFormat::get_ZeroPad) ? DecimalPlacesOf(format) : 0);
    return leading + WrapInFormattedTextTags(rest, label->SecondFont(), label->SecondColor());
}

}  // namespace

String CreateGridLabelTag(IMapGrid* grid, IDisplayView* view) {
    const auto label = grid->Label();
    // Must come before the test for a formatted label: the builder for mixed fonts queries its
    // label for that interface too, so such a label can answer to both and would lose its second
    // font.
    if (const auto mixed = Query<IMixedFontGridLabel>(label))
        return CreateMixedFontGridLabelTag(mixed, grid, view);
    if (const auto formatted = Query<IFormattedGridLabel>(label))
        return CreateFormattedGridLabelTag(formatted);
    if (const auto corner = Query<ICornerGridLabel>(label)) return CreatePlaceValueGridLabelTag(corner);
    if (const auto dms = Query<IDMSGridLabel>(label)) return CreateDMSGridLabelTag(dms);
    return {};
}

Ref<IFontDescription> DescribeFont(IFont* font) {
    const auto resolver = font ? Create<FontInfoResolver>() : nullptr;
    return resolver ? resolver->Resolve(font) : nullptr;
}

}  // namespace mapweave

/*
 * Parses the text of a paint: a keyword, a colour in one of the CSS notations, or a url() with an
 * optional fallback. parsePaint tries ReadUrl first and gives whatever else there is to
 * ParsePlainPaint, which settles the keywords and leaves colours to ReadColor. That picks a reader
 * by the opening characters; the readers for functions share ReadColorArguments and end in Color,
 * which packs the channels. The readers pass on one Scanner and may stop early, so it is
 * ParsePlainPaint that insists on the end of the text. A default StyleValue stands for an invalid
 * paint throughout.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cwctype>
#include <numbers>
#include <span>
#include <utility>

#include "com/Numbers.h"
#include "svgmodel/Scanner.h"
#include "svgmodel/Styles.h"

namespace svgmodel {
namespace {

// A row of the two tables below. The names must be in lower case, since ReadNamedColor lowers what
// it has read before it looks them up.
struct NamedColor {
    TextView name;
    uint32_t rgb;  // 0xRRGGBB
};

// Sorted by name.
constexpr NamedColor colorKeywords[] = {
    {u"aliceblue", 0xF0F8FF},
    {u"antiquewhite", 0xFAEBD7},
    {u"aqua", 0x00FFFF},
    {u"aquamarine", 0x7FFFD4},
    {u"azure", 0xF0FFFF},
    {u"beige", 0xF5F5DC},
    {u"bisque", 0xFFE4C4},
    {u"black", 0x000000},
    {u"blanchedalmond", 0xFFEBCD},
    {u"blue", 0x0000FF},
    {u"blueviolet", 0x8A2BE2},
    {u"brown", 0xA52A2A},
    {u"burlywood", 0xDEB887},
    {u"cadetblue", 0x5F9EA0},
    {u"chartreuse", 0x7FFF00},
    {u"chocolate", 0xD2691E},
    {u"coral", 0xFF7F50},
    {u"cornflowerblue", 0x6495ED},
    {u"cornsilk", 0xFFF8DC},
    {u"crimson", 0xDC143C},
    {u"cyan", 0x00FFFF},
    {u"darkblue", 0x00008B},
    {u"darkcyan", 0x008B8B},
    {u"darkgoldenrod", 0xB8860B},
    {u"darkgray", 0xA9A9A9},
    {u"darkgreen", 0x006400},
    {u"darkgrey", 0xA9A9A9},
    {u"darkkhaki", 0xBDB76B},
    {u"darkmagenta", 0x8B008B},
    {u"darkolivegreen", 0x556B2F},
    {u"darkorange", 0xFF8C00},
    {u"darkorchid", 0x9932CC},
    {u"darkred", 0x8B0000},
    {u"darksalmon", 0xE9967A},
    {u"darkseagreen", 0x8FBC8F},
    {u"darkslateblue", 0x483D8B},
    {u"darkslategray", 0x2F4F4F},
    {u"darkslategrey", 0x2F4F4F},
    {u"darkturquoise", 0x00CED1},
    {u"darkviolet", 0x9400D3},
    {u"deeppink", 0xFF1493},
    {u"deepskyblue", 0x00BFFF},
    {u"dimgray", 0x696969},
    {u"dimgrey", 0x696969},
    {u"dodgerblue", 0x1E90FF},
    {u"firebrick", 0xB22222},
    {u"floralwhite", 0xFFFAF0},
    {u"forestgreen", 0x228B22},
    {u"fuchsia", 0xFF00FF},
    {u"gainsboro", 0xDCDCDC},
    {u"ghostwhite", 0xF8F8FF},
    {u"gold", 0xFFD700},
    {u"goldenrod", 0xDAA520},
    {u"gray", 0x808080},
    {u"green", 0x008000},
    {u"greenyellow", 0xADFF2F},
    {u"grey", 0x808080},
    {u"honeydew", 0xF0FFF0},
    {u"hotpink", 0xFF69B4},
    {u"indianred", 0xCD5C5C},
    {u"indigo", 0x4B0082},
    {u"ivory", 0xFFFFF0},
    {u"khaki", 0xF0E68C},
    {u"lavender", 0xE6E6FA},
    {u"lavenderblush", 0xFFF0F5},
    {u"lawngreen", 0x7CFC00},
    {u"lemonchiffon", 0xFFFACD},
    {u"lightblue", 0xADD8E6},
    {u"lightcoral", 0xF08080},
    {u"lightcyan", 0xE0FFFF},
    {u"lightgoldenrodyellow", 0xFAFAD2},
    {u"lightgray", 0xD3D3D3},
    {u"lightgreen", 0x90EE90},
    {u"lightgrey", 0xD3D3D3},
    {u"lightpink", 0xFFB6C1},
    {u"lightsalmon", 0xFFA07A},
    {u"lightseagreen", 0x20B2AA},
    {u"lightskyblue", 0x87CEFA},
    {u"lightslategray", 0x778899},
    {u"lightslategrey", 0x778899},
    {u"lightsteelblue", 0xB0C4DE},
    {u"lightyellow", 0xFFFFE0},
    {u"lime", 0x00FF00},
    {u"limegreen", 0x32CD32},
    {u"linen", 0xFAF0E6},
    {u"magenta", 0xFF00FF},
    {u"maroon", 0x800000},
    {u"mediumaquamarine", 0x66CDAA},
    {u"mediumblue", 0x0000CD},
    {u"mediumorchid", 0xBA55D3},
    {u"mediumpurple", 0x9370DB},
    {u"mediumseagreen", 0x3CB371},
    {u"mediumslateblue", 0x7B68EE},
    {u"mediumspringgreen", 0x00FA9A},
    {u"mediumturquoise", 0x48D1CC},
    {u"mediumvioletred", 0xC71585},
    {u"midnightblue", 0x191970},
    {u"mintcream", 0xF5FFFA},
    {u"mistyrose", 0xFFE4E1},
    {u"moccasin", 0xFFE4B5},
    {u"navajowhite", 0xFFDEAD},
    {u"navy", 0x000080},
    {u"oldlace", 0xFDF5E6},
    {u"olive", 0x808000},
    {u"olivedrab", 0x6B8E23},
    {u"orange", 0xFFA500},
    {u"orangered", 0xFF4500},
    {u"orchid", 0xDA70D6},
    {u"palegoldenrod", 0xEEE8AA},
    {u"palegreen", 0x98FB98},
    {u"paleturquoise", 0xAFEEEE},
    {u"palevioletred", 0xDB7093},
    {u"papayawhip", 0xFFEFD5},
    {u"peachpuff", 0xFFDAB9},
    {u"peru", 0xCD853F},
    {u"pink", 0xFFC0CB},
    {u"plum", 0xDDA0DD},
    {u"powderblue", 0xB0E0E6},
    {u"purple", 0x800080},
    {u"rebeccapurple", 0x663399},
    {u"red", 0xFF0000},
    {u"rosybrown", 0xBC8F8F},
    {u"royalblue", 0x4169E1},
    {u"saddlebrown", 0x8B4513},
    {u"salmon", 0xFA8072},
    {u"sandybrown", 0xF4A460},
    {u"seagreen", 0x2E8B57},
    {u"seashell", 0xFFF5EE},
    {u"sienna", 0xA0522D},
    {u"silver", 0xC0C0C0},
    {u"skyblue", 0x87CEEB},
    {u"slateblue", 0x6A5ACD},
    {u"slategray", 0x708090},
    {u"slategrey", 0x708090},
    {u"snow", 0xFFFAFA},
    {u"springgreen", 0x00FF7F},
    {u"steelblue", 0x4682B4},
    {u"tan", 0xD2B48C},
    {u"teal", 0x008080},
    {u"thistle", 0xD8BFD8},
    {u"tomato", 0xFF6347},
    {u"turquoise", 0x40E0D0},
    {u"violet", 0xEE82EE},
    {u"wheat", 0xF5DEB3},
    {u"white", 0xFFFFFF},
    {u"whitesmoke", 0xF5F5F5},
    {u"yellow", 0xFFFF00},
    {u"yellowgreen", 0x9ACD32},
};

// The colours of the system's parts, which it chooses: here those of a light theme. Sorted by name; the older
// names stand for the newer ones that replace them.
constexpr NamedColor kSystemColors[] = {
    {u"accentcolor", 0x0075FF},
    {u"accentcolortext", 0xFFFFFF},
    {u"activeborder", 0x767676},
    {u"activecaption", 0xFFFFFF},
    {u"activetext", 0xFF0000},
    {u"appworkspace", 0xFFFFFF},
    {u"background", 0xFFFFFF},
    {u"buttonborder", 0x767676},
    {u"buttonface", 0xEFEFEF},
    {u"buttonhighlight", 0xEFEFEF},
    {u"buttonshadow", 0xEFEFEF},
    {u"buttontext", 0x000000},
    {u"canvas", 0xFFFFFF},
    {u"canvastext", 0x000000},
    {u"captiontext", 0x000000},
    {u"field", 0xFFFFFF},
    {u"fieldtext", 0x000000},
    {u"graytext", 0x808080},
    {u"highlight", 0x3399FF},
    {u"highlighttext", 0xFFFFFF},
    {u"inactiveborder", 0x767676},
    {u"inactivecaption", 0xFFFFFF},
    {u"inactivecaptiontext", 0x808080},
    {u"infobackground", 0xFFFFFF},
    {u"infotext", 0x000000},
    {u"linktext", 0x0000EE},
    {u"mark", 0xFFFF00},
    {u"marktext", 0x000000},
    {u"menu", 0xFFFFFF},
    {u"menutext", 0x000000},
    {u"scrollbar", 0xFFFFFF},
    {u"selecteditem", 0x3399FF},
    {u"selecteditemtext", 0xFFFFFF},
    {u"threeddarkshadow", 0x767676},
    {u"threedface", 0xEFEFEF},
    {u"threedhighlight", 0x767676},
    {u"threedlightshadow", 0x767676},
    {u"threedshadow", 0x767676},
    {u"visitedtext", 0x551A8B},
    {u"window", 0xFFFFFF},
    {u"windowframe", 0x767676},
    {u"windowtext", 0x000000},
};

// The alpha runs from 0 to 1.
StyleValue Color(uint32_t red, uint32_t green, uint32_t blue, float alpha = 1) {
    // Also takes the conversion's worst case: a channel above 255 would otherwise spill into the
    // bits of its neighbour.
    const auto channel = [](uint32_t value) { return std::min(value, 255u); };
    // Red goes into the lowest byte and blue into the third, the reverse of the 0xRRGGBB used in
    // the tables: 255, 128, 0 is stored as 0x0080FF. The alpha becomes a byte, rounded, so 0.5
    // gives 127.5 and then 128.
    return {.kind = StyleValueKind::Normal,
            .color = channel(red) | channel(green) << 8 | channel(blue) << 16,
            .alpha = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255))};
}

// Expects no bits above the lower 24, as in the tables and in six hexadecimal digits; it is the
// way from their order of channels to the stored one.
StyleValue PackedColor(uint32_t rgb) {
    return Color(rgb >> 16, rgb >> 8 & 0xFF, rgb & 0xFF);
}

std::optional<uint32_t> HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return std::nullopt;
}

// Three, four, six or eight digits, the last of four or eight being the alpha; any other text makes no
// colour.
StyleValue ReadHexColor(Scanner& in) {
    uint32_t value = 0;
    int count = 0;
    for (; !in.AtEnd(); in.Take(1)) {
        const std::optional<uint32_t> digit = HexDigit(in.Peek());
        // Stops at the first other character without judging it. In "#ff00zz" four digits are read
        // as a colour, and ParsePlainPaint then refuses the text because "zz" is left.
        if (!digit) break;
        // Counting goes on past eight digits while the value does not, so a text that is too long
        // ends in the default case below instead of passing with its first digits shifted out.
        if (++count <= 8) value = value << 4 | *digit;
    }
    // Counts digits from the right, 0 being the last. Multiplying by 17 writes the digit twice, as
    // the short forms mean it: 0xA times 17 is 170, or 0xAA.
    const auto doubled = [&](int digit) { return (value >> 4 * digit & 0xF) * 17; };
    switch (count) {
        case 3:
            // For "#f80" the digits give 255, 136 and 0, the same as "#ff8800".
            return Color(doubled(2), doubled(1), doubled(0));
        case 4:
            return Color(doubled(3), doubled(2), doubled(1), doubled(0) / 255.0f);
        case 6:
            return PackedColor(value);
        case 8:
            // The alpha byte is divided by 255 because Color wants 0 to 1 and multiplies it back:
            // 0x80 is 128 and comes out as 128 again.
            return Color(value >> 24, value >> 16 & 0xFF, value >> 8 & 0xFF, (value & 0xFF) / 255.0f);
        default:
            return {};
    }
}

// A number, perhaps with a unit or a percent sign, or "none".
struct Component {
    float number = 0;
    bool percent = false;
    bool none = false;
    String unit;

    bool IsPlain() const { return !percent && !none && unit.empty(); }
};

std::optional<Component> ReadComponent(Scanner& in) {
    in.SkipWhitespace();
    // Looked for before the number, which this word is not. The other fields keep their initial
    // values, so code that uses the number without asking about none gets 0.
    if (StartsWithNoCase(in.Rest(), u"none")) {
        in.Take(4);
        return Component{.none = true};
    }
    Component component{.number = readPlainNumber(in)};
    // An infinite value is refused here because the arithmetic further on cannot bear it:
    // std::fmod of an infinite hue, for one, is not a number.
    if (in.Failed() || !std::isfinite(component.number)) return std::nullopt;
    // A percent sign and a unit exclude each other, as letters are collected only when there was
    // no sign. "50%" gives 50 with percent set, and "0.5TURN" gives 0.5 with the unit "turn" once
    // lowered.
    component.percent = in.Accept(u"%");
    while (!component.percent && std::iswalpha(in.Peek())) component.unit += in.Take(1);
    component.unit = ToLower(component.unit);
    return component;
}

// The arguments of a colour function: three apart by commas with perhaps a fourth, the alpha, after another
// comma; or three apart by white space with perhaps "/" and the alpha. Only the second form knows "none".
struct ColorArguments {
    std::array<Component, 3> channels;
    std::optional<Component> alpha;
    bool legacy = false;
};

// Starts just behind the opening bracket and takes the closing one as well. What the channels
// mean, and which units they may have, is left to the caller.
std::optional<ColorArguments> ReadColorArguments(Scanner& in) {
    ColorArguments arguments;
    for (size_t i = 0; i < arguments.channels.size(); ++i) {
        // What stands behind the first channel settles the form for the rest: a comma here asks
        // for commas everywhere.
        if (i == 1) {
            in.SkipWhitespace();
            arguments.legacy = in.Accept(u",");
        } else if (i == 2 && arguments.legacy) {
            in.SkipWhitespace();
            // A form begun with commas must go on with them, so "1, 2 3" is refused.
            if (!in.Accept(u",")) return std::nullopt;
        }
        const std::optional<Component> channel = ReadComponent(in);
        if (!channel) return std::nullopt;
        arguments.channels[i] = *channel;
    }
    in.SkipWhitespace();
    // The separator has to suit the form. In "1 2 3, 0.5" no "/" is found, and the check for the
    // closing bracket then fails at the comma.
    if (in.Accept(arguments.legacy ? u"," : u"/")) {
        arguments.alpha = ReadComponent(in);
        // A separator promises an alpha, so one with nothing readable behind it spoils the whole
        // colour rather than counting as opaque.
        if (!arguments.alpha) return std::nullopt;
    }
    in.SkipWhitespace();
    if (!in.Accept(u")")) return std::nullopt;
    const auto hasNone = [](const Component& c) { return c.none; };
    if (arguments.legacy &&
        (std::ranges::any_of(arguments.channels, hasNone) || (arguments.alpha && arguments.alpha->none)))
        return std::nullopt;
    return arguments;
}

// A number, or a percentage of 1.
std::optional<float> AlphaOf(const std::optional<Component>& alpha) {
    // An empty argument and an empty result differ: no alpha written means opaque, while an empty
    // result means one that makes the colour invalid, such as a number with a unit. Values outside
    // 0 to 1 pass, as Color clamps them.
    if (!alpha) return 1.0f;
    if (alpha->none) return 0.0f;
    if (!alpha->unit.empty()) return std::nullopt;
    return alpha->percent ? alpha->number / 100 : alpha->number;
}

uint32_t Channel(float value) {
    // Clamped before the conversion, since a negative number would turn into a huge unsigned one.
    // It rounds to the nearest, so 127.5 gives 128.
    return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

// Numbers of 0 to 255 or percentages, each clamped to what a channel holds; commas ask for all of one kind.
StyleValue ReadRgbColor(Scanner& in) {
    const auto rgb = ReadColorArguments(in);
    if (!rgb) return {};
    const auto& channels = rgb->channels;
    // The first channel sets the kind that the others are held to, though only in the form with
    // commas: "rgb(255, 20%, 0)" is refused, while "rgb(255 20% 0)" gives 255, 51 and 0.
    const bool percent = channels[0].percent;
    if (std::ranges::any_of(channels, [](const Component& c) { return !c.unit.empty(); }) ||
        (rgb->legacy &&
         std::ranges::any_of(channels, [&](const Component& c) { return c.percent != percent; }))) {
        return {};
    }
    const std::optional<float> alpha = AlphaOf(rgb->alpha);
    if (!alpha) return {};
    // One percent is 2.55 of 255, so 20% becomes 51. A channel of "none" has the number 0 and no
    // percent flag, and so needs no case of its own.
    const auto channel = [&](const Component& c) { return Channel(c.percent ? c.number * 2.55f : c.number); };
    return Color(channel(channels[0]), channel(channels[1]), channel(channels[2]), *alpha);
}

// How many degrees one of each unit has: 100grad are 90 and 0.5turn is 180. The empty unit makes a
// bare number count as degrees.
constexpr std::pair<TextView, float> kAngleUnits[] = {
    {u"", 1}, {u"deg", 1}, {u"grad", 0.9f}, {u"rad", 180 / std::numbers::pi_v<float>}, {u"turn", 360}};

// In degrees; none for what is no angle.
std::optional<float> HueOf(const Component& hue) {
    if (hue.none) return 0.0f;
    if (hue.percent) return std::nullopt;
    for (const auto& [unit, degrees] : kAngleUnits) {
        if (hue.unit == unit) return hue.number * degrees;
    }
    return std::nullopt;
}

// Red, green and blue from 0 to 1. The hue goes round.
std::array<float, 3> HslToRgb(float degrees, float saturation, float lightness) {
    // std::fmod keeps the sign of its first argument, hence the added turn and the second call:
    // -30 stays -30, becomes 330 and remains so, while 400 becomes 40, then 400, then 40 again.
    const float hue = std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f);
    // The spread between the strongest and the weakest channel. It is greatest at a lightness of
    // 0.5 and falls to nothing at 0 and 1, where each hue ends in black or white.
    const float c = (1 - std::abs(2 * lightness - 1)) * saturation;
    // The middle channel, which rises and falls once within every two sectors of 60 degrees.
    const float x = (1 - std::abs(std::fmod(hue / 60.0f, 2.0f) - 1)) * c;
    // Added to all three channels, so that their strongest and weakest lie evenly around the
    // lightness.
    const float m = lightness - c * 0.5f;
    // One row for each 60 degrees. A hue of 120 with saturation 1 and lightness 0.5 gives c = 1, x
    // = 0 and m = 0; its sector is 2, so the result is 0, 1, 0, pure green.
    const float sectors[6][3] = {{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}};
    // The limit keeps the index inside the table even if the division were to round up to 6.
    const size_t sector = std::min(static_cast<size_t>(hue / 60), size_t{5});
    return {sectors[sector][0] + m, sectors[sector][1] + m, sectors[sector][2] + m};
}

// As in CSS, the hue goes round and the percentages end at 0 and 100. With commas they must be percentages.
StyleValue ReadHslColor(Scanner& in) {
    const auto hsl = ReadColorArguments(in);
    if (!hsl) return {};
    const auto& [hueArgument, saturationArgument, lightnessArgument] = hsl->channels;
    const std::optional<float> degrees = HueOf(hueArgument);
    const std::optional<float> alpha = AlphaOf(hsl->alpha);
    // A bare number passes only in the form without commas, where it is taken as if it had the
    // sign: 50 and 50% are both half. A unit is refused in either form.
    const auto isPercentage = [&](const Component& c) {
        return c.unit.empty() && (c.percent || (!hsl->legacy));
    };
    if (!degrees || !alpha || !isPercentage(saturationArgument) || !isPercentage(lightnessArgument))
        return {};
    const float saturation = std::clamp(saturationArgument.number, 0.0f, 100.0f) / 100.0f;
    const float lightness = std::clamp(lightnessArgument.number, 0.0f, 100.0f) / 100.0f;
    const std::array<float, 3> rgb = HslToRgb(*degrees, saturation, lightness);
    const auto channel = [&](int i) { return Truncate<uint32_t>(rgb[i] * 255); };
    return Color(channel(0), channel(1), channel(2), *alpha);
}

// A hue with whiteness and blackness, apart by white space alone; a share of white and black that reaches 1
// is grey.
StyleValue ReadHwbColor(Scanner& in) {
    const auto hwb = ReadColorArguments(in);
    // The arguments may have been read well with commas, but this function knows no such form.
    if (!hwb || hwb->legacy) return {};
    const auto& [hueArgument, whiteArgument, blackArgument] = hwb->channels;
    const std::optional<float> degrees = HueOf(hueArgument);
    const std::optional<float> alpha = AlphaOf(hwb->alpha);
    // Makes 0 to 1 of a percentage or a bare number alike, with "none" as 0; an empty result means
    // that a unit was given.
    const auto share = [](const Component& c) -> std::optional<float> {
        if (c.none) return 0.0f;
        if (!c.unit.empty()) return std::nullopt;
        return std::clamp(c.number, 0.0f, 100.0f) / 100.0f;
    };
    const std::optional<float> white = share(whiteArgument);
    const std::optional<float> black = share(blackArgument);
    if (!degrees || !alpha || !white || !black) return {};
    // The pure hue, at full saturation and middle lightness, into which white and black are then
    // mixed.
    std::array<float, 3> rgb = HslToRgb(*degrees, 1, 0.5f);
    // At a sum of 1 or more nothing of the hue is left, and the factor in the other branch would
    // turn negative above it. Only the proportion counts then: 60% white and 60% black give 0.5, a
    // grey of 128. The sum cannot be zero in this division.
    if (*white + *black >= 1) {
        rgb.fill(*white / (*white + *black));
    } else {
        // Squeezes the hue into what white and black leave free. For a hue of 0 with 20% white and
        // 40% black, red is 1 * 0.4 + 0.2 = 0.6, or 153, and green and blue are 0.2, or 51.
        for (float& channel : rgb) channel = channel * (1 - *white - *black) + *white;
    }
    const auto channel = [&](int i) { return Channel(rgb[i] * 255); };
    return Color(channel(0), channel(1), channel(2), *alpha);
}

// Keywords are matched whatever their case; "transparent" is black with an alpha of 0.
StyleValue ReadNamedColor(Scanner& in) {
    in.SkipWhitespace();
    const String name = ToLower(readWord(in));
    StyleValue value = name == u"transparent" ? Color(0, 0, 0, 0) : StyleValue{};
    // The two tables have no name in common, and neither has "transparent", so at most one match
    // sets the value and the order of the search does not matter.
    for (const std::span<const NamedColor> table :
         {std::span<const NamedColor>(colorKeywords), std::span<const NamedColor>(kSystemColors)}) {
        // A binary search, which is why a new name has to go in at its sorted place: elsewhere it
        // could be missed, and so could others around it.
        const auto found = std::ranges::lower_bound(table, name, std::less(), &NamedColor::name);
        if (found != table.end() && found->name == name) value = PackedColor(found->rgb);
    }
    // The name is kept beside the colour it stands for, but not when the lookup failed.
    if (value.kind == StyleValueKind::Normal) value.text = name;
    return value;
}

// The functions of the colour names with and without "a", which CSS takes alike.
constexpr std::pair<TextView, StyleValue (*)(Scanner&)> kColorFunctions[] = {{u"rgb(", ReadRgbColor},
                                                                             {u"rgba(", ReadRgbColor},
                                                                             {u"hsl(", ReadHslColor},
                                                                             {u"hsla(", ReadHslColor},
                                                                             {u"hwb(", ReadHwbColor}};

// Colours of CSS that are valid but not read: they stand for what is left out.
constexpr TextView kOtherColorFunctions[] = {u"lab(",   u"lch(",       u"oklab(",     u"oklch(",
                                             u"color(", u"color-mix(", u"light-dark("};

// What follows the colour stays in the scanner.
StyleValue ReadColor(Scanner& in) {
    if (in.Accept(u"#")) return ReadHexColor(in);
    for (const auto& [name, read] : kColorFunctions) {
        // The names in the table end with the bracket, so "rgb(" does not match the start of
        // "rgba(" and the order of the rows is free.
        if (!StartsWithNoCase(in.Rest(), name)) continue;
        // Puts the scanner behind the bracket, where ReadColorArguments begins.
        in.Take(name.size());
        return read(in);
    }
    for (const TextView name : kOtherColorFunctions) {
        // Only a text that ends with a bracket is accepted as such a function; an unclosed
        // "lab(50" goes on to the named colours, where it finds no match.
        if (!StartsWithNoCase(in.Rest(), name) || !Trim(in.Rest()).ends_with(u')')) continue;
        // Takes everything that is left, so the check for the end of the text in ParsePlainPaint
        // does not turn the Unsupported result into an invalid one.
        in.Take(in.Rest().size());
        return {.kind = StyleValueKind::Unsupported, .text = String(kUnreadColorFunction)};
    }
    return ReadNamedColor(in);
}

// The reference may stand in single or double quotes.
StyleValue ReadUrl(Scanner& in) {
    if (!in.Accept(u"url(")) return {};
    in.SkipWhitespace();
    String reference;
    // Within quotes the reference runs to the same quote character again, so it may contain a
    // closing bracket. Without them the first closing bracket ends it.
    if (const char16_t quote = in.Peek(); quote == u'"' || quote == u'\'') {
        in.Take(1);
        reference = in.TakeUntil(quote);
        if (!in.Accept(TextView(&quote, 1))) return {};
    } else {
        reference = readWord(in, u')');
    }
    in.SkipWhitespace();
    if (!in.Accept(u")")) return {};
    return {.kind = StyleValueKind::Url, .text = std::move(reference)};
}

}  // namespace

// Text behind the closing bracket is not looked at here, while parsePaint reads it as the
// fallback.
StyleValue parseUrl(TextView text) {
    Scanner in(text);
    return ReadUrl(in);
}

namespace {

// A paint that is no url(): only these can follow one as its fallback, so a text of many url()s is read
// without going deeper for each.
StyleValue ParsePlainPaint(TextView text) {
    // These words come before the colours because each has a kind of its own and is in neither
    // table of names.
    if (EqualsNoCase(text, u"none")) return {StyleValueKind::None};
    if (EqualsNoCase(text, u"currentColor")) return {StyleValueKind::CurrentColor};
    if (EqualsNoCase(text, u"context-fill") || EqualsNoCase(text, u"context-stroke"))
        return {StyleValueKind::Unsupported};
    Scanner in(text);
    const StyleValue color = ReadColor(in);
    in.SkipWhitespace();
    // Refuses a colour with something behind it, so "red blue" is invalid although ReadColor was
    // content with "red".
    return in.AtEnd() ? color : StyleValue{};
}

}  // namespace

// Text after the colour makes it invalid, and so does an empty text. Keywords are matched whatever their
// case.
StyleValue parsePaint(TextView text) {
    Scanner in(text);
    if (StyleValue url = ReadUrl(in); url.kind == StyleValueKind::Url) {
        // For "url(#g) red" this reads "red", so hasFallback is set and its colour is copied into
        // the url's value. For a bare "url(#g)" the rest is empty, which is no paint, and
        // hasFallback stays false.
        const StyleValue fallback = ParsePlainPaint(Trim(in.Rest()));
        url.fallsBackToCurrentColor = fallback.kind == StyleValueKind::CurrentColor;
        url.fallsBackToUnread = fallback.kind == StyleValueKind::Unsupported;
        // currentColor counts as a fallback although its colour is not known yet; the flag above
        // tells the user of the value to put in the current one. A fallback that is valid but not
        // read has only fallsBackToUnread to show for it.
        url.hasFallback = fallback.kind == StyleValueKind::Normal || url.fallsBackToCurrentColor;
        url.color = url.hasFallback ? fallback.color : 0;
        url.alpha = fallback.alpha;
        return url;
    }
    // Starts again from the whole text, not from where the scanner stands, since ReadUrl may have
    // taken part of a url() before giving up. An unclosed "url(#g" is thus seen in full and
    // refused.
    return ParsePlainPaint(text);
}

}  // namespace svgmodel

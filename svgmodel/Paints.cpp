#include <algorithm>
#include <cmath>
#include <utility>

#include "com/Numbers.h"
#include "svgmodel/Scanner.h"
#include "svgmodel/Styles.h"

namespace svgmodel {
namespace {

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

StyleValue Color(uint32_t red, uint32_t green, uint32_t blue) {
    const auto channel = [](uint32_t value) { return std::min(value, 255u); };
    return {.kind = StyleValueKind::Normal,
            .color = channel(red) | channel(green) << 8 | channel(blue) << 16};
}

StyleValue PackedColor(uint32_t rgb) {
    return Color(rgb >> 16, rgb >> 8 & 0xFF, rgb & 0xFF);
}

std::optional<uint32_t> HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return std::nullopt;
}

// Three or six digits. Four or eight carry an alpha, which a colour here cannot hold,
// so they are passed over as rgba() is; any other text makes no colour.
StyleValue ReadHexColor(Scanner& in) {
    uint32_t value = 0;
    int count = 0;
    for (; !in.AtEnd(); in.Take(1)) {
        const std::optional<uint32_t> digit = HexDigit(in.Peek());
        if (!digit) break;
        if (++count <= 8) value = value << 4 | *digit;
    }
    if (count == 3) return Color((value >> 8) * 17, (value >> 4 & 0xF) * 17, (value & 0xF) * 17);
    if (count == 6) return PackedColor(value);
    return count == 4 || count == 8 ? StyleValue{StyleValueKind::Unsupported} : StyleValue{};
}

struct Component {
    float number;
    bool percent;
};

// Three numbers, each perhaps a percentage, apart by white space or one comma, and the closing parenthesis.
std::optional<std::array<Component, 3>> ReadComponents(Scanner& in) {
    std::array<Component, 3> components;
    for (bool first = true; Component & component : components) {
        if (!std::exchange(first, false)) skipWhitespaceAndComma(in);
        component.number = readPlainNumber(in);
        component.percent = in.Accept(u"%");
    }
    in.SkipWhitespace();
    if (in.Failed() || !in.Accept(u")") ||
        !std::isfinite(components[0].number + components[1].number + components[2].number)) {
        return std::nullopt;
    }
    return components;
}

uint32_t Channel(float value) {
    return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

// All numbers, or all percentages; each is clamped to what a channel holds.
StyleValue ReadRgbColor(Scanner& in) {
    const auto rgb = ReadComponents(in);
    if (!rgb) return {};
    const bool percent = (*rgb)[0].percent;
    if (std::ranges::any_of(*rgb, [&](const Component& c) { return c.percent != percent; })) return {};
    const auto channel = [&](const Component& c) { return Channel(percent ? c.number * 2.55f : c.number); };
    return Color(channel((*rgb)[0]), channel((*rgb)[1]), channel((*rgb)[2]));
}

// As in CSS, the hue goes round and the percentages end at 0 and 100.
StyleValue ReadHslColor(Scanner& in) {
    const auto hsl = ReadComponents(in);
    if (!hsl || (*hsl)[0].percent || !(*hsl)[1].percent || !(*hsl)[2].percent) return {};
    const float hue = std::fmod(std::fmod((*hsl)[0].number, 360.0f) + 360.0f, 360.0f);
    const float saturation = std::clamp((*hsl)[1].number, 0.0f, 100.0f) / 100.0f;
    const float lightness = std::clamp((*hsl)[2].number, 0.0f, 100.0f) / 100.0f;

    const float c = (1 - std::abs(2 * lightness - 1)) * saturation;
    const float x = (1 - std::abs(std::fmod(hue / 60.0f, 2.0f) - 1)) * c;
    const float m = lightness - c * 0.5f;
    const float sectors[6][3] = {{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}};
    const size_t sector = std::min(static_cast<size_t>(hue / 60), size_t{5});
    const auto channel = [&](int i) { return Truncate<uint32_t>((sectors[sector][i] + m) * 255); };
    return Color(channel(0), channel(1), channel(2));
}

// Keywords are matched whatever their case.
StyleValue ReadNamedColor(Scanner& in) {
    in.SkipWhitespace();
    const String name = ToLower(readWord(in));
    const auto found = std::ranges::lower_bound(colorKeywords, name, std::less(), &NamedColor::name);
    if (found == std::end(colorKeywords) || found->name != name) return {};
    StyleValue value = PackedColor(found->rgb);
    value.text = name;
    return value;
}

// What follows the colour stays in the scanner.
StyleValue ReadColor(Scanner& in) {
    if (in.Accept(u"#")) return ReadHexColor(in);
    const bool rgb = StartsWithNoCase(in.Rest(), u"rgb(");
    if (!rgb && !StartsWithNoCase(in.Rest(), u"hsl(")) return ReadNamedColor(in);
    in.Take(4);
    return rgb ? ReadRgbColor(in) : ReadHslColor(in);
}

// The reference may stand in single or double quotes.
StyleValue ReadUrl(Scanner& in) {
    if (!in.Accept(u"url(")) return {};
    in.SkipWhitespace();
    String reference;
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

StyleValue parseUrl(TextView text) {
    Scanner in(text);
    return ReadUrl(in);
}

// A colour has no alpha, so "transparent" paints nothing. Text after the colour makes it invalid.
StyleValue parsePaint(TextView text) {
    if (text.empty() || text == u"none" || EqualsNoCase(text, u"transparent")) return {StyleValueKind::None};
    if (EqualsNoCase(text, u"currentColor")) return {StyleValueKind::CurrentColor};
    if (text == u"context-fill" || text == u"context-stroke" || StartsWithNoCase(text, u"rgba(") ||
        StartsWithNoCase(text, u"hsla(")) {
        return {StyleValueKind::Unsupported};
    }
    Scanner in(text);
    if (StyleValue url = ReadUrl(in); url.kind == StyleValueKind::Url) {
        const StyleValue fallback = parsePaint(Trim(in.Rest()));
        url.hasFallback = fallback.kind == StyleValueKind::Normal;
        url.color = url.hasFallback ? fallback.color : 0;
        return url;
    }
    in = Scanner(text);
    const StyleValue color = ReadColor(in);
    in.SkipWhitespace();
    return in.AtEnd() ? color : StyleValue{};
}

}  // namespace svgmodel

#include "SVG2PraxConverterLib/FontSelector.h"

#include <algorithm>
#include <vector>

#include "SVG2PraxConverterLib/Placement.h"
#include "SVG2PraxConverterLib/Woff.h"

namespace Prax {

using namespace svgmodel;

namespace {

constexpr TextView kDefaultFamily = u"Tahoma";
constexpr LengthValue kDefaultSize = {12, LengthUnit::Pt};

// What stands between the character that follows the marker and the next single quote.
std::optional<TextView> QuotedAfter(TextView text, TextView marker) {
    const size_t found = text.find(marker);
    if (found == TextView::npos) return std::nullopt;
    const size_t start = found + marker.size() + 1;
    const size_t quote = text.find(u'\'', start);
    if (quote == TextView::npos) return std::nullopt;
    return text.substr(start, quote - start);
}

constexpr TextView kGenericFamilies[] = {u"serif", u"sans-serif", u"monospace", u"cursive", u"fantasy"};

// A relative size refers to the size around the element that declares it, in pixels. Such sizes are gathered
// from the inside out and worked out from the outside in.
double SizeOf(StyleStack styles) {
    std::vector<const StyleValue*> relative;
    const StyleValue* size = styles.get(StyleProperty::FontSize);
    while (size) {
        const LengthUnit unit = size->length.unit;
        if (unit != LengthUnit::Em && unit != LengthUnit::Ex && unit != LengthUnit::Percent) break;
        relative.push_back(size);
        while (styles.entries.back()->Find(StyleProperty::FontSize) != size) styles.entries.pop_back();
        styles.entries.pop_back();
        size = styles.get(StyleProperty::FontSize);
    }
    double pixels = lengthToPixels(size ? size->length : kDefaultSize, 0);
    for (auto inner = relative.rbegin(); inner != relative.rend(); ++inner) {
        pixels = lengthToPixels((*inner)->length, pixels, pixels);
    }
    return pixels;
}

// The family that Fontconfig chooses for a generic name, which is no family of its own.
std::optional<String> GenericFamily(TextView name) {
    const String generic = ToLower(name);
    if (std::ranges::count(kGenericFamilies, TextView(generic)) == 0) return std::nullopt;
    const auto typeface = fonts::FindTypeface(generic, fonts::StyleName(false, false));
    if (!typeface) return std::nullopt;
    return typeface->Family();
}

// A style that the typeface lacks is not taken. A missing family is judged by the one that stands in for it.
void ApplyStyle(TextView style, IPraxFont& font) {
    IPraxFont styled = font;
    if (const auto typeface = font.Typeface()) styled.family = typeface->Family();
    styled.style = style;
    if (EqualsNoCase(style, u"italic")) styled.style = u"italic";
    if (EqualsNoCase(style, u"normal") || EqualsNoCase(style, u"oblique")) styled.style = u"Regular";
    if (styled.IsValid()) font.style = styled.style;
}

void ApplySpacing(const StyleStack& styles, double viewportWidth, IPraxFont& font) {
    const auto ems = [&](double pixels) { return font.size != 0 ? pixels / font.size : 0; };
    const auto spacing = [&](StyleProperty property) {
        const StyleValue* value = styles.get(property);
        return value ? ems(lengthToPixels(value->length, viewportWidth, font.size)) : 0;
    };
    font.letterSpacing = spacing(StyleProperty::LetterSpacing);
    font.wordSpacing = spacing(StyleProperty::WordSpacing);
    // The common ligatures are shaped unless the letters are spaced apart, which would break them.
    font.ligatures = font.letterSpacing == 0;

    // A length in place of auto turns the font's own kerning off and spaces the characters by it besides.
    const StyleValue* kerning = styles.get(StyleProperty::Kerning);
    if (!kerning || kerning->number == kAutoKerning) return;
    font.kerning = false;
    font.letterSpacing += ems(kerning->number);
    font.ligatures = font.letterSpacing == 0;
}

}  // namespace

HRESULT FontSelector::processEmbedFontData(TextView styleText) {
    const std::optional<TextView> family = QuotedAfter(styleText, u"font-family:");
    if (!family) return E_FAIL;
    const TextView rest = styleText.substr(family->end() - styleText.begin());
    const std::optional<TextView> payload = QuotedAfter(rest, u"base64");
    if (!Contains(rest, u"data:application/font-woff") || !payload) return E_FAIL;
    const std::optional<Bytes> woff = DecodeBase64(ToUtf8(*payload));
    if (!woff) return E_FAIL;

    Bytes sfnt;
    RETURN_IF_FAILED(convertWoffToSfnt(*woff, sfnt));
    const std::optional<IPraxFont> font = IPraxFont::Load(std::move(sfnt));
    if (!font) return E_FAIL;
    m_embedded.emplace(*family, *font);
    return S_OK;
}

IPraxFont FontSelector::setupFont(const StyleStack& styles, double viewportWidth) const {
    const StyleValue* family = styles.get(StyleProperty::FontFamily);
    IPraxFont font = FontOfFamily(family ? family->text : String());
    font.size = SizeOf(styles);
    if (const StyleValue* style = styles.get(StyleProperty::FontStyle)) ApplyStyle(style->text, font);
    if (const StyleValue* variant = styles.get(StyleProperty::FontVariant)) {
        font.smallCapitals = variant->As<FontVariant>() == FontVariant::SmallCaps;
    }
    if (const StyleValue* decoration = styles.get(StyleProperty::TextDecoration)) {
        const auto has = [&](TextDecoration line) { return (decoration->keyword & uint32_t(line)) != 0; };
        font.underline = has(TextDecoration::Underline);
        font.strikethrough = has(TextDecoration::LineThrough);
        font.overline = has(TextDecoration::Overline);
    }
    ApplySpacing(styles, viewportWidth, font);
    return font;
}

// A single name that is not known gives way to the default; of a list, the last name stays.
IPraxFont FontSelector::FontOfFamily(String families) const {
    std::ranges::replace_if(
        families, [](char16_t c) { return c == u'\'' || c == u'"'; }, u' ');
    const std::vector<String> names = Split(families, u",");
    IPraxFont font;
    for (const String& name : names) {
        font.family = Trim(name);
        if (font.family.empty()) continue;
        if (CheckAndApplyEmbeddedFont(font.family, font) || fonts::IsInstalled(font.family)) return font;
        if (const auto generic = GenericFamily(font.family)) {
            font.family = *generic;
            return font;
        }
    }
    if (names.size() == 1) font.family = kDefaultFamily;
    return font;
}

bool FontSelector::CheckAndApplyEmbeddedFont(const String& family, IPraxFont& font) const {
    const auto found = m_embedded.find(family);
    if (found == m_embedded.end()) return false;
    font = found->second;
    return true;
}

double fontSizeOf(const StyleStack& styles) {
    return SizeOf(styles);
}

}  // namespace Prax

#pragma once

#include "platform/graphics/Text.h"
#include "svgmodel/Styles.h"

namespace Prax {

// In pixels, of the innermost element.
double fontSizeOf(const svgmodel::StyleStack& styles);

// Chooses the font of a text among the installed fonts and those that the document embeds.
class FontSelector {
public:
    // Registers the WOFF font of the first rule written font-family:'Name'; the first font for a name stays.
    HRESULT processEmbedFontData(TextView styleText);

    // Percentages of spacing are of the viewport's width.
    IPraxFont setupFont(const svgmodel::StyleStack& styles, double viewportWidth) const;

private:
    IPraxFont FontOfFamily(String families) const;
    bool CheckAndApplyEmbeddedFont(const String& family, IPraxFont& font) const;

    std::map<String, IPraxFont> m_embedded;
};

}  // namespace Prax

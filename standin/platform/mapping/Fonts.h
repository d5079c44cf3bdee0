#pragma once

#include "platform/graphics/Fonts.h"

struct IFont;
struct ITextSymbol;

namespace Mirel {

// The installed typeface that is nearest to a font object; a substitute when its family is missing.
fonts::TypefacePtr FindTypeface(IFont* font);

struct FakeStyles {
    bool bold = false;
    bool italic = false;
};

// The styles that the text's font asks for and its family does not have. Of a missing family nothing is
// known.
FakeStyles CheckFontForFakeStyles(ITextSymbol* text);

}  // namespace Mirel

#pragma once

#include "model/cim/symbols.h"
#include "platform/graphics/Path.h"

struct CIMPraxConverter {
    // The marker's glyph with an em of its size, y up, and the middle of its character cell at (0, 0).
    // Nothing when no font is installed.
    static std::optional<IPraxPath> ConvertCharacterMarker(ICIMCharacterMarker& marker);
};

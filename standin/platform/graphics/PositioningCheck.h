#pragma once

#include "platform/graphics/FontTables.h"

namespace fonts {

// Whether a positioning table (GPOS) is whole: its lists, every lookup and subtable and all that they point
// to lie within it, in formats that the shaper knows, and checking it takes no more reads than the table has
// bytes. HarfBuzz leaves out the parts of a table that its own check finds broken, or all of the table where
// they are many or the check runs too long, so the adjustments that the table gives are its own only where
// it is whole.
bool IsWholePositioningTable(const FontBytes& table);

}  // namespace fonts

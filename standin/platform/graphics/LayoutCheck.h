#pragma once

#include "platform/graphics/FontTables.h"

namespace fonts {

// Whether a substitution or positioning table (GSUB, GPOS) is whole: its lists, every lookup and subtable and
// all that they point to lie within it, in formats that the shaper knows, and checking it takes no more steps
// than the table has bytes, a step for each part read and each offset followed, as often as the table points
// to it. HarfBuzz leaves out the parts of a table that its own check finds broken, or all of the table where
// they are many or the check runs too long, so the adjustments that a positioning table gives are its own
// only where it is whole; and a line reads at each of its glyphs no more of a whole table than its check did.
bool IsWholeSubstitutionTable(const FontBytes& table);
bool IsWholePositioningTable(const FontBytes& table);

}  // namespace fonts

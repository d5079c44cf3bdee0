#pragma once

#include "com/Text.h"
#include "com/Unknown.h"

struct IDisplayView;
struct IFont;
struct IFontDescription;
struct IMapGrid;

namespace mapweave {

// The dynamic text that writes a coordinate as the grid's label does; empty for a label of no known kind.
// The view, which may be null, tells how many digits the coordinates have.
String CreateGridLabelTag(IMapGrid* grid, IDisplayView* view);

// What the host makes of the font; null when it cannot tell.
Ref<IFontDescription> DescribeFont(IFont* font);

}  // namespace mapweave

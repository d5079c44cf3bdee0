#pragma once

#include "com/Unknown.h"

struct ICIMGraphicFrame;
struct ICIMSymbolReference;

namespace mapweave {

// One polygon symbol that draws the frame's border, background and shadow, with effects for their gaps,
// corners and offset. It takes over the layers of the frame's symbols. Null for no frame.
Ref<ICIMSymbolReference> BuildFrameSymbol(ICIMGraphicFrame* frame);

}  // namespace mapweave

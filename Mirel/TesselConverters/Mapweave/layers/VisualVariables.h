#pragma once

struct IUnknown;

namespace mapweave {

// Rotation, transparency and size. A renderer that could have any of them gives a list, if only an empty one.
void ConvertVisualVariables(IUnknown* renderer, IUnknown* cimRenderer);

}  // namespace mapweave

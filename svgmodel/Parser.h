#pragma once

#include "com/Stream.h"
#include "svgmodel/Elements.h"

namespace svgmodel {

// The document's first svg element with everything supported below it; null when there is none or the
// document cannot be read. The path wins over the stream, which is read from where it stands.
std::unique_ptr<SvgElement> loadSvgDocument(TextView path, IStream* stream);

}  // namespace svgmodel

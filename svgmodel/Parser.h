#pragma once

#include "com/Stream.h"
#include "svgmodel/Elements.h"

namespace svgmodel {

// The document's first svg element with everything supported below it; null when there is none or the
// document cannot be read. The path, which may be a URL, wins over the stream, which is read from where it
// stands. `entityBytes` holds the expansion of entities below the reader's own bound.
// Null, with E_BOUNDS as the result for a document that nests or expands too far and E_FAIL for one that is
// no well-formed SVG document, or another failure of reading.
std::unique_ptr<SvgElement> loadSvgDocument(TextView path, IStream* stream, int32_t entityBytes = INT32_MAX,
                                            HRESULT* result = nullptr);

}  // namespace svgmodel

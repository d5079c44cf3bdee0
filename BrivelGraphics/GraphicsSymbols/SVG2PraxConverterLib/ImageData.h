#pragma once

#include "platform/graphics/Image.h"
#include "svgmodel/Elements.h"

namespace Prax {

// One of the two, or neither after a failure.
struct ImageData {
    std::optional<IPraxImage> raster;
    std::unique_ptr<svgmodel::SvgElement> document;
    size_t parsedBytes = 0;  // of a document, whether or not it was sound
};

// Reads a data URL, or downloads an http or https one. Anything else, a local path included, is E_FAIL.
HRESULT parseImageData(TextView href, ImageData& data);

}  // namespace Prax

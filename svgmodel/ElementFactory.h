#pragma once

#include "svgmodel/Elements.h"
#include "svgmodel/StartTag.h"

namespace svgmodel {

struct NewElement {
    std::unique_ptr<Element> element;  // null for a tag that is not supported
    Container* container = nullptr;    // null when the element's content is skipped
};

// The element for a start tag, with its attributes read. Throws Exc for a value that fails the document.
NewElement createElement(TextView name, const StartTag& tag);

// The part of a text's content that a tspan tag begins, with its attributes read.
TextSpan createTextSpan(const StartTag& tag);

}  // namespace svgmodel

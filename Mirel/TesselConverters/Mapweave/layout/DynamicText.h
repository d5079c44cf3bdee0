#pragma once

#include "com/Text.h"

namespace mapweave {

// A dynamic-text tag runs from this, in any case, to the first "/>".
inline constexpr TextView kDynamicTagStart = u"<dyn ";

// Turns the tags of the older dialect into those of the CIM. A text without tags stays as it is.
String RewriteLegacyDynamicText(TextView text);

}  // namespace mapweave

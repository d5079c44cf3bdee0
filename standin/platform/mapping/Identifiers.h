#pragma once

#include "com/Text.h"
#include "com/Unknown.h"

namespace Mirel {

// The same text for equal objects, in every run; empty for an object that cannot be serialised.
String GenerateHashFromObject(IUnknown* object);

}  // namespace Mirel

namespace RepositoryUtil {

String CreateGUIDString(bool braces);

}  // namespace RepositoryUtil

#pragma once

#include "com/Bytes.h"
#include "com/Text.h"

namespace mapweave {

// The IDs of resources/strings/NAME.strings are named in the generated "strings/NAME.h".
enum class StringID : int32_t {};

// From the localized table when it has the text, else from the library's own; empty for an unknown ID.
String LoadText(StringID id);

TextView FindEmbeddedText(StringID id);

// The content of resources/pictures/KIND/ID*; empty when there is none.
ByteView FindPictureResource(TextView kind, int32_t id);

}  // namespace mapweave

#pragma once

#include "com/Guid.h"
#include "com/Text.h"

// Problems that are reported beside the prepare results. They wait, for each thread, until the host takes
// them.
namespace MappingErrorUtil {

inline constexpr HRESULT kConversionError = MakeResult(0x8004300E);
inline constexpr HRESULT kConversionNote = MakeResult(0x00043104);

struct ErrorMessage {
    HRESULT code;
    String text;
    String source;  // what the text is about, such as a file or a definition, when not empty; shown before it
    GUID id;
};

void SetErrorMsg(HRESULT code, TextView text, TextView source = {}, const GUID& id = GUID_NULL);

// The oldest first.
std::vector<ErrorMessage> TakeErrorMessages();

}  // namespace MappingErrorUtil

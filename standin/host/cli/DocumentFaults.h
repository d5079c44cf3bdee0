#pragma once

#include "com/Text.h"

namespace cli {

// The library answers with a code alone, so the document is read once more to say what is wrong with it.
// Throws Failure or model::JsonError.
[[noreturn]] void ExplainFailure(TextView document, HRESULT status);

}  // namespace cli

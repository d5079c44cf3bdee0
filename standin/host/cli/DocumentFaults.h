#pragma once

#include <optional>

#include "com/Text.h"

namespace cli {

// The library answers with a code alone, so the document is read once more to say what is wrong with it.
// Throws Failure or model::JsonError.
[[noreturn]] void ExplainFailure(TextView document, HRESULT status);

// Whether the document holds maps of its own, whose losses its log names: a map, globe or scene document, and
// not a file of definitions, whose failure is told by the definition that cannot be read.
bool HoldsItsOwnMaps(TextView document);

// Why the page of a layout (.qorb) or report (.ustd) file cannot be read, and the name that the log gives it;
// nothing for a file of another kind, or when no reason is found.
struct PageFault {
    String name;
    String reason;
};
std::optional<PageFault> FindPageFault(TextView document);

}  // namespace cli

#pragma once

#include "com/Text.h"

struct ICIMRepository;
struct IPrepareResultsUpdater;

namespace mapweave {

// Writes the updater's results into a new XML file in the target's folder "ImportLog". E_INVALIDARG without a
// target or such a document, S_FALSE without an updater. `logPath` may be null.
HRESULT WriteImportLog(TextView documentPath, ICIMRepository* target, IPrepareResultsUpdater* updater,
                       BSTR* logPath);

}  // namespace mapweave

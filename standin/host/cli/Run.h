#pragma once

#include "model/cim/definitions.h"
#include "model/library/converters.h"
#include "model/library/results.h"

namespace cli {

// The library's main converter, which Ctrl-C can stop, and a repository for it to store into.
class Run {
public:
    Run();

    // One line on standard error for each result that the converter holds now.
    void ReportResults() const;

    // The repository's files, below the folder. Returns their paths.
    std::vector<String> WriteRepository(TextView folder) const;

    const Ref<IDocumentConverter> converter;
    const Ref<ICIMRepository> repository;
};

void RemoveIfEmpty(TextView folder);

// "warning: Roads: Layer uses a gradient fill". The code stands in for an empty message.
void ReportMessage(TextView type, TextView subject, TextView message, TextView code);

}  // namespace cli

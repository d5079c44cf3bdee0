#pragma once

#include "com/Bytes.h"
#include "com/Limits.h"
#include "com/Text.h"

namespace zip {

// The names of the files in the archive, in its order; none when it cannot be read.
std::vector<String> ListFiles(TextView archivePath);

// Nothing for a file that is missing, damaged, or larger than `limit` bytes once unpacked.
std::optional<Bytes> ReadFile(TextView archivePath, TextView name, size_t limit = limits::kUnpackedFileSize);

}  // namespace zip

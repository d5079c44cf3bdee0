#pragma once

#include <functional>

#include "com/Bytes.h"
#include "com/Text.h"

struct ICIMRepository;

namespace host {

struct RepositoryFile {
    String path;  // relative, and never leading out of the folder
    Bytes content;
};

// The definitions, the other content and the document information, with objects in their JSON form. The path
// of each is its URI, unless that came from outside and is no safe file name.
std::vector<RepositoryFile> ExportRepository(ICIMRepository* repository);

// The same files, each given to `write` as soon as it is made, so that a large document's are not all held at
// once.
void ExportRepository(ICIMRepository* repository, const std::function<void(const RepositoryFile&)>& write);

}  // namespace host

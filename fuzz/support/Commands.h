#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "com/Text.h"

// A fuzz target writes its input as files and hands them to one of the program's commands, just as
// `mapweave COMMAND FILE --out OUT` would.
namespace fuzz {

struct InputFile {
    std::string name;  // within the scratch folder
    std::string_view content;
};

// A flag of the command and the file that it names.
struct FileOption {
    std::string flag;
    std::string file;
};

// Runs the command on the first file, the others lying beside it. A failure that the command reports is its
// answer to the input, not a fault; the scratch folder is emptied afterwards.
void RunCommand(const std::string& command, const std::vector<InputFile>& files, const std::string& out,
                const std::vector<FileOption>& options = {});

// Hands the path of the first file to `call`, as a host that embeds the library would for a file that the
// program has no command for; whatever the call answers is its answer to the input.
void RunLibrary(const std::vector<InputFile>& files, const std::function<void(const String& path)>& call);

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz

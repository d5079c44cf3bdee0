#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A fuzz target writes its input as files and hands them to one of the program's commands, just as
// `mapweave COMMAND FILE --out OUT` would.
namespace fuzz {

struct InputFile {
    std::string name;  // within the scratch folder
    std::string_view content;
};

// Runs the command on the first file, the others lying beside it. A failure that the command reports is its
// answer to the input, not a fault; the scratch folder is emptied afterwards.
void RunCommand(const std::string& command, const std::vector<InputFile>& files, const std::string& out);

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz

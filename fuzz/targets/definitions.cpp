// A map, layout or report file, which already holds definitions; the kind follows from what it holds.
#include "support/Commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    std::string name = "input.mirel";
    if (text.find("\"layoutDefinition\"") != std::string_view::npos) name = "input.qorb";
    if (text.find("\"reportDefinition\"") != std::string_view::npos) name = "input.ustd";
    fuzz::RunCommand("convert", {{name, text}}, "out");
    return 0;
}

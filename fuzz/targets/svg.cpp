// An SVG picture turned into a vector marker.
#include "support/Commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::RunCommand("marker", {{"input.svg", fuzz::AsText(data, size)}}, "marker.json");
    return 0;
}

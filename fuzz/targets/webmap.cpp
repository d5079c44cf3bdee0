// Web-map JSON turned into a map document; its downloads all fail.
#include "support/Commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::RunCommand("webmap", {{"input.json", fuzz::AsText(data, size)}}, "map.pld");
    return 0;
}

// An enhanced metafile turned into a vector marker.
#include "support/Commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::RunCommand("marker", {{"input.emf", fuzz::AsText(data, size)}}, "marker.json");
    return 0;
}

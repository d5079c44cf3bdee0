// A GLB file described as a model.
#include "support/Commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::RunCommand("describe", {{"input.glb", fuzz::AsText(data, size)}}, "description.json");
    return 0;
}

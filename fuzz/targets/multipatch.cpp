// A multipatch in its JSON form exported as GLB.
#include "support/Commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::RunCommand("glb", {{"input.json", fuzz::AsText(data, size)}}, "model.glb");
    return 0;
}

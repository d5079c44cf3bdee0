// One object in its JSON form converted into the newer model.
#include "support/Commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::RunCommand("object", {{"input.json", fuzz::AsText(data, size)}}, "result.json");
    return 0;
}

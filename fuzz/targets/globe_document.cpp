// A globe document, as JSON text or as a compound file.
#include "support/Commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::RunCommand("convert", {{"input.tgk", fuzz::AsText(data, size)}}, "out");
    return 0;
}

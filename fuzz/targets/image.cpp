// An image of any kind shrunk into a thumbnail.
#include "support/Commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::RunCommand("thumbnail", {{"input.image", fuzz::AsText(data, size)}}, "thumbnail.png");
    return 0;
}

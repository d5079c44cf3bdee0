// An OBJ model with its materials exported as GLB. The materials begin at the first "newmtl"; the model
// names them with "mtllib model.mtl".
#include <algorithm>

#include "support/Commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const size_t materials = std::min(text.find("newmtl"), text.size());
    fuzz::RunCommand("glb", {{"model.obj", text.substr(0, materials)}, {"model.mtl", text.substr(materials)}},
                     "model.glb");
    return 0;
}

// Web-map JSON turned into a map document; its downloads all fail. From the first `{"services"` on, the input
// is the catalogue of the services that its layers name, given with --services.
#include <algorithm>

#include "support/Commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const size_t catalogue = std::min(text.find("{\"services\""), text.size());
    std::vector<fuzz::InputFile> files = {{"input.json", text.substr(0, catalogue)}};
    std::vector<fuzz::FileOption> options;
    if (catalogue < text.size()) {
        files.push_back({"services.json", text.substr(catalogue)});
        options.push_back({"--services", "services.json"});
    }
    fuzz::RunCommand("webmap", files, "map.pld", options);
    return 0;
}

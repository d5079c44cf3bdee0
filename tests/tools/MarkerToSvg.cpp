#include <iostream>
#include <sstream>

#include "host/Library.h"
#include "model/cim/symbols.h"
#include "model/runtime/JsonForm.h"
#include "support/MarkerSvg.h"

// marker2svg < MARKER.json > PICTURE.svg
int main() try {
    // Nothing else refers to the host, without which geometries have no behaviour.
    const host::Library library;
    std::ostringstream json;
    json << std::cin.rdbuf();
    const auto marker = Query<ICIMVectorMarker>(model::ReadJson(json.str(), "standard input"));
    if (!marker) throw std::runtime_error("the object is no vector marker");
    std::cout << test::MarkerAsSvg(*marker);
} catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
}

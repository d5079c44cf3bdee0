#include <iostream>
#include <sstream>

#include "model/cim/symbols.h"
#include "model/runtime/JsonForm.h"
#include "support/MarkerSvg.h"

// marker2svg < MARKER.json > PICTURE.svg
int main() try {
    std::ostringstream json;
    json << std::cin.rdbuf();
    const auto marker = Query<ICIMVectorMarker>(model::ReadJson(json.str(), "standard input"));
    if (!marker) throw std::runtime_error("the object is no vector marker");
    std::cout << test::MarkerAsSvg(*marker);
} catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
}

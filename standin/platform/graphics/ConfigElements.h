#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace fonts {

// An element directly inside the root of a font configuration file, as it is written there.
struct ConfigElement {
    std::string_view name;
    std::vector<std::pair<std::string_view, std::string_view>> attributes;  // each value inside its quotes
    std::string_view content;                                               // between its tags
    std::string_view markup;                                                // from its start tag to its end

    std::optional<std::string_view> Attribute(std::string_view attribute) const;
};

// The elements inside the root of a font configuration file, read without an XML library, whose loading would
// cost a run that draws text more than finding its font does. Null for a file that is not well formed as far
// as this checks, or that holds what it does not read: an encoding other than UTF-8, a document type with
// declarations of its own, a CDATA section, an entity other than XML's own, an attribute value with an entity
// or a line break in it, or a name with a namespace prefix.
std::optional<std::vector<ConfigElement>> ReadConfigElements(std::string_view text);

}  // namespace fonts

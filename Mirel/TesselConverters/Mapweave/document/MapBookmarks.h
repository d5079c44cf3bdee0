#pragma once

struct ICIMMapDefinition;
struct IMap;

namespace mapweave {

// A bookmark that cannot be converted is left out, and a map without any gets no list.
void ConvertBookmarks(IMap* map, ICIMMapDefinition* cimMap);

}  // namespace mapweave

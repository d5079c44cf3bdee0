#pragma once

#include <span>
#include <vector>

#include "com/Creation.h"
#include "com/Text.h"
#include "com/Variant.h"

// Named values in the order in which they were added.
using Dictionary = std::vector<std::pair<String, Variant>>;

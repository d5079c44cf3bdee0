#pragma once

#include "framework/ClassFactory.h"

namespace mapweave {

// Every class that the library serves, in the order of registration.
std::span<const ClassRow> ClassTable();

}  // namespace mapweave

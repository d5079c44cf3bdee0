#pragma once

#include <cstdint>
#include <istream>
#include <optional>

// Asks the kernel to give what the heap's current region has not touched yet in large pages. A large drawing
// fills tens of megabytes of small blocks there, and each page of 4 KB was a fault of its own on its first
// touch: most of such a run's faults, and a quarter of its time. A small run is better without it, as a large
// page is cleared whole and counts whole, so the caller asks it only of an input that makes a large heap.
// False where the region is not found or the kernel refuses the advice, as one built without large pages
// does.
bool AdviseLargeHeapPages();

struct Mapping {
    uintptr_t start, end;  // the end is past the mapping
    bool operator==(const Mapping&) const = default;
};

// The mapping that holds the address, in a list of the kernel's mappings as /proc/self/maps or smaps gives
// them: each mapping's line begins "start-end " in hexadecimal, and smaps's lines of detail after it do not.
// The list is read up to that mapping's line.
std::optional<Mapping> MappingHolding(uintptr_t address, std::istream& mappings);

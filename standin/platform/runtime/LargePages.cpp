/*
 * Finds the kernel's mapping around a freshly made heap block and advises large pages for the
 * whole of it.
 */
#include "platform/runtime/LargePages.h"

#include <sys/mman.h>

#include <charconv>
#include <fstream>
#include <memory>
#include <string>

std::optional<Mapping> MappingHolding(uintptr_t address, std::istream& mappings) {
    for (std::string line; std::getline(mappings, line);) {
        Mapping mapping{};
        const char* const last = line.data() + line.size();
        const auto [dash, failed] = std::from_chars(line.data(), last, mapping.start, 16);
        // A detail line such as "AnonHugePages:" parses as hexadecimal A, but no dash follows, so
        // it is skipped.
        if (failed != std::errc() || dash == last || *dash != '-') continue;
        const auto [space, after] = std::from_chars(dash + 1, last, mapping.end, 16);
        if (after != std::errc() || space == last || *space != ' ') continue;
        // With "1000-3000 ", the address 2fff is held and 3000 is not.
        if (address >= mapping.start && address < mapping.end) return mapping;
    }
    return std::nullopt;
}

bool AdviseLargeHeapPages() {
    // A block just made lies in the region that the next ones come from.
    const auto probe = std::make_unique<char>();
    std::ifstream maps("/proc/self/maps");
    const auto region = MappingHolding(reinterpret_cast<uintptr_t>(probe.get()), maps);
    // A mapping starts on a page boundary, as madvise requires of the address.
    return region &&
           madvise(reinterpret_cast<void*>(region->start), region->end - region->start, MADV_HUGEPAGE) == 0;
}

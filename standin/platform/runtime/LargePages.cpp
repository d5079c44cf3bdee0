#include "platform/runtime/LargePages.h"

#include <sys/mman.h>

#include <charconv>
#include <fstream>
#include <memory>
#include <string>

bool AdviseLargeHeapPages() {
    // A block just made lies in the region that the next ones come from.
    const auto probe = std::make_unique<char>();
    const auto address = reinterpret_cast<uintptr_t>(probe.get());
    std::ifstream maps("/proc/self/maps");
    // Each line begins "start-end " in hexadecimal.
    for (std::string line; std::getline(maps, line);) {
        uintptr_t start = 0;
        uintptr_t end = 0;
        const char* const last = line.data() + line.size();
        const auto [dash, failed] = std::from_chars(line.data(), last, start, 16);
        if (failed != std::errc() || dash == last || *dash != '-') continue;
        if (std::from_chars(dash + 1, last, end, 16).ec != std::errc()) continue;
        if (address < start || address >= end) continue;
        return madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) == 0;
    }
    return false;
}

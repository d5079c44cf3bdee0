#include <gmock/gmock.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/runtime/LargePages.h"
#include "support/Test.h"

namespace test {
namespace {

// The flags that the kernel lists for the mapping that holds the address ("hg" once large pages are advised).
std::string FlagsOfMappingHolding(const void* held) {
    const auto address = reinterpret_cast<uintptr_t>(held);
    std::ifstream mappings("/proc/self/smaps");
    bool holds = false;
    for (std::string line; std::getline(mappings, line);) {
        uintptr_t start = 0;
        uintptr_t end = 0;
        const char* const last = line.data() + line.size();
        const auto [dash, failed] = std::from_chars(line.data(), last, start, 16);
        if (failed == std::errc() && dash != last && *dash == '-' &&
            std::from_chars(dash + 1, last, end, 16).ec == std::errc()) {
            holds = address >= start && address < end;
        } else if (holds && line.starts_with("VmFlags:")) {
            return line + ' ';
        }
    }
    return {};
}

TEST(LargePages, WhatTheHeapGivesNextLiesInPagesAdvisedLarge) {
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "the kernel has no large pages to give";
    ASSERT_TRUE(AdviseLargeHeapPages());
    const auto block = std::make_unique<char>();
    EXPECT_THAT(FlagsOfMappingHolding(block.get()), testing::HasSubstr(" hg "));
}

}  // namespace
}  // namespace test

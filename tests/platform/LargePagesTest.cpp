#include <gmock/gmock.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/runtime/LargePages.h"
#include "support/Test.h"

namespace test {
namespace {

TEST(LargePages, TheMappingThatHoldsAnAddressIsFoundByItsLineAlone) {
    const std::string smaps =
        "00400000-00452000 r-xp 00000000 08:02 173521 /usr/bin/program\n"
        "Size:                328 kB\n"
        "Anonymous:             0 kB\n"
        "ABC0-ABD0\n"
        "7f00-zz00 rw-p 00000000 00:00 0\n"
        "7f0000000000-7f0002000000 rw-p 00000000 00:00 0\n"
        "VmFlags: rd wr mr mw me ac hg\n";
    const struct {
        uintptr_t address;
        std::optional<Mapping> found;
    } cases[] = {
        {0x400000, Mapping{0x400000, 0x452000}},
        {0x451FFF, Mapping{0x400000, 0x452000}},
        {0x452000, std::nullopt},  // the end is past the mapping
        {0xABC5, std::nullopt},    // a line without its permissions is no mapping's
        {0x7f00, std::nullopt},
        {0x7f0001000000, Mapping{0x7f0000000000, 0x7f0002000000}},
        {0x3FFFFF, std::nullopt},
    };
    for (const auto& [address, found] : cases) {
        std::istringstream mappings(smaps);
        EXPECT_EQ(MappingHolding(address, mappings), found) << std::hex << address;
    }
}

// The flags that the kernel lists for the mapping that holds the address ("hg" once large pages are advised).
std::string FlagsOfMappingHolding(const void* held) {
    std::ifstream smaps("/proc/self/smaps");
    if (!MappingHolding(reinterpret_cast<uintptr_t>(held), smaps)) return {};
    for (std::string line; std::getline(smaps, line);) {
        if (line.starts_with("VmFlags:")) return line + ' ';
    }
    return {};
}

TEST(LargePages, WhatTheHeapGivesNextLiesInPagesAdvisedLarge) {
    const bool advised = AdviseLargeHeapPages();
    const auto block = std::make_unique<char>();
    const std::string flags = FlagsOfMappingHolding(block.get());
    ASSERT_THAT(flags, testing::StartsWith("VmFlags:"));
    // A kernel built without large pages refuses the advice, and the heap goes on in small pages.
    EXPECT_EQ(advised, flags.find(" hg ") != std::string::npos) << flags;
    EXPECT_TRUE(advised || !std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
        << "the kernel has large pages to give, yet they were not advised";
}

}  // namespace
}  // namespace test

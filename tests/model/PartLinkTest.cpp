#include "model/runtime/PartLink.h"
#include "support/Test.h"

namespace test {
namespace {

using namespace model::part_link;

// Every address that an allocator of the program or of a host gives links with every key of a class's
// interfaces and comes back whole: the top of a user space of four-level page tables, and blocks whose top byte
// holds the tag of a heap that tags its blocks, which each access checks.
TEST(PartLink, KeepsEveryAddressAndKey) {
    const uintptr_t addresses[] = {0, 0x10, 0x7FFF'FFFF'FFF0, 0xFFFF'FFFF'FFF0, 0xB400'7F12'3456'7890,
                                   0x0F00'0000'0000'1000, 0xFF00'FFFF'FFFF'FFF0};
    const uint32_t keys[] = {0, 1, 34, 254, 255};
    for (const uintptr_t address : addresses) {
        for (const uint32_t key : keys) {
            ASSERT_TRUE(CanLink(address, key)) << std::hex << address << " " << key;
            EXPECT_EQ(NextOf(Link(address, key)), address) << std::hex << address << " " << key;
            EXPECT_EQ(KeyOf(Link(address, key)), key) << std::hex << address << " " << key;
        }
    }
}

// An address of five-level page tables, which a host may ask for above 2^48, and a key past the last are refused
// rather than folded into another part's.
TEST(PartLink, RefusesWhatItCannotHold) {
    EXPECT_FALSE(CanLink(uintptr_t{1} << 48, 1));
    EXPECT_FALSE(CanLink(0x00FF'FFFF'FFFF'FFF0, 1));
    EXPECT_FALSE(CanLink(0x10, kMostKey + 1));
}

}  // namespace
}  // namespace test

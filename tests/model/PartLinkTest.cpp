#include "model/runtime/PartLink.h"
#include "support/Test.h"

namespace test {
namespace {

using namespace model::part_link;

// Every address that an allocator of the program or of a host gives links with every key of a class's
// interfaces, with or without the marks of a destructor to run and of the owner, and comes back whole: the
// top of a user space of four-level page tables, and blocks whose top byte holds the tag of a heap that tags
// its blocks, which each access checks.
TEST(PartLink, KeepsEveryAddressAndKey) {
    const uintptr_t addresses[] = {0, 0x10, 0x7FFF'FFFF'FFF0, 0xFFFF'FFFF'FFF0, 0xB400'7F12'3456'7890,
                                   0x0F00'0000'0000'1000, 0xFF00'FFFF'FFFF'FFF0};
    const uint32_t keys[] = {0, 1, 34, 126, 127};
    for (const uintptr_t address : addresses) {
        for (const uint32_t key : keys) {
            ASSERT_TRUE(CanLink(address, key)) << std::hex << address << " " << key;
            for (const bool destroyed : {false, true}) {
                for (const bool toOwner : {false, true}) {
                    const uintptr_t link = Link(address, key, destroyed, toOwner);
                    SCOPED_TRACE(testing::Message()
                                 << std::hex << address << " " << key << " " << destroyed << " " << toOwner);
                    EXPECT_EQ(NextOf(link), address);
                    EXPECT_EQ(KeyOf(link), key);
                    EXPECT_EQ(IsDestroyed(link), destroyed);
                    EXPECT_EQ(IsToOwner(link), toOwner);
                }
            }
        }
    }
}

// An address of five-level page tables, which a host may ask for above 2^48, and a key past the last are refused
// rather than folded into another part's.
TEST(PartLink, RefusesWhatItCannotHold) {
    EXPECT_FALSE(CanLink(uintptr_t{1} << 48, 1));
    EXPECT_FALSE(CanLink(0x00FF'FFFF'FFFF'FFF0, 1));
    EXPECT_FALSE(CanLink(0x0080'0000'0000'1000, 1));
    EXPECT_FALSE(CanLink(0x11, 1));
    EXPECT_FALSE(CanLink(0x10, kMostKey + 1));
}

}  // namespace
}  // namespace test

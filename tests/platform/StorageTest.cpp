#include <cstring>

#include "platform/storage/Gzip.h"
#include "platform/storage/Storage.h"
#include "support/HttpServer.h"
#include "support/Test.h"

namespace {

void Put(IStorage* storage, TextView name, std::string_view content) {
    Ref<IStream> stream;
    ASSERT_EQ(storage->CreateStream(name, stream.Put()), S_OK);
    ASSERT_EQ(WriteBytes(stream, AsBytes(content)), S_OK);
}

std::string Get(IStorage* storage, TextView name) {
    Ref<IStream> stream;
    Bytes content;
    if (SUCCEEDED(storage->OpenStream(name, stream.Put()))) ReadWholeStream(stream, content);
    return stream ? std::string(AsChars(content)) : "(none)";
}

TEST(Storage, OnlyWhatIsCommittedReachesTheFile) {
    const test::Folder folder;
    const String path = folder.Write(u"file", "earlier");
    const std::string large(100'000, 'x');
    Ref<IStorage> storage;
    ASSERT_EQ(StgCreateDocfile(path, storage.Put()), S_OK);
    Put(storage, u"Small", "one");
    Put(storage, u"Large", large);
    Put(storage, u"Empty", "");
    EXPECT_EQ(test::ReadText(path), "earlier");
    ASSERT_EQ(storage->Commit(), S_OK);
    Put(storage, u"Small", "two");
    Put(storage, u"Reverted", "three");
    storage->Revert();
    ASSERT_EQ(storage->Commit(), S_OK);

    ASSERT_EQ(StgOpenStorage(path, storage.Put()), S_OK);
    EXPECT_EQ(Get(storage, u"SMALL"), "one");
    EXPECT_EQ(Get(storage, u"Large"), large);
    EXPECT_EQ(Get(storage, u"Empty"), "");
    EXPECT_EQ(Get(storage, u"Reverted"), "(none)");
    EXPECT_EQ(storage->Commit(), STG_E_ACCESSDENIED);

    const std::string whole = test::ReadText(path);
    EXPECT_EQ(StgOpenStorage(folder.Write(u"cut", whole.substr(0, whole.size() / 2)), storage.Put()),
              STG_E_READFAULT);
    EXPECT_EQ(StgOpenStorage(folder.Write(u"text", "{}"), storage.Put()), STG_E_INVALIDHEADER);
    EXPECT_EQ(StgOpenStorage(folder.Path(u"missing"), storage.Put()), STG_E_FILENOTFOUND);
    EXPECT_EQ(StgCreateDocfile(folder.Path(u"missing/file"), storage.Put()), STG_E_FILENOTFOUND);
}

// The root's right sibling is also its child, so the directory names the one stream twice. libgsf drops it;
// what matters is that opening the file leaks nothing, which the sanitizer build checks.
TEST(Storage, ADirectoryThatNamesAStreamTwiceLeaksNothing) {
    const test::Folder folder;
    Ref<IStorage> storage;
    ASSERT_EQ(StgCreateDocfile(folder.Path(u"sound"), storage.Put()), S_OK);
    Put(storage, u"Document", "{}");
    ASSERT_EQ(storage->Commit(), S_OK);
    std::string file = test::ReadText(folder.Path(u"sound"));

    // The header gives the directory's first sector at 0x30; the root entry comes first, with its right
    // sibling at 0x48 and its child at 0x4C.
    uint32_t sector = 0;
    std::memcpy(&sector, file.data() + 0x30, sizeof sector);
    const size_t root = 512 * (size_t{sector} + 1);
    ASSERT_LE(root + 0x50, file.size());
    std::memcpy(file.data() + root + 0x48, file.data() + root + 0x4C, sizeof sector);

    const HRESULT result = StgOpenStorage(folder.Write(u"twice", file), storage.Put());
    EXPECT_TRUE(result == S_OK || result == STG_E_READFAULT) << result;
}

// Reading a directory costs the square of its entries, so one with room for more than a document could need
// is refused before it is read, and one within the bound is read whole.
TEST(Storage, ADirectoryOfTooManyEntriesIsNotRead) {
    const test::Folder folder;
    for (const auto& [streams, result] :
         {std::pair{kStorageEntries - 8, S_OK}, {kStorageEntries, E_BOUNDS}}) {
        const String path = folder.Path(FromUtf8(std::to_string(streams)));
        Ref<IStorage> storage;
        ASSERT_EQ(StgCreateDocfile(path, storage.Put()), S_OK);
        for (uint64_t i = 0; i < streams; ++i) Put(storage, FromUtf8("S" + std::to_string(i)), "");
        ASSERT_EQ(storage->Commit(), S_OK);
        EXPECT_EQ(StgOpenStorage(path, storage.Put()), result) << streams;
        if (result == S_OK) {
            EXPECT_EQ(storage->StreamNames().size(), streams);
        }
    }
}

// A packed document is unpacked up to the bound and no further, and one that fits it exactly is whole.
TEST(Gzip, UnpacksUpToTheBoundAndTellsDamageFromSize) {
    const std::string text(10'000, 'x');
    const std::string packed = test::Gzip(text);
    const struct {
        std::string packed;
        size_t limit;
        gzip::Unpacked answer;
    } cases[] = {
        {packed, text.size(), gzip::Unpacked::Whole},
        {packed, text.size() * 2, gzip::Unpacked::Whole},
        {packed, text.size() - 1, gzip::Unpacked::TooLarge},
        {packed.substr(0, packed.size() / 2), text.size(), gzip::Unpacked::Damaged},
        {packed.substr(0, packed.size() - 4), text.size(), gzip::Unpacked::Damaged},
        {"\x1F\x8B not packed", text.size(), gzip::Unpacked::Damaged},
    };
    for (const auto& [input, limit, answer] : cases) {
        Bytes unpacked;
        EXPECT_EQ(gzip::Unpack(AsBytes(input), limit, unpacked), answer) << input.size() << " " << limit;
        EXPECT_LE(unpacked.size(), limit);
        if (answer == gzip::Unpacked::Whole) {
            EXPECT_EQ(AsChars(unpacked), text);
        }
    }
    EXPECT_TRUE(gzip::IsPacked(AsBytes(packed)));
    EXPECT_FALSE(gzip::IsPacked(AsBytes(std::string_view("\x1F"))));
}

}  // namespace

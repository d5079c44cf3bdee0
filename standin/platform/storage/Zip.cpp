/*
 * Lists and reads the files of a zip archive through minizip. Each call opens the archive anew and
 * closes it through the Archive handle on every return, so no state is kept between calls.
 */
#include "platform/storage/Zip.h"

#include <minizip/unzip.h>

#include <memory>

#include "platform/runtime/OutsideLibrary.h"
#include "platform/runtime/Paths.h"

namespace zip {
namespace {

// Only KMZ files need minizip.
const platform::OutsideLibrary kMinizip{MAPWEAVE_MINIZIP_LIBRARY};
OUTSIDE_FUNCTION(kMinizip, unzClose);
OUTSIDE_FUNCTION(kMinizip, unzCloseCurrentFile);
OUTSIDE_FUNCTION(kMinizip, unzGetCurrentFileInfo64);
OUTSIDE_FUNCTION(kMinizip, unzGoToFirstFile);
OUTSIDE_FUNCTION(kMinizip, unzGoToNextFile);
OUTSIDE_FUNCTION(kMinizip, unzLocateFile);
OUTSIDE_FUNCTION(kMinizip, unzOpen64);
OUTSIDE_FUNCTION(kMinizip, unzOpenCurrentFile);
OUTSIDE_FUNCTION(kMinizip, unzReadCurrentFile);

using Archive = std::unique_ptr<void, platform::FreedBy<unzClose>>;

Archive Open(TextView path) {
    return Archive(unzOpen64(NativePath(path).c_str()));
}

}  // namespace

std::vector<String> ListFiles(TextView archivePath) {
    std::vector<String> names;
    const Archive archive = Open(archivePath);
    if (!archive) return names;
    for (int status = unzGoToFirstFile(archive.get()); status == UNZ_OK;
         status = unzGoToNextFile(archive.get())) {
        // The buffer is zeroed and its last byte withheld from minizip, so even a name that fills
        // it stays terminated.
        char name[1024] = {};
        if (unzGetCurrentFileInfo64(archive.get(), nullptr, name, sizeof name - 1, nullptr, 0, nullptr, 0) ==
            UNZ_OK)
            names.push_back(FromUtf8(name));
    }
    return names;
}

std::optional<Bytes> ReadFile(TextView archivePath, TextView name, size_t limit) {
    constexpr int kMatchCase = 1;
    const Archive archive = Open(archivePath);
    if (!archive || unzLocateFile(archive.get(), ToUtf8(name).c_str(), kMatchCase) != UNZ_OK ||
        unzOpenCurrentFile(archive.get()) != UNZ_OK)
        return std::nullopt;

    Bytes content;
    uint8_t block[16384];
    int count = 0;
    // Stops at the end (0), at an error (negative), or once content has passed limit, with count
    // still positive. With a limit of 20,000, two full blocks make 32,768 and end the loop.
    while (content.size() <= limit && (count = unzReadCurrentFile(archive.get(), block, sizeof block)) > 0)
        AppendBytes(content, ByteView(block, count));
    // A count other than 0 means an error or too much content; closing reports a checksum that
    // does not match.
    if (unzCloseCurrentFile(archive.get()) != UNZ_OK || count != 0) return std::nullopt;
    return content;
}

}  // namespace zip

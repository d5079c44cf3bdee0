/*
 * Keeps a table, shared by the whole process, from 32-bit handles to images. Constructing a Bitmap
 * enters its image and destroying it removes the entry, while FindBitmap shares ownership, so an
 * image once found outlives its Bitmap. One mutex guards both the table and the counter.
 */
#include "platform/imaging/Bitmaps.h"

#include <map>
#include <mutex>

namespace imaging {
namespace {

// The top byte of a handle tells its kind.
constexpr int32_t kFirstHandle = 0x05000000;
constexpr uint32_t kHandleCount = 0x01000000;

struct BitmapTable {
    std::mutex mutex;
    std::map<int32_t, std::shared_ptr<const Image>> images;
    uint32_t issued = 0;
};

BitmapTable& Table() {
    static BitmapTable table;
    return table;
}

}  // namespace

Bitmap::Bitmap(Image image) {
    const auto shared = std::make_shared<const Image>(std::move(image));
    const std::lock_guard lock(Table().mutex);
    do {
        // The counter wraps within 24 bits, and emplace refuses a handle still in use, so the loop
        // tries the next.
        m_handle = kFirstHandle + Table().issued++ % kHandleCount;
    } while (!Table().images.emplace(m_handle, shared).second);
}

Bitmap::~Bitmap() {
    const std::lock_guard lock(Table().mutex);
    Table().images.erase(m_handle);
}

std::shared_ptr<const Image> FindBitmap(int32_t handle) {
    const std::lock_guard lock(Table().mutex);
    const auto found = Table().images.find(handle);
    return found == Table().images.end() ? nullptr : found->second;
}

}  // namespace imaging

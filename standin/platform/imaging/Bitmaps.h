#pragma once

#include <memory>

#include "platform/imaging/Image.h"

namespace imaging {

// Makes an image known by a 32-bit handle for as long as it lives. No metafile has the same handle.
class Bitmap {
public:
    explicit Bitmap(Image image);
    Bitmap(const Bitmap&) = delete;
    ~Bitmap();

    int32_t Handle() const { return m_handle; }

private:
    int32_t m_handle;
};

// Null when the handle is not that of a living bitmap.
std::shared_ptr<const Image> FindBitmap(int32_t handle);

}  // namespace imaging

#pragma once

#include "model/older/pictures.h"

namespace imaging {

// A JPEG stays a file, and any other picture becomes raw pixels. Null when the file is no picture.
Ref<ITextureImage> LoadTexture(TextView path);

}  // namespace imaging

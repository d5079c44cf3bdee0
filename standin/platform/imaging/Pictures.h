#pragma once

#include "com/Stream.h"
#include "model/older/pictures.h"
#include "platform/imaging/Image.h"

// A picture object for the rest of the stream; E_FAIL when that is neither a metafile nor a readable image.
HRESULT OleLoadPicture(IStream* stream, Ref<IPicture>& picture);

// A picture object with its own copy of the bitmap.
HRESULT OleCreatePictureIndirect(const imaging::Image& bitmap, Ref<IPicture>& picture);

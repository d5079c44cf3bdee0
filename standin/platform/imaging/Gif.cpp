/*
 * Decodes the first frame of a GIF held in memory, using giflib. DecodeGif walks the records in
 * file order, lets extensions update one control block, and hands over to ReadFrame at the first
 * image record. A transparent colour therefore counts only when its extension precedes that frame.
 */
#include <gif_lib.h>

#include <algorithm>
#include <memory>

#include "com/Limits.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/PictureBudget.h"
#include "platform/runtime/OutsideLibrary.h"

namespace imaging {
namespace {

// Only GIF pictures need giflib.
const platform::OutsideLibrary kGif{MAPWEAVE_GIF_LIBRARY};
OUTSIDE_FUNCTION(kGif, DGifCloseFile);
OUTSIDE_FUNCTION(kGif, DGifExtensionToGCB);
OUTSIDE_FUNCTION(kGif, DGifGetExtension);
OUTSIDE_FUNCTION(kGif, DGifGetExtensionNext);
OUTSIDE_FUNCTION(kGif, DGifGetImageDesc);
OUTSIDE_FUNCTION(kGif, DGifGetLine);
OUTSIDE_FUNCTION(kGif, DGifGetRecordType);
OUTSIDE_FUNCTION(kGif, DGifOpen);

// The input callback for giflib, whose UserData is the ByteReader given to DGifOpen. Returning
// fewer bytes than asked makes giflib report a read error.
int ReadInput(GifFileType* gif, GifByteType* buffer, int size) {
    const ByteView bytes = static_cast<ByteReader*>(gif->UserData)->Take(size);
    std::ranges::copy(bytes, buffer);
    return int(bytes.size());
}

// Reads all blocks of the extension up to the null that ends it, because the next record begins
// only there.
bool ReadExtension(GifFileType* gif, GraphicsControlBlock& control) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
    // A block starts with its length, so the data begins one byte on.
    if (block && code == GRAPHICS_EXT_FUNC_CODE) DGifExtensionToGCB(block[0], block + 1, &control);
    while (block)
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
    return true;
}

// The rows in the order in which the file holds them.
std::vector<int> RowOrder(const GifImageDesc& frame) {
    // Interlaced rows come in four passes: every eighth from 0, every eighth from 4, every fourth
    // from 2, every second from 1. A height of 5 gives 0, 4, 2, 1, 3.
    std::vector<int> rows;
    const auto addPass = [&](int first, int step) {
        for (int y = first; y < frame.Height; y += step) rows.push_back(y);
    };
    addPass(0, frame.Interlace ? 8 : 1);
    if (frame.Interlace)
        for (const int step : {8, 4, 2}) addPass(step / 2, step);
    return rows;
}

// A few bytes can claim a screen of any size, so it takes room only once the frame's rows have been read,
// which in turn take room only as the file gives them.
std::optional<Image> ReadFrame(GifFileType* gif, int transparentIndex) {
    if (DGifGetImageDesc(gif) != GIF_OK) return std::nullopt;
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* palette = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    const uint64_t framePixels = uint64_t(std::max(frame.Width, 0)) * uint64_t(std::max(frame.Height, 0));
    if (!palette || framePixels == 0 || framePixels > limits::kImagePixels || !SpendPictureWork(framePixels))
        return std::nullopt;

    Bytes indexes;
    const std::vector<int> rows = RowOrder(frame);
    for (size_t i = 0; i < rows.size(); ++i) {
        indexes.resize(indexes.size() + frame.Width);
        if (DGifGetLine(gif, &indexes[i * frame.Width], frame.Width) != GIF_OK) return std::nullopt;
    }
    // The frame may reach beyond the screen that the file declares, so the image is made large
    // enough for both, which keeps the writes below in range.
    auto image = Image::Decoded(std::max(gif->SWidth, frame.Left + frame.Width),
                                std::max(gif->SHeight, frame.Top + frame.Height));
    if (!image) return std::nullopt;

    const uint8_t* index = indexes.data();
    // The index data is read straight through while y jumps about in interlaced order.
    for (const int y : rows) {
        for (int x = 0; x < frame.Width; ++x, ++index) {
            // Pixels skipped here stay transparent, as does the screen around the frame. The
            // palette check keeps the lookup within its colours.
            if (*index == transparentIndex || *index >= palette->ColorCount) continue;
            const GifColorType color = palette->Colors[*index];
            image->At(frame.Left + x, frame.Top + y) = {color.Red, color.Green, color.Blue, 255};
        }
    }
    image->storedBitsPerPixel = 8;
    return image;
}

}  // namespace

std::optional<Image> DecodeGif(ByteView file) {
    ByteReader input(file);
    const auto close = [](GifFileType* gif) { DGifCloseFile(gif, nullptr); };
    // giflib keeps the address of input, which is declared first and so outlives the handle.
    const std::unique_ptr<GifFileType, decltype(close)> gif(DGifOpen(&input, ReadInput, nullptr));
    if (!gif) return std::nullopt;

    // NO_TRANSPARENT_COLOR is -1, which no byte index equals.
    GraphicsControlBlock control{.TransparentColor = NO_TRANSPARENT_COLOR};
    GifRecordType record;
    while (DGifGetRecordType(gif.get(), &record) == GIF_OK) {
        if (record == IMAGE_DESC_RECORD_TYPE) return ReadFrame(gif.get(), control.TransparentColor);
        if (record != EXTENSION_RECORD_TYPE || !ReadExtension(gif.get(), control)) break;
    }
    return std::nullopt;
}

}  // namespace imaging

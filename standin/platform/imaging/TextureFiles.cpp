/*
 * Loads a picture file into a texture object. Every file is decoded, even a JPEG whose bytes are
 * then stored unchanged, because the size and the number of channels come from the pixels.
 */
#include "platform/imaging/TextureFiles.h"

#include "platform/imaging/Codecs.h"
#include "platform/runtime/Files.h"

namespace imaging {
namespace {

Bytes PackPixels(const Image& image, bool withAlpha) {
    Bytes bytes;
    bytes.reserve(image.pixels.size() * sizeof(Pixel));
    for (const Pixel& pixel : image.pixels) {
        bytes.insert(bytes.end(), {pixel.red, pixel.green, pixel.blue});
        if (withAlpha) bytes.push_back(pixel.alpha);
    }
    return bytes;
}

}  // namespace

Ref<ITextureImage> LoadTexture(TextView path) {
    Bytes file;
    // A file that cannot be read or decoded leaves `image` empty and so `texture` null, which one
    // check then covers.
    const auto image = SUCCEEDED(ReadFile(path, file)) ? Decode(file) : std::nullopt;
    const auto texture = image ? Create<TextureImage>() : nullptr;
    if (!texture) return nullptr;

    const bool hasAlpha = !image->IsOpaque();
    texture->SetWidth(image->width);
    texture->SetHeight(image->height);
    // Must agree with PackPixels: a raw picture of 2 by 2 pixels takes 12 bytes with 3 channels
    // and 16 with 4.
    texture->SetChannels(hasAlpha ? 4 : 3);
    if (DetectFormat(file) == Format::Jpeg) {
        texture->SetEncoding(TextureEncoding::Jpeg);
        texture->SetPixels(file);
    } else {
        texture->SetEncoding(hasAlpha ? TextureEncoding::RawWithAlpha : TextureEncoding::Raw);
        texture->SetPixels(PackPixels(*image, hasAlpha));
    }
    return texture;
}

}  // namespace imaging

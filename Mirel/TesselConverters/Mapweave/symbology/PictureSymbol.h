#pragma once

#include "model/older/colors.h"
#include "model/older/pictures.h"

namespace mapweave {

struct TextureRaster;

// The texture filters of the CIM's picture layers.
inline constexpr int32_t kFilterForPictures = 0;
inline constexpr int32_t kFilterForTextures = 2;

// What picture markers, fills and lines have in common. Any other symbol has none of it.
struct PictureSymbol {
    explicit PictureSymbol(IUnknown* symbol);

    Ref<IPicture> picture;
    Ref<IColor> color;
    Ref<IColor> background;
    Ref<IColor> transparency;
    bool swapsColors = false;
    WKSPoint scale{1, 1};
};

bool SymbolHasPicture(IUnknown* symbol);
bool IsMonochromePicture(IPicture* picture);

// Each is empty when no URL can be made. The file that a symbol has kept goes before its picture.
String GetPictureURL(IUnknown* symbol);
String GetPictureURL(IPicture* picture);
String GetPictureURL(ByteView file, olvanIPictureType type);

// Encodes the raster as PNG, unless it is to be taken for a JPEG file.
String GetTextureURL(const TextureRaster& raster, bool asStored);

// The scale along x over that along y, as the picture is drawn; 1 when it cannot be measured.
double GetPictureAspectRatio(IUnknown* symbol);

// Width and height in points, scaled as the symbol says; `bitmapDpi` is the resolution of a bitmap.
std::optional<WKSPoint> GetScaledPictureSize(IUnknown* symbol, double bitmapDpi);

// Without the symbol's scale: a bitmap's pixels, or the points that a metafile draws on.
std::optional<WKSPoint> GetPictureSize(IUnknown* symbol);

}  // namespace mapweave

/*
 * Gathers what the converters need from the older picture symbols: the picture, its colours and
 * scale, its size and its URL. The constructor reads whichever of the three picture interfaces the
 * symbol answers. Measure combines the symbol's scale with the measured picture, and both the
 * aspect ratio and the size in points derive from it. Nothing here returns an error code: failures
 * appear as no value, an empty string or a ratio of 1.
 */
#include "symbology/PictureSymbol.h"

#include <cmath>

#include "model/older/symbols.h"
#include "platform/geometry/Plane.h"
#include "platform/imaging/Bitmaps.h"
#include "platform/imaging/DataUrls.h"
#include "platform/mapping/SymbolPictures.h"
#include "symbology/TextureEncoding.h"

namespace mapweave {
namespace {

constexpr double kPointsPerInch = 72;

template <class Kind>
void ReadAs(IUnknown* object, PictureSymbol& result) {
    // An interface that the symbol does not answer leaves the result untouched, so the constructor
    // can try all three in turn.
    const auto symbol = Query<Kind>(object);
    if (!symbol) return;
    result.color = symbol->Color();
    result.background = symbol->BackgroundColor();
    result.transparency = symbol->TransparencyColor();
    result.swapsColors = symbol->SwapColors();
    // Interfaces without XScale compile to nothing here and keep the default scale.
    if constexpr (requires { symbol->XScale(); }) result.scale = {symbol->XScale(), symbol->YScale()};
}

// Gives the bytes the picture was loaded from, provided they were kept and their type is known.
// They come from the picture data's owner if the symbol has one, else from the symbol itself.
Ref<IPictureSourceBytes> KeptSourceOf(IUnknown* symbol) {
    const auto format = Query<IPictureSourceFormat>(symbol);
    if (!format || !format->SourceBytesKept() || format->SourceType() == olvanIPictureType::Unknown)
        return nullptr;
    const auto owner = Query<IPictureDataOwner>(symbol);
    return owner ? Query<IPictureSourceBytes>(owner->PictureData()) : Query<IPictureSourceBytes>(symbol);
}

struct Measurement {
    WKSPoint pixels;
    WKSPoint resolution;
    WKSPoint scale;  // the symbol's, corrected for pixels that are not square
    bool isMetafile;
};

bool IsUsableDivisor(WKSPoint pair) {
    // Rejects zero, subnormal, infinite and NaN values; negative ones pass.
    return std::isnormal(pair.X) && std::isnormal(pair.Y);
}

std::optional<Measurement> Measure(IUnknown* symbol) {
    const PictureSymbol source(symbol);
    const auto measurer = source.picture ? Create<PictureMeasurer>() : nullptr;
    WKSEnvelope extent{};
    Ref<IPictureMeasurement> result;
    if (!measurer || FAILED(measurer->Measure(source.picture, &extent, result.Put())) || !result)
        return std::nullopt;

    const WKSPoint pixels = result->PixelSize();
    // The pixel counts are divisors in the next step.
    if (!IsUsableDivisor(pixels)) return std::nullopt;
    // With scale 1, 100 by 50 pixels and an extent of 100 by 100, the result is 1 across and 2
    // down, so pixels twice as high as wide keep their shape.
    const WKSPoint scale{source.scale.X * geometry::Width(extent) / pixels.X,
                         source.scale.Y * geometry::Height(extent) / pixels.Y};
    return Measurement{pixels, result->Resolution(), scale,
                       source.picture->Type() == PictureKind::EnhancedMetafile};
}

std::optional<WKSPoint> DrawnSizeOf(int32_t metafile) {
    const auto measurer = Create<MetafileBounds>();
    WKSEnvelope bounds{};
    WKSPoint scale{};
    if (!measurer || FAILED(measurer->GetBounds(metafile, MetafileBoundsMode::Drawing, &bounds, &scale)))
        return std::nullopt;
    return WKSPoint{geometry::Width(bounds) * scale.X, geometry::Height(bounds) * scale.Y};
}

}  // namespace

PictureSymbol::PictureSymbol(IUnknown* symbol) : picture(Mirel::GetPicture(symbol)) {
    ReadAs<IPictureFillSymbol>(symbol, *this);
    ReadAs<IPictureMarkerSymbol>(symbol, *this);
    ReadAs<IPictureLineSymbol>(symbol, *this);
}

bool SymbolHasPicture(IUnknown* symbol) {
    return Mirel::GetPicture(symbol) != nullptr;
}

// Null and pictures for which no bitmap is found count as not monochrome.
bool IsMonochromePicture(IPicture* picture) {
    const auto bitmap = picture ? imaging::FindBitmap(picture->Handle()) : nullptr;
    return bitmap && bitmap->storedBitsPerPixel == 1;
}

String GetPictureURL(IUnknown* symbol) {
    if (const auto source = KeptSourceOf(symbol))
        return GetPictureURL(source->SourceBytes(), Query<IPictureSourceFormat>(symbol)->SourceType());
    return GetPictureURL(Mirel::GetPicture(symbol).Get());
}

String GetPictureURL(IPicture* picture) {
    String url;
    return SUCCEEDED(MirelURLResourceConverter::GetURLFromResource(picture, url)) ? url : String();
}

String GetPictureURL(ByteView file, olvanIPictureType type) {
    String url;
    return SUCCEEDED(MirelURLResourceConverter::GetURLFromResource(file, type, url)) ? url : String();
}

String GetTextureURL(const TextureRaster& raster, bool asStored) {
    // The caller vouches that the bytes are a complete JPEG file. Other rasters go through the
    // resampling step and come out as PNG.
    if (asStored) return GetPictureURL(raster.bytes, olvanIPictureType::Jpeg);
    const auto file = ResampleTextureIfNotPowerOfTwo(raster, TextureSides::Keep);
    return file ? GetPictureURL(file->bytes, olvanIPictureType::Png) : String();
}

double GetPictureAspectRatio(IUnknown* symbol) {
    const auto measured = Measure(symbol);
    // A picture that cannot be measured, or a scale that is zero or negative, counts as
    // undistorted.
    return measured && measured->scale.X > 0 && measured->scale.Y > 0 ? measured->scale.X / measured->scale.Y
                                                                      : 1.0;
}

std::optional<WKSPoint> GetScaledPictureSize(IUnknown* symbol, double bitmapDpi) {
    const auto measured = Measure(symbol);
    if (!measured) return std::nullopt;
    // Metafiles bring their own resolution, while bitmaps are taken at the caller's.
    const WKSPoint resolution = measured->isMetafile ? measured->resolution : WKSPoint{bitmapDpi, bitmapDpi};
    if (!IsUsableDivisor(resolution)) return std::nullopt;
    // A bitmap 192 pixels wide at 96 dpi and scale 1 gives 72 * 192 / 96 = 144 points.
    return WKSPoint{measured->scale.X * kPointsPerInch * measured->pixels.X / resolution.X,
                    measured->scale.Y * kPointsPerInch * measured->pixels.Y / resolution.Y};
}

// Leaves out the symbol's scale, unlike GetScaledPictureSize. A bitmap is given in pixels and a
// metafile by the bounds of its drawing, so the two results are not in the same units.
std::optional<WKSPoint> GetPictureSize(IUnknown* symbol) {
    const auto picture = Mirel::GetPicture(symbol);
    if (!picture) return std::nullopt;
    if (picture->Type() == PictureKind::EnhancedMetafile) return DrawnSizeOf(picture->Handle());
    const auto bitmap = imaging::FindBitmap(picture->Handle());
    if (!bitmap) return std::nullopt;
    return WKSPoint{double(bitmap->width), double(bitmap->height)};
}

}  // namespace mapweave

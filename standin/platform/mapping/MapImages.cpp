/*
 * Draws a map or layout as a single flat colour and encodes that as the image a client asked for.
 * ExportMapImage hands its map to DrawView and passes on E_INVALIDARG when that yields no image,
 * whether the object or the size was at fault.
 */
#include "platform/mapping/MapImages.h"

#include <algorithm>
#include <cmath>

#include "com/Numbers.h"
#include "model/cim/layout.h"
#include "model/cim/maps.h"
#include "platform/graphics/ImageExport.h"
#include "platform/mapping/Colors.h"

namespace {

constexpr imaging::Pixel kWhite{255, 255, 255, 255};

imaging::Pixel PixelOf(ICIMColor* color) {
    const auto [red, green, blue] = Mirel::GetRGBValues(color);
    // Rounding comes first because an alpha of 100 times 2.55 falls just short of 255 in doubles.
    // An alpha of 40 becomes 102.
    const auto level = [](double value) { return Truncate<uint8_t>(std::round(value)); };
    return imaging::OnWhite({level(red), level(green), level(blue), level(color->Alpha() * 2.55)});
}

}  // namespace

std::optional<imaging::Image> Mirel::DrawView(IUnknown* view, WKSPoint size) {
    const auto map = Query<ICIMMapDefinition>(view);
    if (!map && !Answers<ICIMLayout>(view)) return std::nullopt;
    const auto background = map ? map->BackgroundColor() : nullptr;
    auto image = imaging::Image::New(Truncate(std::round(size.X)), Truncate(std::round(size.Y)));
    if (image) std::ranges::fill(image->pixels, background ? PixelOf(background) : kWhite);
    return image;
}

HRESULT DynamicMapService::ExportMapImage(const _ImageDescriptionDef& request, _MapImageDef& result) const {
    const auto image = Mirel::DrawView(m_map, request.size);
    if (!image) return E_INVALIDARG;
    return Prax::EncodeImage(*image, request.format, Query<IPraxImageEncoderProperties>(request.exporter),
                             result.image);
}

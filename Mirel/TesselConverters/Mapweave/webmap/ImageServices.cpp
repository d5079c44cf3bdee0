/*
 * Carries a web map's drawing settings over to an image service layer that already exists.
 * SetImageServiceParameters, the entry point, passes the same JSON and layer to one helper after
 * another: compression, no-data values, drawing, then rules. The helpers share no state. Those
 * after compression ask the layer for further interfaces and skip the settings it has no interface
 * for.
 */
#include <algorithm>
#include <cstdlib>

#include "com/Numbers.h"
#include "model/older/raster_renderers.h"
#include "model/older/rasters.h"
#include "model/older/service_access.h"
#include "model/older/services.h"
#include "platform/webmap/Words.h"
#include "webmap/JSONDeserializerWebMap.h"

// How an image service is asked to draw. What a web map leaves out stays as the service has it.
namespace mapweave {
namespace {

constexpr double kLargest12BitValue = 4095;

constexpr webforms::Word<Resampling> kResamplings[] = {
    {u"RSP_NearestNeighbor", Resampling::Nearest},
    {u"RSP_BilinearInterpolation", Resampling::Bilinear},
    {u"RSP_CubicConvolution", Resampling::Cubic},
    {u"RSP_Majority", Resampling::Majority},
};

constexpr webforms::Word<NoDataInterpretation> kInterpretations[] = {
    {u"olvanNoDataMatchAny", NoDataInterpretation::MatchAny},
    {u"olvanNoDataMatchAll", NoDataInterpretation::MatchAll},
};

bool FitsIn12Bits(IImageServiceInfo* info) {
    BandRange range{};
    for (int32_t band = 0; band < info->BandCount() && info->get_BandRange(band, &range) == S_OK; ++band) {
        // A range given upside down, such as 200 to 0, is put in order first. The pair refers to
        // the fields of range, so range has to stay in scope while the two names are used.
        const auto [lowest, highest] = std::minmax(range.Minimum, range.Maximum);
        if (lowest < 0 || highest > kLargest12BitValue) return false;
    }
    return true;
}

bool CanUseJPEGCompression(IServiceRasterLayer* layer) {
    const auto info = layer->ServiceInfo();
    if (!info) return false;
    // A service that publishes its compressions is taken at its word; pixel type and band count
    // decide just where it does not.
    if (const auto compression = Query<ICompressionInfo>(info))
        return FindNoCase(compression->AllowedCompressions(), u"JPEG") != String::npos;
    const bool depthFits = info->PixelType() == PixelType::UnsignedByte ||
                           (info->PixelType() == PixelType::UnsignedShort && FitsIn12Bits(info));
    // By this estimate one band will do, and so will three or more, but an 8-bit service with two
    // bands gets false.
    return depthFits && (info->BandCount() == 1 || info->BandCount() >= 3);
}

void ApplyCompression(IJSONObject* json, IServiceRasterLayer* layer) {
    if (const auto format = json::ValueOf(json, u"format").AsText()) {
        // The format need only contain "jpg", so "jpgpng" counts too. When the service cannot take
        // JPEG, or the format is another such as "png", LZ77 is set instead.
        const bool jpeg = FindNoCase(*format, u"jpg") != String::npos && CanUseJPEGCompression(layer);
        layer->SetCompression(jpeg ? u"JPEG" : u"LZ77");
    }
    if (const auto quality = json::LongOf(json, u"compressionQuality"))
        layer->SetCompressionQuality(*quality);
}

// Each value is the number that its text begins with, or 0.
Variant NoDataValue(TextView text) {
    SAFEARRAY values(VT_I4);
    for (const String& part : Split(text, u","))
        values.Append(Truncate(static_cast<double>(std::strtoll(ToUtf8(part).c_str(), nullptr, 10))));
    // One number goes out as a plain value and several as an array: "12.7" gives 12, since reading
    // stops at the dot, and "255,0,x" gives an array of 255, 0 and 0.
    return values.Count() == 1 ? values.At(0) : Variant(std::move(values));
}

void ApplyNoData(IJSONObject* json, ILayer* layer) {
    const auto source = Query<IImageRequestSource>(layer);
    const auto request = Query<INoDataRequest>(source ? source->Request() : nullptr);
    if (!request) return;
    if (const String text = json::TextOf(json, u"noData"); !text.empty())
        request->SetNoData(NoDataValue(text));
    if (const auto meaning = FindWord(kInterpretations, json::TextOf(json, u"noDataInterpretation")))
        request->SetNoDataInterpretation(*meaning);
}

void ApplyDrawing(IJSONObject* json, ILayer* layer) {
    const auto raster = Query<IRasterLayer>(layer);
    const auto renderer = raster ? raster->Renderer() : nullptr;
    const auto resampling = FindWord(kResamplings, json::TextOf(json, u"interpolation"));
    if (renderer && resampling) renderer->SetResampling(*resampling);

    const auto ids = json::ArrayOf(json, u"bandIds");
    const auto red = json::LongAt(ids, 0), green = json::LongAt(ids, 1), blue = json::LongAt(ids, 2);
    const auto bands = Query<IRasterNoDataSettings>(renderer);
    // Bands are set as a triple or not at all: [3, 2, 1] makes 3 red, 2 green and 1 blue, while
    // [3, 2] changes nothing and a fourth entry is ignored.
    if (bands && red && green && blue) bands->SetBands(*red, *green, *blue);
}

void ApplyRules(IJSONObject* json, ILayer* layer) {
    const auto rules = Query<IImageServiceLayerSettings>(layer);
    const auto converter = Create<ImageServiceJSONConverter>();
    if (!rules || !converter) return;
    if (const auto rule = converter->ReadMosaicRule(json::ObjectOf(json, u"mosaicRule")))
        rules->SetMosaicRule(rule);
    if (const auto rule = converter->ReadRenderingRule(json::ObjectOf(json, u"renderingRule")))
        rules->SetRenderingRule(rule);
}

}  // namespace

HRESULT JSONDeserializerWebMap::SetImageServiceParameters(IJSONObject* json, ILayer* layer) {
    const auto settings = Query<IServiceRasterLayer>(layer);
    if (!settings) return E_INVALIDARG;
    ApplyCompression(json, settings);
    ApplyNoData(json, layer);
    ApplyDrawing(json, layer);
    ApplyRules(json, layer);
    return S_OK;
}

}  // namespace mapweave

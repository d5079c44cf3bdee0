/*
 * Converts marker, picture and texture fills into layers of a polygon symbol, and builds the
 * picture fills that picture and texture lines reuse. A conversion obtains the polygon symbol,
 * converts the outline, and then appends the pattern. The pattern is either one picture fill or a
 * marker repeated inside the polygon by a placement, and CreatePictureFillLayer chooses between
 * the two. Picture and texture fills hold m_nullColorAsTransparent for the whole conversion, so
 * that outline and layers treat null colours alike.
 */
#include <cmath>

#include "com/ScopedValue.h"
#include "model/cim/colors.h"
#include "model/cim/effects.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "platform/mapping/SymbolPictures.h"
#include "symbology/PictureSymbol.h"
#include "symbology/SymbolConverter.h"
#include "symbology/SymbolHelpers.h"
#include "symbology/TextureEncoding.h"

namespace mapweave {
namespace {

// Compares absolute values, so a negative separation counts too. Symbols that have no pattern
// spacing have no separation.
bool FillHasSeparation(IUnknown* fill) {
    const auto spacing = Query<IFillPatternSpacing>(fill);
    return spacing &&
           (std::abs(spacing->XSeparation()) > kNegligible || std::abs(spacing->YSeparation()) > kNegligible);
}

// `tile` is the size of the repeated picture; a marker fill's separations already include its marker.
Ref<ICIMMarkerPlacement> CreateInsidePolygonPlacement(IUnknown* symbol, WKSPoint tile) {
    const auto spacing = Query<IFillPatternSpacing>(symbol);
    const auto line = Query<IPictureLineSymbol>(symbol);
    // Allows only symbols with spacing or picture lines, so `line` can be used below wherever
    // `spacing` is null.
    const auto placement = spacing || line ? Create<CIMMarkerPlacementInsidePolygon>() : nullptr;
    if (!placement) return nullptr;

    const auto markers = Query<IMarkerFillSymbol>(symbol);
    const auto pictures = Query<IPictureFillSymbol>(symbol);
    placement->SetGridAngle(markers ? markers->GridAngle() : pictures ? pictures->Angle() : 0);
    // Any marker fill style other than 0 becomes a random grid; pictures are laid out regularly.
    placement->SetGridKind(markers && markers->Style() != 0 ? CIMGridKind::Random : CIMGridKind::Regular);
    placement->SetOffsetX(spacing ? spacing->XOffset() : line->PatternOffset());
    placement->SetOffsetY(spacing ? spacing->YOffset() : 0);
    // A tile 12 wide with a separation of 3 repeats every 15. Picture lines that have no spacing
    // add 0, so their tiles touch.
    placement->SetStepX(tile.X + (spacing ? spacing->XSeparation() : 0));
    placement->SetStepY(tile.Y + (spacing ? spacing->YSeparation() : 0));
    placement->SetSeed(SeedOfTheMoment());
    placement->SetRandomness(kFullRandomness);
    return placement;
}

String GetTextureURL(IUnknown* texture) {
    const auto image = Query<ITextureImage>(texture);
    if (!image) return {};
    const Bytes pixels = image->Pixels();
    const TextureRaster raster{image->Channels(), image->Width(), image->Height(), pixels};
    // JPEG has no alpha channel, so a raster with four channels is not passed on as stored even if
    // it is compressed.
    return raster.IsValid() ? GetTextureURL(raster, raster.channels != 4 && raster.IsCompressed()) : String();
}

}  // namespace

// Unlike the picture and texture fills, this one leaves m_nullColorAsTransparent as the caller set
// it.
HRESULT SymbolConverter::ConvertMarkerFillSymbol(IFillSymbol* fill, ICIMSymbolReference* reference) {
    const auto symbol = GetOrCreateCIMSymbol(reference, fill, SymbolKind::Polygon);
    if (!symbol) return E_FAIL;
    ConvertFillOutline(fill, reference);
    return AppendFillLayer(symbol, CreateMarkerPatternLayer(fill));
}

HRESULT SymbolConverter::ConvertPictureFillSymbol(IFillSymbol* fill, ICIMSymbolReference* reference) {
    // The picture is checked first, so a fill without one fails before a symbol is created in the
    // reference.
    const auto symbol =
        SymbolHasPicture(fill) ? GetOrCreateCIMSymbol(reference, fill, SymbolKind::Polygon) : nullptr;
    if (!symbol) return E_FAIL;
    CheckPictureReferenceScale(fill);
    // Reported only when both conditions hold together, and the conversion goes on regardless.
    if (Mirel::ContainsEMFPicture(fill) && FillHasSeparation(fill))
        AddSymbolPrepareResult(ResultCode::EmfWithImageSeparation, m_sourceObject, fill);

    const ScopedValue transparent(m_nullColorAsTransparent, true);
    ConvertFillOutline(fill, reference);
    // The picture goes in before its background, and the order of layers decides what covers what.
    // If the picture fails, the background is not attempted.
    RETURN_IF_FAILED(AppendFillLayer(symbol, CreatePictureFillLayer(fill)));
    return AppendFillLayer(symbol, CreatePictureBackgroundLayer(fill));
}

HRESULT SymbolConverter::ConvertTextureFillSymbol(IFillSymbol* fill, ICIMSymbolReference* reference) {
    const auto symbol = GetOrCreateCIMSymbol(reference, fill, SymbolKind::Polygon);
    if (!symbol) return E_FAIL;
    const ScopedValue transparent(m_nullColorAsTransparent, true);
    ConvertFillOutline(fill, reference);
    return AppendFillLayer(symbol, CreatePictureFill(fill));
}

// A CIM picture fill can hold neither a metafile nor gaps between its tiles.
Ref<ICIMSymbolLayer> SymbolConverter::CreatePictureFillLayer(IUnknown* symbol) {
    if (Mirel::ContainsEMFPicture(symbol) || FillHasSeparation(symbol))
        return CreateMarkerPatternLayer(symbol);
    return CreatePictureFill(symbol);
}

// Marker fills convert their nested marker symbol, while picture symbols first wrap their picture
// in a point symbol. Both are then reduced to one marker, which carries the placement that repeats
// it.
Ref<ICIMMarker> SymbolConverter::CreateMarkerPatternLayer(IUnknown* symbol) {
    const auto markers = Query<IMarkerFillSymbol>(symbol);
    const auto marker = ConvertPointSymbolToMarker(
        markers ? Query<ICIMPointSymbol>(ConvertNestedSymbol(markers->MarkerSymbol()))
                : CreatePicturePointSymbol(symbol));
    // A picture that cannot be measured counts as a tile of size 0, which leaves the separation as
    // the whole step.
    const auto placement = CreateInsidePolygonPlacement(
        symbol, GetScaledPictureSize(symbol, m_pictureDpi).value_or(WKSPoint{0, 0}));
    if (!marker || !placement) return nullptr;
    marker->SetPlacement(placement);
    return marker;
}

Ref<ICIMPointSymbol> SymbolConverter::CreatePicturePointSymbol(IUnknown* symbol) {
    // The null reference makes this a symbol of its own, used only to carry the picture into
    // ConvertPointSymbolToMarker.
    const auto point = Query<ICIMPointSymbol>(GetOrCreateCIMSymbol(nullptr, nullptr, SymbolKind::Point));
    if (!point) return nullptr;
    // The point symbol takes the ratio of the horizontal to the vertical scale, because the
    // marker's size expresses only one dimension.
    point->SetScaleX(GetPictureAspectRatio(symbol));
    return SUCCEEDED(AppendLayer(point, ConvertPictureToMarker(symbol))) ? point : nullptr;
}

// A failed fill is discarded whole, so callers get either a fill with a URL or null.
Ref<ICIMPictureFill> SymbolConverter::CreatePictureFill(IUnknown* symbol) {
    const auto fill = Create<CIMPictureFill>();
    if (!fill) return nullptr;
    const bool textured = Answers<ITextureLineSymbol>(symbol) || Answers<ITextureFillSymbol>(symbol);
    const HRESULT result =
        textured ? FillPictureFillFromTexture(symbol, fill) : FillPictureFillFromPicture(symbol, fill);
    return SUCCEEDED(result) ? fill : nullptr;
}

HRESULT SymbolConverter::FillPictureFillFromPicture(IUnknown* symbol, ICIMPictureFill* fill) {
    const PictureSymbol source(symbol);
    const String url = source.picture ? GetPictureURL(symbol) : String();
    // Fails before anything is written to the fill.
    if (url.empty()) return E_FAIL;

    const auto spacing = Query<IFillPatternSpacing>(symbol);
    const auto pictures = Query<IPictureFillSymbol>(symbol);
    fill->SetURL(url);
    // The height already includes the vertical scale; if the picture cannot be measured it is 0.
    fill->SetHeight(GetScaledPictureSize(symbol, m_pictureDpi).value_or(WKSPoint{0, 0}).Y);
    fill->SetOffsetX(spacing ? spacing->XOffset() : 0);
    fill->SetOffsetY(spacing ? spacing->YOffset() : 0);
    fill->SetRotation(pictures ? pictures->Angle() : 0);
    // Because the height holds the vertical scale, only the ratio is left for x: scales 3 and 1.5
    // give 2. With a vertical scale near zero the division is avoided and the horizontal scale is
    // used alone.
    fill->SetScaleX(std::abs(source.scale.Y) > kNegligible ? source.scale.X / source.scale.Y
                                                           : source.scale.X);
    fill->SetTextureFilter(kFilterForPictures);
    ApplyPictureColorSubstitutions(symbol, fill);
    return S_OK;
}

// The symbol must be a texture line or a texture fill, as CreatePictureFill has checked; `area` is
// used without a test when `line` is null.
HRESULT SymbolConverter::FillPictureFillFromTexture(IUnknown* symbol, ICIMPictureFill* fill) {
    const auto line = Query<ITextureLineSymbol>(symbol);
    const auto area = Query<ITextureFillSymbol>(symbol);
    const String url = GetTextureURL(line ? line->Texture() : area->Texture());
    if (url.empty()) return E_FAIL;

    fill->SetURL(url);
    // A texture line has no tile size, so its width becomes the height of the tile.
    fill->SetHeight(area ? area->Size() : line->Width());
    fill->SetRotation(area ? area->Angle() : 0);
    fill->SetTextureFilter(kFilterForTextures);
    // The tint is set only for a colour that is drawn, which leaves the texture's own colours
    // alone otherwise.
    if (const auto tint = line ? line->Color() : area->Color(); IsDrawnColor(tint))
        fill->SetTintColor(ConvertColorWithTransparency(tint));
    return S_OK;
}

// Reports bitmaps and metafiles in a layer that scales its symbols on a map with a reference
// scale. It only reports, and does nothing when prepare results are off or there is no map or
// feature layer.
void SymbolConverter::CheckPictureReferenceScale(IUnknown* symbol) {
    if (!ArePrepareResultsEnabled() ||
        !(Mirel::ContainsBMPPicture(symbol) || Mirel::ContainsEMFPicture(symbol)))
        return;
    const auto map = GetMapContextMap();
    const auto layer = Query<IFeatureLayer>(GetLayerContextLayer());
    if (map && layer && map->ReferenceScale() > 0 && layer->ScaleSymbols())
        AddSymbolPrepareResult(ResultCode::PictureWithReferenceScale, m_sourceObject, symbol, nullptr, map,
                               layer);
}

}  // namespace mapweave

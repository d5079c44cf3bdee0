/*
 * Turns 3D marker symbols into CIM marker layers and appends them to a point symbol. A model that
 * is just one textured rectangle becomes a flat picture marker, other models fill a CIM3DMarker
 * that is then turned into an object marker, and character markers extend the flat character
 * conversion with depth and stretch. The three paths meet in Append3DMarker, which adjusts the
 * symbol's 3D settings before the layer goes in. The creating methods signal failure with null and
 * the URL helpers with an empty string, so callers test the result instead of an error code.
 */
#include "platform/mapping/Markers3D.h"

#include <cmath>

#include "framework/Resources.h"
#include "model/cim/colors.h"
#include "model/cim/definitions.h"
#include "model/library/meshes.h"
#include "model/older/display.h"
#include "model/older/meshes.h"
#include "symbology/MarkerAnchor3D.h"
#include "symbology/PictureSymbol.h"
#include "symbology/SymbolConverter.h"
#include "symbology/SymbolHelpers.h"
#include "symbology/TextureEncoding.h"

namespace mapweave {
namespace {

// By Simple3DStyle.
constexpr int32_t kPreviewResources[] = {5016, 5011, 5010, 5012, 5013, 5014, 5015, 5029};

// Below this extent in z a model counts as flat. SetWidthAndDepth would otherwise divide by almost
// nothing and produce a huge or infinite scale.
constexpr double kFlatModelHeight = 1e-6;

// Takes a null shape, so callers can pass the result of a Query straight in. Null also comes back
// when the model is no multipatch or the reader refuses it.
Ref<IMultiPatchReader> ReadModel(IMarker3DShape* shape) {
    const auto model = shape ? Query<IMultiPatchGeometry>(shape->Model()) : nullptr;
    const auto reader = model ? Create<MultiPatchReader>() : nullptr;
    return reader && SUCCEEDED(reader->SetGeometry(model)) ? reader : nullptr;
}

// One closed ring of four corners with one material.
bool IsPictureLikeModel(IUnknown* symbol) {
    // A closed ring repeats its first corner at the end, hence five points for four corners.
    const auto reader = ReadModel(Query<IMarker3DShape>(symbol));
    return reader && reader->GetNumMaterials() == 1 && reader->GetNumParts() == 1 &&
           reader->GetNumPoints() == 5;
}

// Looks at material 0 alone, which is the whole texture once IsPictureLikeModel has found a single
// material. A model without a texture gives an empty string.
String GetModelTextureURL(IMarker3DShape* shape) {
    const auto reader = ReadModel(shape);
    const auto texture = reader ? reader->GetMaterialTexture(0) : nullptr;
    if (!texture) return {};
    const Bytes pixels = texture->Pixels();
    return GetTextureURL({texture->Channels(), texture->Width(), texture->Height(), pixels},
                         IsJpegFile(texture));
}

// A marker with a picture of its own uses that; a simple marker picks a bundled picture by its
// style. The cast to unsigned lets one comparison reject both ends of the range: style -1 becomes
// 4294967295 and fails it just as style 8 does, while style 0 selects the first resource.
String GetPreviewURL(IUnknown* symbol) {
    if (const auto model = Query<IMarker3DSymbol>(symbol)) return GetPictureURL(model->Picture().Get());
    const auto simple = Query<ISimpleMarker3DSymbol>(symbol);
    if (!simple || uint32_t(simple->Style()) >= std::size(kPreviewResources)) return {};
    return GetPictureURL(FindPictureResource(u"PNG", kPreviewResources[int32_t(simple->Style())]),
                         olvanIPictureType::Png);
}

// How far a flat marker of that width and height is stretched along x from the proportions of its shape.
template <class Placement>
double WidthScale(const Placement& placement, double height) {
    if (placement->KeepAspectRatio()) return 1;
    const auto shape = placement->Shape();
    const auto extent = shape ? shape->Envelope() : nullptr;
    // Height over width of the shape, times width over height of the marker. A shape 2 wide and 1
    // high placed at 20 by 10 gives 0.5 * 2 = 1, so no stretch; at 30 by 10 it gives 1.5.
    const double scale = (extent ? extent->Height() / extent->Width() : 1) * (placement->Width() / height);
    // A shape or marker without width or height makes the quotient infinite or NaN, and the marker
    // then stays unstretched.
    return std::isfinite(scale) ? scale : 1;
}

// When the aspect ratio is kept, the symbol's size stands for the model's extent in z, and the
// other two extents follow by the same factor. Otherwise, or when the model has no envelope, the
// placement's own width and depth are taken as they are.
void SetWidthAndDepth(IMarker3DShape* shape, IMarker3DPlacement* placement, IGeometry* model,
                      ICIM3DMarker* marker) {
    const auto extent = shape->KeepAspectRatio() ? model->Envelope() : nullptr;
    if (!extent) {
        marker->SetWidth(placement->Width());
        marker->SetDepth(placement->Depth());
        return;
    }
    // Size 10 with a model 4 by 2 by 5 (x, y, z) gives scale 2, so width 8 and depth 4. For a flat
    // model the divisor is 1, and the size multiplies the model's units directly.
    const double scale = shape->Size() / (extent->Depth() < kFlatModelHeight ? 1 : extent->Depth());
    marker->SetWidth(scale * extent->Width());
    // The envelope's height is its extent in y, which is the marker's depth.
    marker->SetDepth(scale * extent->Height());
}

}  // namespace

// A marker that could not be created arrives in Append3DMarker as null; the tilt is skipped for
// it, and the result is whatever AppendLayer returns.
HRESULT SymbolConverter::Convert3DMarkerSymbol(IMarkerSymbol* marker, ICIMSymbolReference* reference) {
    const auto symbol = GetOrCreateCIMSymbol(reference, marker, SymbolKind::Point);
    if (IsPictureLikeModel(marker)) return Append3DMarker(symbol, CreatePictureMarkerFromModel(marker));
    return Append3DMarker(symbol, Create3DObjectMarker(marker));
}

HRESULT SymbolConverter::ConvertCharacterMarker3DSymbol(ICharacterMarker3DSymbol* marker,
                                                        ICIMSymbolReference* reference) {
    const auto symbol = GetOrCreateCIMSymbol(reference, marker, SymbolKind::Point);
    return Append3DMarker(symbol, CreateCharacterMarker3D(marker));
}

HRESULT SymbolConverter::Append3DMarker(ICIMSymbol* symbol, ICIMMarker* marker) {
    if (const auto point = Query<ICIMPointSymbol>(symbol); point && marker) Apply3DMarkerTilt(point, marker);
    return AppendLayer(symbol, marker);
}

// A renderer that turns markers about an axis counts as an angle about it.
void SymbolConverter::Apply3DMarkerTilt(ICIMPointSymbol* symbol, ICIMMarker* marker) const {
    // Both axes need an angle or a renderer flag before anything is changed. With AngleX 30,
    // AngleY 0 and rendererAxisFlag2 unset, the second test returns and the settings stay as they
    // are.
    if (marker->AngleX() == 0 && !m_demands.rendererAxisFlag1) return;
    if (marker->AngleY() == 0 && !m_demands.rendererAxisFlag2) return;
    // Settings already on the symbol are kept and only the one value is changed, since several
    // markers may be appended to the same symbol.
    if (!symbol->Settings3D()) symbol->SetSettings3D(Create<CIMPointSymbol3DSettings>());
    if (const auto settings = symbol->Settings3D()) settings->SetLong5(0);
}

Ref<ICIMCharacterMarker> SymbolConverter::CreateCharacterMarker3D(ICharacterMarker3DSymbol* symbol) {
    const auto marker = CreateCharacterMarker(symbol, symbol->Font(), symbol->CharacterIndex());
    if (!marker) return nullptr;
    if (const auto placement = Query<IMarker3DPlacement>(symbol)) {
        marker->SetDepth(placement->Depth());
        // The character's height is the symbol's size, so the placement's width can enter only as
        // a stretch along x.
        marker->SetScaleX(WidthScale(placement, symbol->Size()));
        marker->SetUpright(symbol->Upright());
        marker->SetFlagB(false);
    }
    FoldMarkerOffsetsIntoAnchor(marker);
    return marker;
}

// The CIM3DMarker is an intermediate: it is filled, given the common marker properties, and then
// handed with the repository to the conversion that makes the layer. If Fill3DMarker fails it is
// dropped and the result is null.
Ref<ICIMObjectMarker3D> SymbolConverter::Create3DObjectMarker(IMarkerSymbol* symbol) {
    const auto marker = Create<CIM3DMarker>();
    if (!marker) return nullptr;
    InitSymbolLayer(marker);
    if (FAILED(Fill3DMarker(symbol, marker))) return nullptr;
    ApplyMarkerProperties(symbol, marker);
    FoldMarkerOffsetsIntoAnchor(marker);
    return Mirel::Marker3D2ObjectMarker3D(marker, Repository());
}

// Fails only when the symbol has no shape or no multipatch. What follows is best effort, and
// trouble with the model is reported as a prepare result instead of an error.
HRESULT SymbolConverter::Fill3DMarker(IMarkerSymbol* symbol, ICIM3DMarker* marker) {
    const auto shape = Query<IMarker3DShape>(symbol);
    if (!shape) return E_FAIL;
    // Simple markers supply their geometry through Shape, the others through Model.
    const auto model =
        Query<IMultiPatch>(Answers<ISimpleMarker3DSymbol>(symbol) ? shape->Shape() : shape->Model());
    if (!model) return E_FAIL;

    if (const auto placement = Query<IMarker3DPlacement>(symbol))
        SetWidthAndDepth(shape, placement, model, marker);
    if (const auto own = Query<IMarker3DSymbol>(symbol)) marker->SetOption(own->Option());
    marker->SetColor(ConvertColorWithTransparency(symbol->Color()));
    if (const String url = GetPreviewURL(symbol); !url.empty()) marker->SetPreviewURL(url);
    // A model that cannot be written leaves the marker with its size, colour and preview; one whose costly
    // faces were left out keeps the rest.
    const HRESULT converted = ConvertMarkerModel(symbol, model, marker);
    // S_FALSE is a success code that FAILED lets through, so it needs a test of its own.
    if (FAILED(converted))
        AddPrepareResult(ResultCode::Marker3DModelNotConverted, nullptr, nullptr, symbol);
    else if (converted == S_FALSE)
        AddPrepareResult(ResultCode::Marker3DFacesLeftOut, nullptr, nullptr, symbol);
    return S_OK;
}

// Without a repository there is nowhere to store a model, and the marker goes without one.
HRESULT SymbolConverter::ConvertMarkerModel(IMarkerSymbol* symbol, IUnknown* model,
                                            ICIM3DMarker* marker) const {
    const auto repository = Repository();
    // S_OK keeps Fill3DMarker from reporting a model that was not converted.
    if (!repository) return S_OK;
    const auto converter = Create<IMultiPatchConverter>(CLSID_ConvertMultiPatch);
    if (!converter) return E_FAIL;
    const bool forceMultiply = LayerContext() || Answers<ISimpleMarker3DSymbol>(symbol);
    return converter->ConvertToMarker3D(model, repository, marker, forceMultiply);
}

Ref<ICIMPictureMarker> SymbolConverter::CreatePictureMarkerFromModel(IMarkerSymbol* symbol) {
    const auto marker = Create<CIMPictureMarker>();
    if (!marker) return nullptr;
    InitSymbolLayer(marker);
    ApplyMarkerProperties(symbol, marker);
    // Runs after ApplyMarkerProperties so that the size, stretch and tint set here have the last
    // word.
    FillPictureMarkerFromModelTexture(Query<IMarker3DShape>(symbol), marker);
    FoldMarkerOffsetsIntoAnchor(marker);
    return marker;
}

// The model lies in the plane of x and y, so its depth is the picture's height.
void SymbolConverter::FillPictureMarkerFromModelTexture(IMarker3DShape* shape, ICIMPictureMarker* marker) {
    const auto units = Query<IRealWorldSymbolSize>(shape);
    // The size is replaced only when the symbol states that it is not in real-world units. Without
    // that interface, the size from ApplyMarkerProperties stands.
    if (units && !units->RealWorldSize()) marker->SetSize(shape->Depth());
    marker->SetMode3D(kRealWorldMarkerMode);
    // The shape also serves as the placement, because it has the members that the template needs.
    marker->SetScaleX(WidthScale(shape, shape->Depth()));
    marker->SetTextureFilter(kFilterForPictures);

    const String url = GetModelTextureURL(shape);
    // Without a texture there is nothing to tint, so the colour is skipped as well.
    if (url.empty()) return;
    marker->SetURL(url);
    if (IsDrawnColor(shape->Color())) marker->SetTintColor(ConvertColorWithTransparency(shape->Color()));
}

// Uses the preview of a newly created Marker3DSymbol. If that yields no URL the call fails with
// E_FAIL and HandOut is not reached.
HRESULT SymbolConverter::GetDefaultMarker3DPictureUrl(BSTR* url) {
    if (!url) return E_POINTER;
    return Guarded([&] {
        const String text = GetPreviewURL(Create<Marker3DSymbol>());
        return text.empty() ? E_FAIL : HandOut(text, url);
    });
}

}  // namespace mapweave

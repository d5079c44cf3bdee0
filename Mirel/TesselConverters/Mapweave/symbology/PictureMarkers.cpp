/*
 * Converts picture markers, and supplies the picture markers, colour substitutions and background
 * layers that fills and lines also use. A metafile is parsed into a vector marker when m_parseEmf
 * allows it, and reduced to its inner marker if that is all it draws; otherwise the picture is
 * referenced by URL. Backgrounds are expressed in two ways that exclude each other: as a colour
 * substitution for monochrome pictures, and as a separate layer for the rest.
 */
#include "com/ScopedValue.h"
#include "model/library/pictures.h"
#include "platform/geometry/Objects.h"
#include "platform/graphics/Metafile.h"
#include "platform/mapping/Colors.h"
#include "platform/mapping/Symbols.h"
#include "symbology/PictureSymbol.h"
#include "symbology/SymbolConverter.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {
namespace {

// The marker that is all that a vector marker draws; else null.
Ref<ICIMMarker> SoleMarkerOf(ICIMVectorMarker* outer) {
    // Requires one graphic whose point symbol has one layer, and that layer must be a marker. A
    // null at any step carries through to a null result.
    const auto graphics = outer->MarkerGraphics();
    const auto graphic = graphics && graphics->Count() == 1 ? graphics->Item(0) : nullptr;
    const auto layers = Mirel::GetSymbolLayers(graphic ? Query<ICIMPointSymbol>(graphic->Symbol()) : nullptr);
    return layers.size() == 1 ? Query<ICIMMarker>(layers.front()) : nullptr;
}

// A metafile that holds just one bitmap or character needs no vector marker around it.
Ref<ICIMMarker> Unwrap(ICIMVectorMarker* outer) {
    const auto inner = SoleMarkerOf(outer);
    const WKSEnvelope frame = geometry::BoundsOf(outer->Frame());
    // Written as a negation so that a NaN height is rejected along with zero and negative ones
    // before the division below.
    if (!inner || !(geometry::Height(frame) > 0)) return outer;

    // Converts units of the frame into points. With size 20 and a frame from 0 to 100 the scale is
    // 0.2, so an inner offset of 60 becomes (60 - 50) * 0.2 = 2 and an inner size of 50 becomes
    // 10.
    const double scale = outer->Size() / geometry::Height(frame);
    const WKSPoint centre = geometry::Center(frame);
    inner->SetOffsetX((inner->OffsetX() - centre.X) * scale);
    inner->SetOffsetY((inner->OffsetY() - centre.Y) * scale);
    inner->SetSize(inner->Size() * scale);
    // The outer marker is discarded, so what it contributes must move to the inner one: its
    // rotation is added, and its anchor, lock and enabled state replace the inner values.
    inner->SetRotation(inner->Rotation() + outer->Rotation());
    inner->SetAnchorPoint(outer->AnchorPoint());
    inner->SetAnchorPointUnits(outer->AnchorPointUnits());
    inner->SetLocked(outer->Locked());
    inner->SetEnable(outer->Enable());
    return inner;
}

// Creates the list on demand and reads it back from the layer, so that the caller adds to the list
// the layer holds.
template <class Layer>
Ref<ICIMColorSubstitutionArray> SubstitutionsOf(const Layer& layer) {
    if (!layer->ColorSubstitutions()) layer->SetColorSubstitutions(Create<CIMColorSubstitutionArray>());
    return layer->ColorSubstitutions();
}

// Only picture fills and picture markers have substitutions. Null for other layers makes
// ApplyPictureColorSubstitutions do nothing.
Ref<ICIMColorSubstitutionArray> GetOrCreateColorSubstitutions(ICIMSymbolLayer* layer) {
    if (const auto fill = Query<ICIMPictureFill>(layer)) return SubstitutionsOf(fill);
    const auto marker = Query<ICIMPictureMarker>(layer);
    return marker ? SubstitutionsOf(marker) : nullptr;
}

void AddColorSubstitution(ICIMColor* oldColor, ICIMColor* newColor, ICIMColorSubstitutionArray* list) {
    // A pair that lacks either colour is left out.
    const auto substitution = oldColor && newColor ? Create<CIMColorSubstitution>() : nullptr;
    if (!substitution) return;
    substitution->SetOldColor(oldColor);
    substitution->SetNewColor(newColor);
    list->Add(substitution);
}

}  // namespace

HRESULT SymbolConverter::ConvertPictureMarkerSymbol(IMarkerSymbol* marker, ICIMSymbolReference* reference) {
    // Checked before a symbol is created in the reference.
    if (!SymbolHasPicture(marker)) return E_FAIL;
    const auto symbol = GetOrCreateCIMSymbol(reference, marker, SymbolKind::Point);
    RETURN_IF_FAILED(AppendLayer(symbol, ConvertPictureToMarker(marker)));
    // The background is optional and goes in after the picture.
    if (const auto background = CreatePictureBackgroundLayer(marker)) AppendLayer(symbol, background);
    return S_OK;
}

Ref<ICIMMarker> SymbolConverter::ConvertPictureToMarker(IUnknown* symbol) {
    // With parsing off the picture stays null and the kind stays None, which leads straight to the
    // picture marker.
    const auto picture = m_parseEmf ? PictureSymbol(symbol).picture : nullptr;
    PictureKind kind = PictureKind::None;
    // A picture whose type cannot be read gives no marker at all, unlike a metafile that cannot be
    // parsed, which falls through to the picture marker.
    if (picture && FAILED(picture->get_Type(&kind))) return nullptr;
    if (kind == PictureKind::EnhancedMetafile)
        if (const auto marker = ConvertEmfToVectorMarker(symbol, picture->Handle())) return Unwrap(marker);
    return CreatePictureMarker(symbol);
}

Ref<ICIMVectorMarker> SymbolConverter::ConvertEmfToVectorMarker(IUnknown* symbol, int32_t metafile) {
    const auto marker = Create<CIMVectorMarker>();
    const auto converter = Create<IEMFToMarkerConverter>(CLSID_EMFToMarkerConverter);
    if (!marker || !converter) return nullptr;
    InitSymbolLayer(marker);
    ApplyMarkerProperties(symbol, marker);
    if (FAILED(converter->ConvertToMarker(DisableSuperEnhancedMetafile(metafile), false, marker)))
        return nullptr;
    // With the fallback on, content that the converter does not support rejects the vector marker,
    // and the caller refers to the whole picture instead.
    if (m_parseEmfFallback && converter->get_HasUnsupportedContent(nullptr) == S_OK) return nullptr;
    marker->SetLocked(true);
    return marker;
}

Ref<ICIMPictureMarker> SymbolConverter::CreatePictureMarker(IUnknown* symbol) {
    const auto marker = Create<CIMPictureMarker>();
    if (!marker) return nullptr;
    InitSymbolLayer(marker);
    ApplyMarkerProperties(symbol, marker);
    ApplyPictureColorSubstitutions(symbol, marker);
    marker->SetTextureFilter(kFilterForPictures);
    // Without a URL the marker is still returned with its other properties.
    if (const String url = GetPictureURL(symbol); !url.empty()) marker->SetURL(url);
    return marker;
}

void SymbolConverter::ApplyPictureColorSubstitutions(IUnknown* symbol, ICIMSymbolLayer* layer) {
    const PictureSymbol source(symbol);
    const auto list = GetOrCreateColorSubstitutions(layer);
    if (!list || !source.picture) return;
    // Must be in force before the conversions below, which turn null colours into transparent ones
    // while it lasts.
    const ScopedValue transparent(m_nullColorAsTransparent, true);

    if (IsMonochromePicture(source.picture)) {
        // The two colours of a monochrome picture are replaced outright: black by the symbol's
        // colour and white by its background, or the reverse when the symbol swaps them.
        auto ink = Mirel::CreateRGBColor(0, 0, 0, 100), paper = Mirel::CreateRGBColor(255, 255, 255, 100);
        if (source.swapsColors) std::swap(ink, paper);
        AddColorSubstitution(ink, ConvertColorWithTransparency(source.color), list);
        // Without a background the paper is replaced by a null colour, so it becomes transparent
        // instead of staying white.
        AddColorSubstitution(
            paper, ConvertColorWithTransparency(source.background ? source.background : CreateNullColor()),
            list);
        return;
    }

    const bool hasBackground = IsDrawnColor(source.background);
    // Other pictures replace just their transparency colour, either by the background or by the
    // same colour with alpha 0. That colour is converted once for each side of the pair, and the
    // alpha is cleared on the replacement.
    const auto replacement =
        ConvertColorWithTransparency(hasBackground ? source.background : source.transparency);
    if (replacement && !hasBackground) replacement->SetAlpha(0);
    AddColorSubstitution(ConvertColorWithTransparency(source.transparency), replacement, list);
}

// The background of a monochrome picture is one of its colour substitutions.
bool SymbolConverter::PictureNeedsBackgroundLayer(IUnknown* symbol) {
    const PictureSymbol source(symbol);
    // The conversion is part of the test because a colour that cannot be converted would give a
    // layer nothing to draw.
    return IsDrawnColor(source.background) && !IsMonochromePicture(source.picture) &&
           ConvertColorWithTransparency(source.background);
}

Ref<ICIMSymbolLayer> SymbolConverter::CreatePictureBackgroundLayer(IUnknown* symbol) {
    if (!PictureNeedsBackgroundLayer(symbol)) return nullptr;
    // A marker has no area to fill, so its background is a vector marker; fills get a solid fill.
    if (Answers<IPictureMarkerSymbol>(symbol)) return CreateVectorMarker(symbol);
    return CreateSolidFillLayer(symbol);
}

}  // namespace mapweave

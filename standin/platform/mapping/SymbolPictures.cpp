/*
 * Finds the picture that a symbol paints with and tests its kind, descending through nested
 * symbols until one with a picture turns up.
 */
#include "platform/mapping/SymbolPictures.h"

#include <algorithm>

#include "model/older/symbols.h"

namespace Mirel {
namespace {

bool ContainsPicture(IUnknown* symbol, PictureKind kind) {
    // A picture of the symbol's own settles the answer, whatever its kind; the search goes deeper
    // only without one.
    if (const auto picture = GetPicture(symbol)) return picture->Type() == kind;
    // The line may itself be a picture line or have several layers, hence the recursion.
    if (const auto fill = Query<ILineFillSymbol>(symbol)) return ContainsPicture(fill->LineSymbol(), kind);
    const auto line = Query<IMultiLayerLineSymbol>(symbol);
    return line &&
           std::ranges::any_of(line->Layers(), [&](IUnknown* layer) { return ContainsPicture(layer, kind); });
}

}  // namespace

Ref<IPicture> GetPicture(IUnknown* symbol) {
    if (const auto marker = Query<IPictureMarkerSymbol>(symbol)) return marker->Picture();
    if (const auto fill = Query<IPictureFillSymbol>(symbol)) return fill->Picture();
    const auto line = Query<IPictureLineSymbol>(symbol);
    return line ? line->Picture() : nullptr;
}

bool ContainsEMFPicture(IUnknown* symbol) {
    return ContainsPicture(symbol, PictureKind::EnhancedMetafile);
}

bool ContainsBMPPicture(IUnknown* symbol) {
    return ContainsPicture(symbol, PictureKind::Bitmap);
}

}  // namespace Mirel

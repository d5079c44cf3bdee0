/*
 * Tells whether a layer is drawn by a sequence number renderer and a symbol is formatted text on a
 * marker background that has a marker symbol; whichever query fails first makes the answer false.
 */
#include "framework/ConverterBase.h"
#include "model/older/layers.h"
#include "model/older/renderers.h"
#include "model/older/symbols.h"

namespace mapweave {

bool CConverterBase::ResolveRendererSymbolSource(IUnknown* layer, IUnknown* symbol) {
    const auto rendered = Query<IRenderedLayer>(layer);
    if (!rendered || !Answers<ISequenceNumberRenderer>(rendered->Renderer())) return false;
    const auto text = Query<IFormattedTextSymbol>(Query<ITextSymbol>(symbol));
    const auto background = text ? Query<IMarkerTextBackground>(text->Background()) : nullptr;
    return background && background->MarkerSymbol();
}

}  // namespace mapweave

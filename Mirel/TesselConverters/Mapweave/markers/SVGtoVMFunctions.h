#pragma once

#include "SVG2PraxConverterLib/SVGFunctions.h"
#include "markers/MarkerBackEnd.h"

namespace mapweave {

// The SVG player with the vector-marker builder behind it.
class SVGtoVMFunctions final : public MarkerBackEnd<Prax::SVGFunctions> {
public:
    using MarkerBackEnd::MarkerBackEnd;

    // Plays the document on a canvas of its own size, and spends it as Play does.
    HRESULT Render(svgmodel::SvgElement& root) {
        const Vollat::DPoint size = GetSize(root);
        IPraxCanvas canvas(size);
        RETURN_IF_FAILED(SetOutputRect(canvas, {0, 0, size.X, size.Y}));
        RETURN_IF_FAILED(Play(root));
        if (canvas.WasPaintedOn()) Unsupported(u"gradient");
        return S_OK;
    }

    HRESULT impDrawPath(const IPraxPath& path, Prax::DrawOperations operations) override {
        return path.IsEmpty() ? S_OK : MarkerBackEnd::impDrawPath(path, operations);
    }

    HRESULT impSetClippingPaths(const IPraxMultiPath& paths, olvanPraxClipCombineMode mode) override {
        return paths.empty() ? S_OK : impSetClipping(paths.United(m_canvas->ReferenceLength() * 0.1), mode);
    }

    // A marker has no opacity of its own, so the content is drawn opaque, which is a loss.
    HRESULT impBracketOpenIsolatedGroup(double opacity, olvanPraxGroupBlendingMode, int32_t&) override {
        return opacity < 1 ? Unsupported(u"group with an opacity below 1") : S_OK;
    }

    HRESULT impDrawText(const Prax::Text& text, bool asPaths) override {
        return DrawText(*m_canvas, text, asPaths, nullptr, PaintMode());
    }
};

}  // namespace mapweave

#pragma once

#include "GDIConverters/EMFtoPraxConverterLib/EMFFunctions.h"
#include "markers/MarkerBackEnd.h"

namespace mapweave {

// The EMF player with the vector-marker builder behind it.
class EMFtoVMFunctions final : public MarkerBackEnd<Prax::EMFFunctions> {
public:
    explicit EMFtoVMFunctions(ICIMVectorMarker* target) : MarkerBackEnd(target) { m_noFrameClip = true; }

    // Plays the metafile that SetMetafile was given on a canvas of the rectangle's size.
    HRESULT Render(const Vollat::DRect& output) {
        IPraxCanvas canvas({Prax::Width(output), Prax::Height(output)});
        RETURN_IF_FAILED(SetOutputRect(canvas, output));
        return Play();
    }

    HRESULT impBracketOpenIsolatedGroup(double, olvanPraxGroupBlendingMode, int32_t&) override {
        return Unsupported(u"bitmap with a constant alpha");
    }

    HRESULT impDrawText(const Prax::Text& text, bool asPaths) override {
        return DrawText(*m_canvas, text, asPaths, &TextColor(), Prax::kFill | Prax::kStroke);
    }
};

}  // namespace mapweave

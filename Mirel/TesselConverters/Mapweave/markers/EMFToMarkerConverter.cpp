/*
 * Plays an enhanced metafile into a CIM vector marker and records what could not be carried over.
 * ConvertToMarker takes the frame and resolution from GetFrame, sizes the marker in pixels, has
 * FillMarker draw into it and then merges the graphics. FillMarker can also be called alone, in
 * which case the marker is neither framed nor cleaned up here. Each fill that gets as far as
 * playing replaces the flag and the counts that the getters hand out.
 */
#include "markers/EMFToMarkerConverter.h"

#include "GDIConverters/EMFtoPraxConverterLib/EMFHeader.h"
#include "markers/EMFtoVMFunctions.h"
#include "markers/MarkerGraphics.h"
#include "platform/imaging/PictureBudget.h"

namespace mapweave {

HRESULT EMFToMarkerConverter::ConvertToMarker(int32_t metafile, FlagValue useBounds,
                                              ICIMVectorMarker* target) {
    const imaging::PictureBudgetForCall pictures;
    if (!target) return E_POINTER;
    return Guarded([&] {
        WKSEnvelope inches;
        WKSPoint resolution;
        RETURN_IF_FAILED(GetFrame(metafile, useBounds, &inches, &resolution));

        // The canvas starts at zero wherever the frame lies: 2 by 1 inches at 96 pixels per inch
        // gives 192 by 96.
        WKSEnvelope pixels = {0, 0, Prax::Width(inches) * resolution.X, Prax::Height(inches) * resolution.Y};
        // Written as a negated comparison so that a resolution that is not a number fails too.
        if (!(resolution.X > 0 && resolution.Y > 0)) return E_FAIL;
        RETURN_IF_FAILED(FrameMarker(*target, {pixels.XMax, pixels.YMax}));
        RETURN_IF_FAILED(FillMarker(target, metafile, &pixels, &resolution, useBounds));
        // This has to follow FillMarker, which overwrites both the flag and the counts. The
        // clean-up gives the number of areas that it left apart, and zero adds no entry.
        if (const int32_t apart = CleanUpMarker(*target)) {
            m_hasUnsupportedContent = true;
            m_leftOut.emplace_back(String(kAreasLeftApart), Variant(apart));
        }
        return S_OK;
    });
}

// The resolution goes unused: nothing on a canvas without pixels depends on it.
HRESULT EMFToMarkerConverter::FillMarker(ICIMVectorMarker* target, int32_t metafile, WKSEnvelope* frame,
                                         WKSPoint*, FlagValue useBounds) {
    const imaging::PictureBudgetForCall pictures;
    if (!target || metafile == 0 || !frame) return E_POINTER;
    return Guarded([&] {
        EMFtoVMFunctions player(target);
        player.DrawTextAsPaths = m_drawTextAsPaths;
        // The number of points allowed grows with the size of the metafile, and has to be set
        // before playing starts.
        player.AllowPointsFor(GetEnhMetaFileBits(metafile).size());
        RETURN_IF_FAILED(player.SetMetafile(metafile, useBounds));
        const HRESULT result = player.Render(*frame);
        // Copied before the result is returned, so that a rendering that fails partway still
        // reports what it left out.
        m_hasUnsupportedContent = player.HasUnsupportedContent;
        m_leftOut = LeftOutByKind(player);
        return result;
    });
}

HRESULT EMFToMarkerConverter::GetFrame(int32_t metafile, FlagValue useBounds, WKSEnvelope* frame,
                                       WKSPoint* resolution) {
    if (!frame || !resolution) return E_POINTER;
    // Both outputs are written only once the header has been read, so a failure leaves them as
    // they were.
    const auto header = Prax::EMFHeader::Read(metafile);
    if (!header) return E_FAIL;
    *frame = header->FrameInInches(useBounds);
    *resolution = header->PixelsPerInch();
    return S_OK;
}

HRESULT EMFToMarkerConverter::get_HasUnsupportedContent(VARIANT_BOOL* value) {
    return AnswerFlag(m_hasUnsupportedContent, value);
}

HRESULT EMFToMarkerConverter::GetLeftOutContent(Dictionary* counts) {
    return HandOut(m_leftOut, counts);
}

HRESULT EMFToMarkerConverter::put_DrawTextAsPaths(FlagValue value) {
    m_drawTextAsPaths = value;
    return S_OK;
}

HRESULT EMFToMarkerConverter::get_DrawTextAsPaths(VARIANT_BOOL* value) {
    return AnswerFlag(m_drawTextAsPaths, value);
}

}  // namespace mapweave

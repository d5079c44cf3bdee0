/*
 * Loads an SVG document, plays it into a vector marker and then tidies that marker.
 * ConvertToMarker clears the record of what was left out, FillMarker frames the marker, plays the
 * document and fills the record, and the clean-up may add one more entry. The last two getters
 * answer from that record, while GetSize loads a document by itself and leaves the record alone.
 */
#include "markers/SVGToMarkerConverter.h"

#include <filesystem>

#include "markers/MarkerGraphics.h"
#include "markers/SVGtoVMFunctions.h"
#include "platform/imaging/PictureBudget.h"
#include "platform/net/Http.h"
#include "platform/runtime/Paths.h"

namespace mapweave {

HRESULT SVGToMarkerConverter::ConvertToMarker(TextView path, IStream* stream, IUnknown*,
                                              ICIMVectorMarker* target) {
    const imaging::PictureBudgetForCall pictures;
    const net::DownloadBudgetForCall downloads;
    // Cleared before the target is checked, so that a call that fails early does not keep the
    // losses of an earlier conversion.
    m_hasUnsupportedContent = false;
    m_leftOut.clear();
    if (!target) return E_POINTER;
    return Guarded([&] {
        RETURN_IF_FAILED(FillMarker(path, stream, *target));
        // Has to follow FillMarker, which assigns m_leftOut as a whole and would wipe out this
        // entry.
        if (const int32_t apart = CleanUpMarker(*target)) {
            m_hasUnsupportedContent = true;
            m_leftOut.emplace_back(String(kAreasLeftApart), Variant(apart));
        }
        return S_OK;
    });
}

namespace {

uint64_t PictureBytes(TextView path, IStream* stream) {
    uint64_t size = 0;
    // A size that cannot be read counts as 0 and does not fail the conversion.
    if (stream) return SUCCEEDED(stream->GetSize(&size)) ? size : 0;
    std::error_code error;
    size = std::filesystem::file_size(NativePath(path), error);
    return error ? 0 : size;
}

}  // namespace

HRESULT SVGToMarkerConverter::FillMarker(TextView path, IStream* stream, ICIMVectorMarker& target) {
    std::unique_ptr<svgmodel::SvgElement> root;
    RETURN_IF_FAILED(SVGtoVMFunctions::Load(path, stream, root));
    RETURN_IF_FAILED(FrameMarker(target, SVGtoVMFunctions::GetSize(*root)));

    SVGtoVMFunctions player(&target);
    player.AllowPointsFor(PictureBytes(path, stream));
    RETURN_IF_FAILED(player.Render(*root));
    // Reached only when the playing succeeds; after a failure the record stays as ConvertToMarker
    // cleared it.
    m_hasUnsupportedContent = player.HasUnsupportedContent;
    m_leftOut = LeftOutByKind(player);
    return S_OK;
}

HRESULT SVGToMarkerConverter::GetSize(TextView path, IStream* stream, WKSEnvelope* frame) {
    if (!frame) return E_POINTER;
    *frame = {0, 0, 0, 0};
    return Guarded([&] {
        std::unique_ptr<svgmodel::SvgElement> root;
        const HRESULT result = SVGtoVMFunctions::Load(path, stream, root);
        // These two failures become S_FALSE with the frame left all zero; others pass through
        // unchanged.
        if (FAILED(result)) return result == E_FAIL || result == E_BOUNDS ? S_FALSE : result;
        const Vollat::DPoint size = SVGtoVMFunctions::GetSize(*root);
        *frame = {0, 0, size.X, size.Y};
        return S_OK;
    });
}

HRESULT SVGToMarkerConverter::get_HasUnsupportedContent(VARIANT_BOOL* value) {
    return AnswerFlag(m_hasUnsupportedContent, value);
}

HRESULT SVGToMarkerConverter::GetLeftOutContent(Dictionary* counts) {
    return HandOut(m_leftOut, counts);
}

}  // namespace mapweave

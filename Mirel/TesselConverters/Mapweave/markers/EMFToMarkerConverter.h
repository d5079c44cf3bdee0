/*
 * Declares a converter that holds one setting and one report between calls. DrawTextAsPaths has to
 * be put before a conversion to affect it, and the unsupported flag and the counts by kind are to
 * be read after it, before the next one replaces them.
 */
#pragma once

#include "framework/Unknown.h"
#include "model/library/classes.h"
#include "model/library/pictures.h"

namespace mapweave {

// Turns an enhanced metafile, or the glyph of a character marker, into a CIM vector marker.
class EMFToMarkerConverter : public olvan::Implements<IEMFToMarkerConverter, IMarkerLeftOutContent> {
public:
    static constexpr CLSID kClassID = CLSID_EMFToMarkerConverter;
    static constexpr TextView kClassName = u"EMFToMarkerConverter";

    HRESULT ConvertToMarker(int32_t metafile, FlagValue useBounds, ICIMVectorMarker* target) override;
    // Needs a frame, whose width and height become the size of the canvas.
    HRESULT FillMarker(ICIMVectorMarker* target, int32_t metafile, WKSEnvelope* frame, WKSPoint* resolution,
                       FlagValue useBounds) override;
    HRESULT GetFrame(int32_t metafile, FlagValue useBounds, WKSEnvelope* frame,
                     WKSPoint* resolution) override;
    HRESULT get_HasUnsupportedContent(VARIANT_BOOL* value) override;
    HRESULT put_DrawTextAsPaths(FlagValue value) override;
    HRESULT get_DrawTextAsPaths(VARIANT_BOOL* value) override;
    HRESULT ConvertCharacterMarkerToVectorMarker(ICIMCharacterMarker* source,
                                                 ICIMVectorMarker* target) override;
    HRESULT GetLeftOutContent(Dictionary* counts) override;

private:
    // Also set when ConvertToMarker finds areas that the clean-up could not unite.
    bool m_hasUnsupportedContent = false;  // of the last metafile
    Dictionary m_leftOut;                  // the same by kind
    // Handed to the player at the start of each fill, so it stays in force until put again.
    bool m_drawTextAsPaths = false;
};

}  // namespace mapweave

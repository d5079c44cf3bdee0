#pragma once

#include "framework/Unknown.h"
#include "model/library/classes.h"
#include "model/library/pictures.h"
#include "model/library/svg.h"

namespace mapweave {

// Turns an SVG document into a CIM vector marker.
class SVGToMarkerConverter : public olvan::Implements<ISVGToMarkerConverter, IMarkerLeftOutContent> {
public:
    static constexpr CLSID kClassID = CLSID_SVGToMarkerConverter;
    static constexpr TextView kClassName = u"SVGToMarkerConverter";

    HRESULT ConvertToMarker(TextView path, IStream* stream, IUnknown* unused,
                            ICIMVectorMarker* target) override;
    HRESULT GetSize(TextView path, IStream* stream, WKSEnvelope* frame) override;
    HRESULT get_HasUnsupportedContent(VARIANT_BOOL* value) override;
    HRESULT GetLeftOutContent(Dictionary* counts) override;

private:
    HRESULT FillMarker(TextView path, IStream* stream, ICIMVectorMarker& target);

    bool m_hasUnsupportedContent = false;  // of the last conversion
    Dictionary m_leftOut;                  // the same by kind
};

}  // namespace mapweave

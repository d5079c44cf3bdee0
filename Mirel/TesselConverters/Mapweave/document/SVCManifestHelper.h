#pragma once

#include "framework/Unknown.h"
#include "model/library/classes.h"
#include "model/library/files.h"

namespace mapweave {

// Writes the scale range of a map's layers into the description of the service that shows the map.
class SVCManifestHelper : public olvan::Implements<ISVCManifestHelper> {
public:
    static constexpr CLSID kClassID = CLSID_SVCManifestHelper;
    static constexpr TextView kClassName = u"SVCManifestHelper";

    HRESULT UpdateServiceScales(IServiceManifest* description, IServiceParameters* parameters) override;
};

}  // namespace mapweave

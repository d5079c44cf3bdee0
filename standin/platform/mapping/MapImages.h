#pragma once

#include "model/cim/live.h"
#include "model/core/basics.h"
#include "model/core/image_export.h"
#include "platform/imaging/Image.h"

// Images of maps. The stand-in draws no features, so an image shows a map's background.

struct _ImageDescriptionDef {
    Ref<IMapServiceExporter> exporter;
    GUID format = GUID_NULL;
    WKSPoint size{512, 512};      // pixels
    WKSPoint resolution{96, 96};  // pixels per inch
};

struct _MapImageDef {
    Bytes image;
};

class DynamicMapService {
public:
    explicit DynamicMapService(IMEMap* map) : m_map(map) {}

    HRESULT ExportMapImage(const _ImageDescriptionDef& request, _MapImageDef& result) const;

private:
    Ref<IMEMap> m_map;
};

namespace Mirel {

// Of a CIM map or layout, whose page is white. Nothing for any other object, or an impossible size.
std::optional<imaging::Image> DrawView(IUnknown* view, WKSPoint size);

}  // namespace Mirel

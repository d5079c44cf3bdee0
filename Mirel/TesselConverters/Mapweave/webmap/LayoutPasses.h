#pragma once

#include <map>

#include "model/older/geometry.h"
#include "model/older/spatial_references.h"

struct IHostMapDocument;
struct IMap;
struct IMapFrame;
struct IPageLayout;
struct IScreenDisplay;

// The passes that fit the page of a template to a web map.
namespace mapweave {

struct ScaleBarOptions {
    olvanUnits unit = olvanUnits::Unknown;
    String label;
};

struct LayoutOptions {
    String title;
    String credits;
    String author;
    ScaleBarOptions metric;
    ScaleBarOptions nonMetric;
    Ref<IEnvelope> extent;
    double scale = 0;
    std::map<String, String> customTexts;  // by the name of the element
};

// Flags the layers that the legend shows already, so that UpdateTemplateLegend keeps them.
void PrepareTemplateLegend(IMap* map);

// Drops the items of layers that are not flagged, and the legend when none is left. S_FALSE without a legend.
HRESULT UpdateTemplateLegend(IMap* map, IPageLayout* layout);

// Also gives the first frame that shows the focus map, if any does.
HRESULT ActivateLayoutFrames(IPageLayout* layout, IScreenDisplay* display, Ref<IMapFrame>& focusFrame);
HRESULT DeactivateLayoutFrames(IPageLayout* layout);

void ApplyScaleBarOptions(IMap* map, const LayoutOptions& options);
void ApplyCustomTextElements(IPageLayout* layout, const LayoutOptions& options);
// On the page's information, and on the document's own, which its conversion reads.
void ApplyDocumentTexts(IHostMapDocument* document, IMap* map, IPageLayout* layout,
                        const LayoutOptions& options);

}  // namespace mapweave

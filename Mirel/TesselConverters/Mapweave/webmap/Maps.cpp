/*
 * Fills an existing map from the JSON of a web map. ToIMap puts the basemap at the bottom, sets
 * extent, scale and output frame, and then adds bookmarks, operational layers and, on top, the
 * reference layers that AddBasemap has set aside. Some values pass between the steps through
 * members: ApplyMapOptions stores the output resolution that the device frame needs, and
 * ReadTimeStep the interval that is set once the layers are in. Time is switched off at the start
 * and settled after the layers.
 */
#include "model/older/maps.h"

#include <algorithm>
#include <tuple>

#include "com/Persistence.h"
#include "model/older/bookmarks.h"
#include "model/older/geometry.h"
#include "model/older/templates.h"
#include "platform/webmap/DataForms.h"
#include "platform/webmap/LayerSearch.h"
#include "strings/webmaps.h"
#include "webmap/JSONDeserializerWebMap.h"
#include "webmap/LayerTrees.h"

namespace mapweave {
namespace {

constexpr int32_t kAtTheBottom = -1;

struct ExportOptions {
    int32_t width = 0;
    int32_t height = 0;
    double dpi = 96;
};

ExportOptions ReadExportOptions(IJSONObject* webMap) {
    const auto json = json::ObjectOf(webMap, u"exportOptions");
    ExportOptions options;
    // An empty optional compares as less than any number, so a missing dpi keeps the 96, as a
    // negative one does.
    if (const auto dpi = json::DoubleOf(json, u"dpi"); dpi >= 0) options.dpi = *dpi;
    // With fewer than two entries both sizes stay 0.
    if (const auto size = json::ArrayOf(json, u"outputSize"); json::CountOf(size) >= 2) {
        options.width = json::LongAt(size, 0).value_or(0);
        options.height = json::LongAt(size, 1).value_or(0);
    }
    return options;
}

Ref<IScreenTransformation> TransformationOf(IMap* map) {
    const auto view = Query<IDisplayView>(map);
    const auto display = view ? view->ScreenDisplay() : nullptr;
    return display ? display->Transformation() : nullptr;
}

// 0 for a web map that leaves the scale to its extent and the size of the output.
double ScaleOf(IJSONObject* mapOptions) {
    // A missing scale and a scale of 0 count alike, and referenceScale then takes their place: a
    // scale of 0 with a referenceScale of 5000 gives 5000.
    const double scale = json::DoubleOf(mapOptions, u"scale").value_or(0);
    return scale != 0 ? scale : json::DoubleOf(mapOptions, u"referenceScale").value_or(0);
}

void ApplyDeviceFrame(const DeviceRect& frame, double dpi, IMap* map) {
    const auto transformation = TransformationOf(map);
    // A frame without width counts as not given; the resolution and the frame set by
    // ApplyMapOptions then stay.
    if (!transformation || frame.Right <= frame.Left) return;
    transformation->SetResolution(dpi);
    transformation->SetDeviceFrame(frame);
}

void SetTimeStep(IMapTimeSource* time, double interval, olvanTimeUnits units) {
    time->SetFirstInterval(interval);
    time->SetIntervalUnits(static_cast<int32_t>(units));
    time->SetSecondInterval(interval);
}

void ReadTimeSlider(IJSONObject* widgets, IMapTimeSource* time) {
    const auto slider = GetJSONObjectByPath(widgets, u"timeSlider.properties");
    const auto start = json::DateOf(slider, u"startTime");
    const auto end = json::DateOf(slider, u"endTime");
    // One date alone sets no extent. The step below is read either way.
    if (start && end) {
        time->SetTimeExtent(TesselTimeHelpers::CreateTimeRange(*start, *end));
        time->SetTimeEnabled(true);
    }
    if (const auto step = json::ObjectOf(slider, u"timeStopInterval")) {
        SetTimeStep(time, json::LongOf(step, u"interval").value_or(0),
                    TesselTimeHelpers::ConvertXMLStringToTimeUnits(json::TextOf(step, u"units")));
    }
}

void NarrowTimeExtent(IUnknown* timeValue, IMapTimeSource* time) {
    // The change is made on a clone and reaches the map through SetTimeExtent. If the map has no
    // range as its time extent, the mode and the current time stay as they are too.
    const auto extent = Query<ITimeRange>(CloneOf(time->TimeExtent()));
    if (!extent) return;
    extent->SetFrom(timeValue);
    time->SetTimeExtent(extent);
    time->SetTimeExtentMode(TimeExtentMode::Given);
    time->SetCurrentTime(timeValue);
}

}  // namespace

HRESULT JSONDeserializerWebMap::ToIMap(IJSONObject* webMap, IMap* map) {
    if (!webMap || !map) return E_INVALIDARG;
    const auto options = json::ObjectOf(webMap, u"mapOptions");
    const auto time = Query<IMapTimeSource>(map);
    const auto timeValue = GetTimeValue(json::ArrayOf(options, u"time"));
    if (time) time->SetTimeEnabled(false);
    map->SetName(LoadText(strings::WebMapName));
    if (time && timeValue) time->SetCurrentTime(timeValue);
    ReadTimeStep(timeValue);

    const auto referenceLayers = Create<JSONArray>();
    const auto basemapReference = AddBasemap(json::ObjectOf(webMap, u"baseMap"), map, referenceLayers);
    if (options) ApplyMapOptions(webMap, options, map);
    // With mapOptions, ApplyMapOptions chooses the spatial reference itself, so the one of the
    // basemap counts only without them.
    if (!options && basemapReference) map->SetSpatialReference(basemapReference);
    // Has to follow ApplyMapOptions, which stores the resolution used here. A web map with a scale
    // of its own does not take the frame from the conversion properties.
    if (ScaleOf(options) == 0) ApplyDeviceFrame(GetDeviceFrame(m_conversionProperties), m_outputDpi, map);
    AddBookmarks(json::ArrayOf(webMap, u"bookmarks"), map);

    const double referenceScale = json::DoubleOf(options, u"referenceScale").value_or(0);
    Ref<IJSONArray> layers;
    // A failure here is held back: the rest of the map is still built, and the code is returned at
    // the end.
    const HRESULT result = webMap->GetArray(u"operationalLayers", layers.Put());
    AddOperationalLayers(map, nullptr, layers, referenceScale,
                         GetJSONArrayByPath(webMap, u"layoutOptions.legendOptions.operationalLayers"));
    // Comes after the operational layers so that the group, which is added on top, ends above
    // them.
    AddReferenceLayers(referenceLayers, map, referenceScale);

    if (time) {
        ReadTimeSlider(json::ObjectOf(webMap, u"widgets"), time);
        SetTimeStep(time, m_timeStepInterval, m_timeStepUnits);
        // The time in mapOptions has the last word: without it, time ends switched off even if the
        // slider gave both dates.
        time->SetTimeEnabled(timeValue != nullptr);
        if (timeValue) NarrowTimeExtent(timeValue, time);
    }
    const auto attribution = IsDesktop() ? nullptr : Query<IMapAttribution>(map);
    // Only an explicit false hides the attribution; a missing flag does not equal false.
    if (attribution && json::FlagOf(options, u"showAttribution") == false)
        attribution->SetAttributionHidden(true);
    return FAILED(result) ? result : S_OK;
}

// The step is the largest part of the range's duration.
void JSONDeserializerWebMap::ReadTimeStep(IUnknown* timeValue) {
    const auto range = Query<ITimeRange>(timeValue);
    TimeDuration duration{};
    // Without a range, or when its duration cannot be read, the step members keep what they had.
    if (!range || FAILED(range->get_Duration(&duration))) return;
    const std::pair<double, olvanTimeUnits> parts[] = {{duration.Days, olvanTimeUnits::Days},
                                                       {duration.Hours, olvanTimeUnits::Hours},
                                                       {duration.Minutes, olvanTimeUnits::Minutes},
                                                       {duration.Seconds, olvanTimeUnits::Seconds}};
    // A range of 1 day and 6 hours gives a step of 1 day, and one of 6 hours and 30 minutes a step
    // of 6 hours. If no part is above 0, the step is 0 days.
    const auto part = std::ranges::find_if(parts, [](const auto& candidate) { return candidate.first > 0; });
    std::tie(m_timeStepInterval, m_timeStepUnits) =
        part == std::end(parts) ? std::pair(0.0, olvanTimeUnits::Days) : *part;
}

Ref<ILayer> JSONDeserializerWebMap::CreateMapGroup(StringID name) const {
    const auto group = Create<ILayer>(IsDesktop() ? CLSID_DesktopGroupLayer : CLSID_GroupLayer);
    if (group) group->SetName(LoadText(name));
    return group;
}

// Moves the reference layers to `referenceLayers`, and gives the spatial reference of the basemap's top
// layer.
Ref<ISpatialReference> JSONDeserializerWebMap::AddBasemap(IJSONObject* baseMap, IMap* map,
                                                          IJSONArray* referenceLayers) {
    const auto group = baseMap ? CreateMapGroup(strings::BasemapName) : nullptr;
    if (!group) return nullptr;
    map->InsertLayer(kAtTheBottom, group);

    const auto layers = json::ArrayOf(baseMap, u"baseMapLayers");
    for (int32_t i = 0; i < json::CountOf(layers);) {
        // Removal moves the next entry to the current index, so the index advances only past
        // layers that stay. With the second of three as a reference layer it runs 0, 1, 1, 2. The
        // entries are taken out of the array that was passed in, so a second conversion of the
        // same JSON object would not find them.
        if (const auto layer = json::ObjectAt(layers, i); json::FlagOf(layer, u"isReference") == true) {
            referenceLayers->AddJSONObject(layer);
            layers->RemoveAt(i);
        } else {
            ++i;
        }
    }
    AddOperationalLayers(map, group, layers, 0, nullptr);
    // Has to wait until the layers are in the group; without a first layer the result is null.
    const auto top = Query<ILayerSpatialInfo>(FirstChildOf(group));
    return top ? top->SpatialReference() : nullptr;
}

void JSONDeserializerWebMap::ApplyMapOptions(IJSONObject* webMap, IJSONObject* options, IMap* map) {
    const ExportOptions output = ReadExportOptions(webMap);
    m_outputDpi = output.dpi;

    auto extent = m_geometryJSONConverter->ReadEnvelope(json::ObjectOf(options, u"extent"));
    auto reference =
        m_geometryJSONConverter->ReadSpatialReference(json::ObjectOf(options, u"spatialReference"));
    // The reference given in the options wins over the one that the extent carries; with neither,
    // the map keeps its own.
    if (!reference && extent) reference = extent->SpatialReference();
    if (reference) map->SetSpatialReference(reference);

    const auto view = Query<IDisplayView>(map);
    // Without an extent in the options, the current one of the view is projected and set again, so
    // that it follows the new reference.
    if (view && !extent) extent = view->Extent();
    if (view && extent) {
        extent->Project(reference);
        view->SetExtent(extent);
    }

    const double scale = ScaleOf(options);
    // Comes after SetExtent, so that a given scale has the last word.
    if (scale != 0) map->SetScale(scale);
    const auto transformation = TransformationOf(map);
    if (!transformation) return;
    transformation->SetResolution(m_outputDpi);
    // Without a scale, an output size of 800 by 600 gives the frame 0, 0, 800, 600. ToIMap may
    // then replace it with the frame from the conversion properties.
    if (scale == 0) transformation->SetDeviceFrame({0, 0, double(output.width), double(output.height)});
    if (const auto rotation = json::DoubleOf(options, u"rotation")) transformation->SetRotation(*rotation);
}

void JSONDeserializerWebMap::AddBookmarks(IJSONArray* bookmarks, IMap* map) const {
    const auto target = Query<IMapBookmarks>(map);
    // A map that does not take bookmarks turns the list into null, which leaves nothing to loop
    // over.
    for (const auto& json : json::ObjectsOf(target ? bookmarks : nullptr)) {
        const auto extent = m_geometryJSONConverter->ReadEnvelope(json::ObjectOf(json, u"extent"));
        const auto bookmark = extent ? Create<AreaBookmark>() : nullptr;
        // An entry whose extent cannot be read is skipped, and the others are still added.
        if (!bookmark) continue;
        JSONDeserializerTessel::ClearnBookmarkExtent(extent);
        bookmark->SetName(json::TextOf(json, u"name"));
        bookmark->SetExtent(extent);
        target->AddBookmark(bookmark);
    }
}

void JSONDeserializerWebMap::AddReferenceLayers(IJSONArray* layers, IMap* map, double scale) {
    // The group is made only when there are reference layers, so that the map gets no empty one.
    const auto group = json::CountOf(layers) > 0 ? CreateMapGroup(strings::ReferenceName) : nullptr;
    if (!group) return;
    AddToMap(map, group);
    AddOperationalLayers(map, group, layers, scale, nullptr);
    Query<IGroupLayer>(group)->SetLegendFlag(false);
}

}  // namespace mapweave

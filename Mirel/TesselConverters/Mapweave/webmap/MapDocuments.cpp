/*
 * Builds a map document in a temporary file from a web map. ToIMapDocument picks the file and
 * keeps hold of it until the filling has succeeded. FillMapDocument creates the document there or
 * copies a template, lets ToIMap fill the focus map, and has AdjustLayout fit the page to the
 * result. The options for the page are gathered in one LayoutOptions value that the passes share.
 * The legend is flagged ahead of ToIMap and pruned after it, and saving comes last so that it
 * takes in the changes of the passes.
 */
#include "model/older/documents.h"
#include "model/older/layout.h"
#include "model/older/maps.h"
#include "model/older/templates.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"
#include "platform/webmap/Serializer.h"
#include "strings/results.h"
#include "strings/webmaps.h"
#include "webmap/JSONDeserializerWebMap.h"
#include "webmap/LayoutPasses.h"

// A web map as a whole document: a new one, or a copy of a template.
namespace mapweave {
namespace {

// The copy lies elsewhere, so the paths that were relative to the template have to be made absolute.
HRESULT PointDataAtTemplate(IHostMapDocument* document, TextView templatePath, TextView copyPath) {
    const auto paths = Query<IDocumentPaths>(document);
    if (!paths || !paths->RelativePaths()) return S_OK;
    const auto replacer = Create<DataPathReplacer>();
    if (!replacer) return E_FAIL;
    const String from = FolderOf(copyPath);
    const String to = FolderOf(ResolvePath(templatePath));
    // For a template in C:\gis\maps and a copy in C:\work\tmp, this call turns C:\work\tmp into
    // C:\gis\maps, and the next turns C:\work into C:\gis, for data kept beside the template's
    // folder. The inner folder goes first, since the outer replacement would already have
    // rewritten its path.
    RETURN_IF_FAILED(replacer->ReplaceFolder(document, from, to));
    RETURN_IF_FAILED(replacer->ReplaceFolder(document, FolderOf(from), FolderOf(to)));
    // Left on, the setting could make the paths relative to the copy when the document is saved.
    return paths->SetRelativePaths(false);
}

ScaleBarOptions ReadScaleBar(IJSONObject* json, TextView unitName, TextView labelName, olvanUnits first,
                             olvanUnits last) {
    const olvanUnits unit = JSONDeserializerCarto::ConvertStringUnit(json::TextOf(json, unitName));
    // Relies on the order of the values in olvanUnits: for the metric bar, those from Meters to
    // Kilometers pass. Feet would become Unknown there, which ApplyScaleBarOptions skips, while
    // the label is still taken.
    return {unit >= first && unit <= last ? unit : olvanUnits::Unknown, json::TextOf(json, labelName)};
}

HRESULT ApplyExtentAndScale(IMap* map, IMapFrameView* frame, const LayoutOptions& options) {
    if (!frame) return S_OK;
    if (options.extent) {
        if (const auto view = Query<IDisplayView>(map)) RETURN_IF_FAILED(view->SetExtent(options.extent));
        RETURN_IF_FAILED(frame->SetMapExtent(options.extent));
    }
    // Zero means that no scale was given, and the frame keeps the extent set above. A given scale
    // comes after the extent, so that it has the last word.
    if (options.scale == 0) return S_OK;
    frame->SetExtentKind(FrameExtentKind::FixedScale);
    frame->SetMapScale(options.scale);
    return S_OK;
}

HRESULT AdjustLayout(IHostMapDocument* document, IMap* map, IPageLayout* layout,
                     const LayoutOptions& options) {
    Ref<IMapFrame> frame;
    // The frame stays null when no map frame shows the focus map, and ApplyExtentAndScale then
    // does nothing.
    RETURN_IF_FAILED(ActivateLayoutFrames(layout, Query<IDisplayView>(layout)->ScreenDisplay(), frame));
    RETURN_IF_FAILED(ApplyExtentAndScale(map, Query<IMapFrameView>(frame), options));
    // A template without a legend gives S_FALSE, which is a success code, so the remaining passes
    // still run.
    RETURN_IF_FAILED(UpdateTemplateLegend(map, layout));
    ApplyScaleBarOptions(map, options);
    ApplyCustomTextElements(layout, options);
    ApplyDocumentTexts(document, map, layout, options);
    return DeactivateLayoutFrames(layout);
}

}  // namespace

HRESULT JSONDeserializerWebMap::ToIMapDocument(IJSONObject* webMap, IHostMapDocument** result) {
    if (!webMap || !result) return E_POINTER;
    const auto document = Create<MapDocument>();
    if (!document || TemporaryFolder().empty()) return E_FAIL;
    // The document lives in this file, which therefore stays for the caller; without the document it is of
    // no use. Until the caller takes it over, a program that is ended removes it as any temporary file.
    auto file =
        TemporaryPath::At(JoinPath(TemporaryFolder(), JSONSerializerCarto::GenerateUniqueString() + u".pld"));
    const HRESULT filled = Guarded([&] { return FillMapDocument(webMap, document, file.Path()); });
    if (FAILED(filled)) {
        // Closed before the temporary path goes out of scope and removes the file, which an open
        // document could still be holding.
        document->Close();
        return filled;
    }
    document->SetActiveView(Query<IDisplayView>(document->PageLayout()));
    // Comes only after the filling has succeeded; from here on the file outlives this call.
    file.HandOn();
    return HandOut(document, result);
}

HRESULT JSONDeserializerWebMap::FillMapDocument(IJSONObject* webMap, IHostMapDocument* document,
                                                TextView path) {
    // A missing property, or one that is not text, gives an empty path and so a new document.
    const String templatePath = PropertyOf(m_conversionProperties, u"TemplatePLD").AsText().value_or(u"");
    RETURN_IF_FAILED(templatePath.empty() ? document->New(path)
                                          : OpenTemplateCopy(document, templatePath, path));

    const auto layout = document->PageLayout();
    const auto page = Query<IDisplayView>(layout);
    const auto map = page ? page->FocusMap() : nullptr;
    PrepareTemplateLegend(map);
    // ToIMap fails on a null map, so the lines below can use it without a test of their own.
    RETURN_IF_FAILED(ToIMap(webMap, map));

    const LayoutOptions options = ReadLayoutOptions(webMap);
    // The extent takes the place of the one that ToIMap has projected.
    if (options.extent && map->SpatialReference()) options.extent->Project(map->SpatialReference());
    RETURN_IF_FAILED(AdjustLayout(document, map, layout, options));
    return document->Save();
}

HRESULT JSONDeserializerWebMap::OpenTemplateCopy(IHostMapDocument* document, TextView templatePath,
                                                 TextView path) {
    CopyFileW(templatePath, path);
    const HRESULT result = document->Open(path, u"");
    if (SUCCEEDED(result)) return PointDataAtTemplate(document, templatePath, path);
    // The code from Open picks the message: kNoSuchDocument reports a missing template, and any
    // other failure an invalid one. The message is given the file name without its folder.
    return Fail(result == kNoSuchDocument ? strings::TemplateMissing : strings::ResultTemplateNotValid,
                FileNameOf(templatePath));
}

LayoutOptions JSONDeserializerWebMap::ReadLayoutOptions(IJSONObject* webMap) const {
    const auto layout = json::ObjectOf(webMap, u"layoutOptions");
    const auto bars = json::ObjectOf(layout, u"scaleBarOptions");
    const auto mapOptions = json::ObjectOf(webMap, u"mapOptions");
    LayoutOptions options{
        .title = json::TextOf(layout, u"titleText"),
        .credits = json::TextOf(layout, u"copyrightText"),
        .author = json::TextOf(layout, u"authorText"),
        .metric =
            ReadScaleBar(bars, u"metricUnit", u"metricLabel", olvanUnits::Meters, olvanUnits::Kilometers),
        .nonMetric = ReadScaleBar(bars, u"nonMetricUnit", u"nonMetricLabel", olvanUnits::Feet,
                                  olvanUnits::NauticalMiles),
        .extent = m_geometryJSONConverter->ReadEnvelope(json::ObjectOf(mapOptions, u"extent")),
        .scale = json::DoubleOf(mapOptions, u"scale").value_or(0),
    };
    for (const auto& element : json::ObjectsOf(json::ArrayOf(layout, u"customTextElements"))) {
        const Dictionary members = json::MembersOf(element);
        // Each object describes one element by its first member: {"Heading": "Rivers"} stores
        // "Rivers" under "Heading". Further members are not read, and a name that comes again
        // replaces the earlier text.
        if (members.empty() || members.front().first.empty()) continue;
        if (const auto text = members.front().second.AsText())
            options.customTexts[members.front().first] = *text;
    }
    return options;
}

}  // namespace mapweave

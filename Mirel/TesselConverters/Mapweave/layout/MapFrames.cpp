/*
 * Converts a map frame element into a CIM map frame with its frame styling, map key, view, extent
 * options, extent indicators and grids. ConvertMapFrameElement drives the steps and records the
 * result together with its source map in the layout state that it is handed. Extent links and
 * indicators point to other frames by a name formatted from the source name, not by object.
 */
#include <algorithm>

#include "com/Format.h"
#include "framework/Resources.h"
#include "layout/FrameSymbols.h"
#include "layout/LayoutConverter.h"
#include "model/cim/graphics.h"
#include "model/cim/maps.h"
#include "model/cim/symbols.h"
#include "model/older/layers.h"
#include "model/older/symbols.h"
#include "platform/geometry/Plane.h"
#include "platform/mapping/Units.h"
#include "strings/layout.h"

namespace mapweave {
namespace {

// How a map's extent follows from something else. The linked kinds differ in how the margin is measured.
enum class ExtentType : int32_t {
    Free = 0,
    FixedScale = 1,
    FixedExtent = 2,
    LinkedByRatio = 3,
    LinkedFirst = 4,
    LinkedSecond = 5,
    Unsupported = 6,
};

// Looks straight down on the middle of what the map shows.
Ref<ICIMCamera> CreateCamera(IMap* map) {
    const auto camera = Create<CIMCamera>();
    if (!camera) return nullptr;
    const auto view = Query<IDisplayView>(map);
    const auto display = view ? view->ScreenDisplay() : nullptr;
    if (const auto transformation = display ? display->Transformation() : nullptr) {
        // The sign flips: a rotation of 30 gives a heading of -30. Subtracting from 0 keeps an
        // unrotated map at plain 0, where negating a floating-point zero would give negative zero.
        camera->SetHeading(0 - transformation->Rotation());
    }
    camera->SetRoll(0);
    camera->SetPitch(-90);
    if (map) camera->SetScale(map->Scale());
    // Without an extent X and Y are not set, and the camera keeps what it was created with.
    if (const auto extent = Query<IViewExtentCoords>(view ? view->Extent() : nullptr)) {
        const WKSPoint centre = geometry::Center(extent->QueryExtent());
        camera->SetX(centre.X);
        camera->SetY(centre.Y);
    }
    // There is no height to copy, and NaN keeps it from being read as a real height of 0.
    camera->SetZ(kNaN);
    return camera;
}

Ref<ICIMMapView> CreateView(IMap* map) {
    const auto view = Create<CIMMapView>();
    if (!view) return nullptr;
    view->SetCamera(CreateCamera(map));
    view->SetLong11(0);
    return view;
}

void LinkToFrame(IMapExtentOptions* source, ExtentType type, ICIMFrameExtentOptions* options) {
    options->SetSourceKind(CIMExtentSource::LinkedFrame);
    options->SetMode(CIMExtentMode::Extent);
    const auto linked = source->LinkedMap();
    // An extent type can say linked while no map is linked; the name is then empty.
    options->SetLinkedFrameName(linked ? FormatMapFrameName(linked->Name()) : String());
    options->SetMarginUnit(UnitUtil::CreateUnit(static_cast<olvanUnits>(source->MarginUnits())));
    if (type == ExtentType::LinkedByRatio) {
        options->SetMarginKind(CIMMarginKind::Percent);
        // The source holds a ratio, the target a percentage to add: 1.25 becomes 125 - 100 = 25. A
        // ratio below 1 is first raised to 1, so 0.5 gives 0 and not -50.
        options->SetMargin(std::max(source->Margin(), 1.0) * 100 - 100);
    } else {
        // Only LinkedFirst and LinkedSecond get here, because the caller checks the range, so
        // whatever is not the first is the second. Their margin is a distance in the unit set
        // above and is copied unchanged.
        options->SetMarginKind(type == ExtentType::LinkedFirst ? CIMMarginKind::First
                                                               : CIMMarginKind::Second);
        options->SetMargin(source->Margin());
    }
}

}  // namespace

Ref<ICIMElement> LayoutConverter::ConvertMapFrameElement(IElement* element, LayoutElementState& state) {
    const auto frame = Query<IMapFrame>(element);
    // The two variables are two interfaces of one object: convertedElement goes to the frame
    // styling and back to the caller, converted takes the map settings. An element that is not a
    // map frame gives null.
    const auto convertedElement = frame ? Create<CIMMapFrame>() : nullptr;
    const auto converted = Query<ICIMMapFrame>(convertedElement);
    if (!converted) return nullptr;
    m_maker.ApplyElementFrame(state.page, element, convertedElement, state.names);

    const auto map = frame->Map();
    converted->SetMapURI(FindMapKey(map));
    converted->SetView(CreateView(map));
    // The options are null for a map whose extent is free.
    converted->SetExtentOptions(ConvertExtentOptions(map));

    // The array is made only when the source has indicators, but it can still end up empty, since
    // ConvertExtentIndicator may drop them all.
    if (const auto indicators =
            frame->ExtentIndicatorCount() > 0 ? Create<CIMExtentIndicatorArray>() : nullptr) {
        for (const auto& source : frame->ExtentIndicators()) {
            if (const auto indicator = ConvertExtentIndicator(source)) indicators->Add(indicator);
        }
        converted->SetExtentIndicators(indicators);
    }
    ConvertMapGrids(frame, state.page.unit, converted);
    state.mapFrames.push_back({converted, map});
    return convertedElement;
}

Ref<ICIMFrameExtentOptions> LayoutConverter::ConvertExtentOptions(IMap* map) const {
    const auto source = Query<IMapExtentOptions>(map);
    const auto type = source ? static_cast<ExtentType>(source->ExtentType()) : ExtentType::Free;
    // A map without extent options counts as Free. Null tells the caller that the frame's extent
    // follows from nothing else.
    if (type == ExtentType::Free || type == ExtentType::Unsupported) return nullptr;
    const auto options = Create<CIMFrameExtentOptions>();
    const auto camera = Create<CIMCamera>();
    if (!options || !camera) return nullptr;
    // Only the FixedScale branch fills this camera; the other kinds carry it as it was created.
    options->SetCamera(camera);

    if (type == ExtentType::FixedScale) {
        options->SetSourceKind(CIMExtentSource::Fixed);
        options->SetMode(CIMExtentMode::Scale);
        camera->SetScale(source->FixedScale());
    } else if (type == ExtentType::FixedExtent) {
        options->SetSourceKind(CIMExtentSource::Fixed);
        options->SetMode(CIMExtentMode::Extent);
        options->SetFixedExtent(source->FixedExtent());
    } else if (type >= ExtentType::LinkedByRatio && type <= ExtentType::LinkedSecond) {
        LinkToFrame(source, type, options);
        // The layer is looked up in the frame's own map, not in the linked one.
        options->SetLayerURI(FindLayerURI(map, source->ExtentLayer()));
    }
    return options;
}

// An indicator that names no frame has nothing to show, and is left out.
Ref<ICIMExtentIndicator> LayoutConverter::ConvertExtentIndicator(IExtentIndicator* indicator) const {
    const auto shown = Query<INamedElement>(indicator ? indicator->MapFrame() : nullptr);
    const auto converted = shown ? Create<CIMExtentIndicator>() : nullptr;
    if (!converted) return nullptr;

    // Uses the same formatting as LinkToFrame, so that both kinds of reference to a frame have
    // names of one form.
    const String frameName = FormatMapFrameName(shown->Name());
    converted->SetSourceFrameName(frameName);
    converted->SetName(Format(LoadText(strings::ExtentIndicatorNameFormat), frameName));
    converted->SetSymbol(BuildFrameSymbol(m_maker.ConvertFrameProperties(indicator)));
    // The leader symbol is converted only when the leader is shown; otherwise mode and symbol are
    // both left alone.
    if (indicator->ShowLeader()) {
        converted->SetLeaderMode(CIMLeaderMode::Shown);
        converted->SetLeaderSymbol(m_maker.ConvertSymbol(indicator->LeaderSymbol()));
    }
    return converted;
}

}  // namespace mapweave

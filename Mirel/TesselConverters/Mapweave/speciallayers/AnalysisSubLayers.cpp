/*
 * Keeps the converted sub-layers of a network analysis layer in order and gives certain classes,
 * recognised by name, a renderer suited to the newer model. AnalysisSubLayers is filled by one Add
 * per sub-layer in their final order, then AddBarriers, which relies on the position that Add has
 * worked out. URIs and ApplySolverRenderers read the list after that. Made barriers are held in
 * m_made as well as in m_entries, so that they can be given renderers whether or not the host
 * selects them. The free functions work on one layer at a time and share no state with the class.
 */
#include "speciallayers/AnalysisSubLayers.h"

#include "com/Creation.h"
#include "com/Persistence.h"
#include "model/cim/layers.h"
#include "model/cim/renderers.h"
#include "model/core/basics.h"
#include "model/older/colors.h"
#include "model/older/geometry.h"
#include "model/older/layer_sources.h"
#include "model/older/layers.h"
#include "model/older/network_analysis.h"
#include "model/older/renderers.h"
#include "model/older/symbols.h"
#include "speciallayers/NetworkDatasetLayerConverter.h"

namespace mapweave {
namespace {

constexpr TextView kServiceAreas = u"SAPolygons";
constexpr TextView kRouteZones = u"RouteZones";

// Red is in the lowest byte.
constexpr int32_t kBarrierFill = 0xCCCCFF;
// With red lowest, 0xFF is pure red, while the fill above has red 255 and green and blue 204, a
// pale red.
constexpr int32_t kBarrierOutline = 0xFF;
constexpr double kBarrierOutlineWidth = 3.4;

Ref<IColor> ColorOf(int32_t rgb) {
    const auto color = Create<RgbColor>();
    if (color) color->SetRGB(rgb);
    return color;
}

Ref<IUnknown> PolygonBarrierRenderer() {
    const auto fill = Create<SimpleFillSymbol>();
    const auto outline = Create<SimpleLineSymbol>();
    const auto renderer = Create<SimpleRenderer>();
    if (!fill || !outline || !renderer) return nullptr;
    fill->SetStyle(SimpleFillStyle::Solid);
    fill->SetColor(ColorOf(kBarrierFill));
    outline->SetColor(ColorOf(kBarrierOutline));
    outline->SetWidth(kBarrierOutlineWidth);
    fill->SetOutline(outline);
    renderer->SetSymbol(Query<ISymbol>(fill));
    return renderer;
}

// Strips the classes and the colour ramp from a clone, so the renderer passed in keeps its own.
// Null when it is not a unique value renderer with a ramp or cannot be cloned; the layer then
// keeps what it had.
Ref<IUnknown> ServiceAreaRenderer(IFeatureRenderer* original) {
    const auto ramp =
        Query<IUniqueValueColorRamp>(CloneByPersistence(Query<IUniqueValueColorRamp>(original)));
    const auto values = Query<IUniqueValueRenderer>(ramp);
    const auto legend = Query<IRendererLegend>(ramp);
    if (!values || !legend) return nullptr;
    legend->RemoveAllLegendGroups();  // and with them the values
    values->SetLong32(0);
    ramp->SetColorRamp(nullptr);
    ramp->SetLong5(0);
    ramp->SetLong7(0);
    return ramp;
}

// Unlike ServiceAreaRenderer this changes the renderer it is given, putting a translucent copy in
// place of its symbol. The layer must therefore be one that may be altered.
Ref<IUnknown> RouteZoneRenderer(IFeatureRenderer* original) {
    const auto renderer = Query<ISimpleRenderer>(original);
    const auto symbol = renderer ? TranslucentCopyOf(renderer->Symbol()) : nullptr;
    if (!symbol) return nullptr;
    renderer->SetSymbol(symbol);
    return renderer;
}

// Null stands for no change, both for a class not named here and for a renderer that does not fit;
// FixPolygonRenderer then sets nothing.
Ref<IUnknown> RendererFor(TextView className, IFeatureRenderer* original) {
    if (EqualsNoCase(className, kPolygonBarriers)) return PolygonBarrierRenderer();
    if (EqualsNoCase(className, kServiceAreas)) return ServiceAreaRenderer(original);
    return EqualsNoCase(className, kRouteZones) ? RouteZoneRenderer(original) : nullptr;
}

}  // namespace

Ref<IUnknown> CloneByPersistence(IUnknown* object) {
    if (!Answers<IPersistStream>(object) && !Answers<ILayerSourceName>(object)) return nullptr;
    Bytes bytes;
    Ref<IUnknown> copy;
    if (SUCCEEDED(SaveObjectToBytes(object, bytes))) LoadObject(CreateMemoryStream(std::move(bytes)), copy);
    return copy;
}

void FixPolygonRenderer(TextView className, IRenderedLayer* layer) {
    if (!layer) return;
    if (const auto fixed = Query<IFeatureRenderer>(RendererFor(className, layer->Renderer())))
        layer->SetRenderer(fixed);
}

// Concerns the service areas alone: the ramp is cleared on the converted renderer too, should the
// conversion have given it one.
void FixConvertedRenderer(TextView className, ICIMRenderedLayer* layer) {
    if (!layer || !EqualsNoCase(className, kServiceAreas)) return;
    if (const auto renderer = Query<ICIMUniqueValueRenderer>(layer->Renderer()))
        renderer->SetColorRamp(nullptr);
}

// The barrier position is the index of the first polygon, or the one just after the last point if
// that comes later. For a point, a line and a polygon it becomes 1 and then 2, so the barriers go
// between line and polygon. It is set before a polygon is stored and after a point is. With
// neither shape it stays 0.
void AnalysisSubLayers::Add(TextView className, olvanGeometryType shape, ICIMDefinition* definition) {
    if (shape == olvanGeometryType::Polygon && !std::exchange(m_hasPolygons, true))
        m_barrierPosition = m_entries.size();
    if (definition) m_entries.push_back({String(className), definition});
    if (shape == olvanGeometryType::Point) m_barrierPosition = m_entries.size();
}

void AnalysisSubLayers::AddBarriers(ICIMDefinition* polylineBarriers, ICIMDefinition* polygonBarriers) {
    if (polylineBarriers) {
        m_made.push_back({String(kPolylineBarriers), polylineBarriers});
        // Entries are only ever added, so the stored position cannot lie past the end. The
        // polyline barriers go in before the polygon ones are appended; with three entries and
        // position 2 they land at 2 and 4.
        m_entries.insert(m_entries.begin() + static_cast<ptrdiff_t>(m_barrierPosition), m_made.back());
    }
    if (polygonBarriers) {
        m_made.push_back({String(kPolygonBarriers), polygonBarriers});
        m_entries.push_back(m_made.back());
    }
}

Ref<IStringArray> AnalysisSubLayers::URIs() const {
    const auto uris = Create<CIMStringList>();
    for (const Entry& entry : m_entries) {
        if (uris && !entry.definition->URI().empty()) uris->Add(entry.definition->URI());
    }
    return uris;
}

void AnalysisSubLayers::ApplySolverRenderers(IUnknown* solver, IRWSolveContext* context) const {
    const auto tools = Create<RWLayerTools>();
    const auto names = Create<CIMStringList>();
    const auto layers = Create<DefinitionList>();
    if (!tools || !names || !layers) return;
    // The two lists run in parallel: a name and its layer share an index, so both must be added in
    // the same pass.
    for (const Entry& entry : m_entries) {
        names->Add(entry.className);
        layers->Add(entry.definition);
    }
    const int32_t type = tools->GetSolverType(solver);
    const auto apply = [&](TextView className, IUnknown* definition) {
        const auto layer = Query<ICIMRenderedLayer>(definition);
        if (!layer) return;
        const auto renderer = tools->ChooseRenderer(-1, type, className, names, layers);
        tools->ApplyRenderer(-1, type, className, layer, context, renderer);
    };

    Ref<IStringArray> selectedNames;
    Ref<IDefinitionList> selectedLayers;
    tools->SelectSubLayers(-1, type, names, layers, selectedNames.Put(), selectedLayers.Put());
    for (int32_t i = 0; selectedNames && selectedLayers && i < selectedNames->Count(); ++i) {
        apply(selectedNames->Item(i), selectedLayers->Item(i));
    }
    // The made barriers come last and without regard to the selection, so one that the host also
    // selected is handled a second time.
    for (const Entry& entry : m_made) apply(entry.className, entry.definition);
}

}  // namespace mapweave

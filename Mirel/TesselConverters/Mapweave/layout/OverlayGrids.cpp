/*
 * Turns an overlay grid of the older model into a CIM grid whose lines are drawn by a feature
 * layer of the framed map. ConvertOverlayGrid looks for a layer over the grid's feature class, has
 * AddGridLinesLayer make one if there is none, and links the grid to it by URI. It then adds ticks
 * and labels and places the grid on the frame. The map is fetched from the repository by the
 * frame's map URI, so it must be stored there beforehand.
 */
#include "com/Format.h"
#include "layout/GridComponents.h"
#include "layout/LayoutConverter.h"
#include "model/cim/data.h"
#include "model/cim/definitions.h"
#include "model/cim/layers.h"
#include "model/cim/live.h"
#include "model/cim/renderers.h"
#include "model/older/data.h"
#include "model/older/symbols.h"
#include "platform/geometry/Objects.h"
#include "platform/mapping/Symbols.h"
#include "strings/grids.h"

namespace mapweave {
namespace {

// It shares the line's layers.
Ref<ICIMPolygonSymbol> CreatePolygonSymbolFromLineSymbol(ICIMLineSymbol* line) {
    const auto polygon = line ? Create<CIMPolygonSymbol>() : nullptr;
    if (!polygon) return nullptr;
    for (const auto& layer : Mirel::GetSymbolLayers(line)) polygon->SymbolLayers()->Add(layer);
    return polygon;
}

// The first layer that shows the feature class wins. A null class finds nothing, which makes
// ConvertOverlayGrid add a layer.
Ref<IMELayer> FindLayerOf(IMELayerContainer* map, IFeatureClass* featureClass) {
    const auto layers = featureClass ? map->GetLayers(true) : nullptr;
    if (!layers) return nullptr;
    for (const auto& layer : layers->Items()) {
        const auto features = Query<IMEFeatureLayer>(layer);
        if (features && IsSameObject(features->GetFeatureClass(), featureClass)) return layer;
    }
    return nullptr;
}

// The sides of an overlay grid are numbered along the frame, and the bottom is the first.
void StartFrameWithLastSegment(ICIMFrameElement* element) {
    const auto frame = element ? element->Frame() : nullptr;
    const auto segments = Query<ISegmentCollection>(frame);
    const auto first = segments ? segments->Segment(0) : nullptr;
    if (!first) return;
    const WKSPoint start = geometry::CoordinatesOf(first->FromPoint());
    const WKSEnvelope bounds = geometry::BoundsOf(frame);
    // The frame is turned only if it starts exactly at its lower left corner. One that runs left,
    // top, right, bottom then runs bottom, left, top, right and starts at the lower right, so a
    // second grid on the same frame does not turn it again.
    if (start.X != bounds.XMin || start.Y != bounds.YMin) return;

    const auto turned = Create<Polygon, ISegmentCollection>();
    if (!turned) return;
    const int32_t last = segments->SegmentCount() - 1;
    // The last segment ends where the first begins, so putting it in front keeps the ring closed
    // and its direction unchanged.
    turned->AddSegment(segments->Segment(last));
    for (int32_t i = 0; i < last; ++i) turned->AddSegment(segments->Segment(i));
    element->SetFrame(Query<IPolygon>(turned));
}

}  // namespace

Ref<ICIMMapGrid> LayoutConverter::ConvertOverlayGrid(IMapGrid* grid, int32_t place, ILinearUnit* pageUnit,
                                                     ICIMMapFrame* frame) {
    const auto converted = ConvertMapGridBase(grid, CLSID_CIMOverlayGrid);
    const auto overlay = Query<ICIMOverlayGrid>(converted);
    if (!overlay) return nullptr;
    const auto target = Repository();
    const auto map = target ? Query<IMELayerContainer>(target->GetObjectByURI(frame->MapURI())) : nullptr;
    // Without a map there is no place for a layer, so the grid goes back with its base properties
    // alone, not yet placed on the frame.
    if (!map) return converted;

    const auto featureClass = Query<IOverlayGrid>(grid)->FeatureClass();
    auto layer = FindLayerOf(map, featureClass);
    // A layer found in the map is used with the symbol it has. The grid's line symbol goes into a
    // layer added here.
    if (!layer) layer = AddGridLinesLayer(grid, place, featureClass, map, frame);
    if (layer) overlay->SetLayerURI(layer->URI());

    AddGridComponents({m_maker, grid, pageUnit}, overlay->Components(),
                      {ConvertGridTicks, ConvertGridLabels});
    StartFrameWithLastSegment(Query<ICIMFrameElement>(frame));
    const auto placed = m_maker.PlaceGrid(frame, converted);
    // The placed grid is what the caller gets, and it must still be an overlay grid to count as
    // converted.
    return Answers<ICIMOverlayGrid>(placed) ? placed : nullptr;
}

// The CIM grid has no lines of its own: a layer at the top of the map draws them.
Ref<IMELayer> LayoutConverter::AddGridLinesLayer(IMapGrid* grid, int32_t place, IFeatureClass* featureClass,
                                                 IMELayerContainer* map, ICIMMapFrame* frame) {
    const auto layer = Create<CIMFeatureLayer, ICIMRenderedLayer>();
    const auto table = Create<CIMFeatureTable>();
    const auto renderer = Create<CIMSimpleRenderer>();
    if (!layer || !table || !renderer) return nullptr;
    layer->SetName(LoadText(strings::GridLinesName));

    // Named by the grid and its frame, since the layer is not the user's own. The frame has its name by now:
    // an unnamed one is named after its map or its kind.
    const auto frameElement = Query<ICIMElement>(frame);
    const String gridText = grid->Name().empty() ? Format(LoadText(strings::GridUnnamed), place)
                                                 : Format(LoadText(strings::GridNamed), grid->Name());
    const String about =
        Format(LoadText(strings::GridLinesSource), gridText, frameElement ? frameElement->Name() : String());
    Ref<ICIMDataConnection> connection;
    GetFeatureDataConnection(Query<ITable>(featureClass), layer, connection, Variant(about));
    table->SetDataConnection(connection);
    layer->SetFeatureTable(table);

    if (const auto symbol = m_maker.ConvertSymbol(grid->LineSymbol())) {
        // The polygon symbol takes the place of the line symbol inside the same symbol reference.
        // It gets the line's layers and no fill, so the polygons show as outlines.
        symbol->SetSymbol(CreatePolygonSymbolFromLineSymbol(Query<ICIMLineSymbol>(symbol->Symbol())));
        renderer->SetSymbol(symbol);
    }
    layer->SetRenderer(Query<ICIMRenderer>(renderer));

    const auto target = Repository();
    // The definition is stored last, when its table and renderer are set. If storing gives no
    // layer, the null result leaves the grid without a layer URI.
    const auto entry = Query<IMELayer>(target->StoreDefinition(layer, target->MakeURI(layer, {})));
    if (entry) map->InsertLayer(0, entry);
    return entry;
}

}  // namespace mapweave

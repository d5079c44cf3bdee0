#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <ranges>

#include "com/Limits.h"
#include "com/Persistence.h"
#include "markers/MarkerGraphics.h"
#include "model/runtime/Graph.h"
#include "platform/geometry/Objects.h"
#include "platform/geometry/PackedPath.h"
#include "platform/geometry/Regions.h"
#include "platform/mapping/SymbolColors.h"
#include "platform/mapping/Symbols.h"
#include "platform/runtime/Allowance.h"

namespace mapweave {
namespace {

// What the symbol of an entry is, for whether two can be united.
enum class SymbolKind : uint8_t { Polygon, Line, Other };

std::optional<WKSPoint> PointOf(IGeometry* geometry) {
    const auto point = Query<IPoint>(geometry);
    return point ? std::optional(geometry::CoordinatesOf(point)) : std::nullopt;
}

struct Entry {
    Entry(Ref<ICIMMarkerGraphic> graphic, Ref<IGeometry> geometry, Ref<ICIMSymbol> symbol)
        : graphic(std::move(graphic)),
          geometry(std::move(geometry)),
          symbol(std::move(symbol)),
          data(Query<IPathData>(this->geometry)),
          simplify(Query<IPolygonSimplify>(this->geometry)),
          point(this->data ? std::nullopt : PointOf(this->geometry)),
          type(this->geometry ? this->geometry->GeometryType() : olvanGeometryType::None),
          symbolKind(Answers<ICIMPolygonSymbol>(this->symbol) ? SymbolKind::Polygon
                     : Answers<ICIMLineSymbol>(this->symbol)  ? SymbolKind::Line
                                                              : SymbolKind::Other) {}

    // The graphic as drawn, whose geometry and symbol these are: merging changes them in place, so it is
    // what a graphic made again of them would be, and is kept. Its text is read only for graphics made again.
    Ref<ICIMMarkerGraphic> graphic;
    Ref<IGeometry> geometry;
    Ref<ICIMSymbol> symbol;
    // Asked once: every entry is compared with both its neighbours, and merging keeps the kind of geometry.
    Ref<IPathData> data;
    Ref<IPolygonSimplify> simplify;
    std::optional<WKSPoint> point;  // of a geometry that answers IPoint, which merging leaves as it is
    olvanGeometryType type;
    // Whether the geometry answers IPolygon and IPolyline, asked where first needed: the one that others
    // join is asked at every merge.
    std::optional<bool> area, lines;
    SymbolKind symbolKind;
    bool gathered = false;        // the geometry holds the parts of several graphics
    bool strokedAsDrawn = false;  // an area whose edges are stroked where they were drawn, not simplified
    bool wholeFigures = false;    // every command and coordinate as stored was read into the figures
    bool outlined = false;        // a fill outlined on its way in, known to be simple until that is forgotten
    // The first point as stored, if any, read where first needed, after the simplification that rewrites it,
    // and kept as merging appends: geometries that part there are not identical, as IsIdentical tells them.
    bool startRead = false, hasStart = false;
    WKSPoint start{};
    Ref<IGeometryParts> parts;

    // Layers that have yet to go on top of the symbol's own, lowest first.
    std::vector<Ref<ICIMSymbolLayer>> above;

    // The figures of the geometry, read once for the comparisons with both neighbours, and grown with it.
    // Held apart, since few entries hold them at once.
    std::unique_ptr<geometry::Path> figures;
    // As read for whether the area has extent, until the figures are read from it or the geometry grows.
    std::unique_ptr<geometry::PackedPath> packed;

    // Of a gathered area, how many figures each graphic brought, in turn: what it is cut back into where
    // uniting them would cost too much.
    std::vector<size_t> partFigures;
};

// The standard library's deque keeps three entries in each of its blocks of 512 bytes. With two, a graphic
// that merged at once into the one before made and freed a block.
static_assert(sizeof(Entry) <= 512 / 3);

// The work of uniting the areas of one drawing.
enum class UnionWork { Clipper };
using UnionBudget = platform::Allowance<UnionWork, 1>;

// A symbol with more layers gets further ones only at the end, all at once. Every group and image of a
// picture lies on the same point, and putting thousands in front one by one would take quadratic time.
constexpr int32_t kPromptLayers = 16;

constexpr double kStrayPerFrameSide = 1e-4;
constexpr double kMostStray = 0.1;  // in the picture's pixels

template <class I>
bool AnswersOnce(std::optional<bool>& answer, IGeometry* geometry) {
    if (!answer) answer = Answers<I>(geometry);
    return *answer;
}

bool IsArea(Entry& entry) {
    return AnswersOnce<IPolygon>(entry.area, entry.geometry);
}

bool IsLines(Entry& entry) {
    return AnswersOnce<IPolyline>(entry.lines, entry.geometry);
}

bool HasRings(const Entry& entry) {
    return geometry::HasRings(entry.type);
}

const geometry::Path& FiguresOf(Entry& entry, const geometry::PackedPath& packed) {
    entry.figures = std::make_unique<geometry::Path>(geometry::Unpack(packed, HasRings(entry)));
    entry.wholeFigures = geometry::IsWhole(packed);
    return *entry.figures;
}

const geometry::Path& FiguresOf(Entry& entry) {
    if (entry.figures) return *entry.figures;
    if (!entry.data) {
        entry.figures = std::make_unique<geometry::Path>(geometry::PathOf(entry.geometry));
        return *entry.figures;
    }
    if (const auto packed = std::move(entry.packed)) return FiguresOf(entry, *packed);
    return FiguresOf(entry, geometry::PackedOf(*entry.data));
}

void ReadStart(Entry& entry, const geometry::PackedPath& packed) {
    const auto start = geometry::StoredStart(packed);
    entry.startRead = true;
    entry.hasStart = start.has_value();
    entry.start = start.value_or(WKSPoint{});
}

const WKSPoint* StartOf(Entry& entry) {
    if (!entry.startRead) ReadStart(entry, geometry::PackedOf(*entry.data));
    return entry.hasStart ? &entry.start : nullptr;
}

// Whether the bounds of the path are not empty: once one segment has bounds, their union keeps them. A
// segment's bounds are those of its ends widened by its turning points, which keep a box empty or not as it
// was, so its ends tell: an arc's turning points took the most of the time.
bool HasExtent(const geometry::Path& path) {
    bool extent = false;
    path.ForEachSegment([&](const geometry::Segment& segment) {
        extent = extent || !geometry::IsEmpty(geometry::EnvelopeOf(segment.from, segment.to));
    });
    return extent;
}

// The same of the area of a new entry. A ring of lines whose first line has finite ends has the bounds of
// that line, and need not be read as a path.
bool HasExtent(Entry& entry) {
    if (!entry.data) return HasExtent(FiguresOf(entry));
    auto packed = std::make_unique<geometry::PackedPath>(geometry::PackedOf(*entry.data));
    ReadStart(entry, *packed);
    const std::vector<double>& xy = packed->coordinates;
    if (packed->commands.empty() && xy.size() >= 4 &&
        std::all_of(xy.begin(), xy.begin() + 4, [](double each) { return std::isfinite(each); })) {
        entry.packed = std::move(packed);
        return true;
    }
    return HasExtent(FiguresOf(entry, *packed));
}

// Those that have a segment, as Path::Figures counts them.
size_t DrawnFigures(const geometry::Path& path) {
    const auto& verbs = path.Verbs();
    size_t count = 0;
    for (size_t i = 0; i + 1 < verbs.size(); ++i)
        count += verbs[i] == geometry::Verb::Move && verbs[i + 1] != geometry::Verb::Close;
    return count;
}

// A polyline or polygon appends the figures that it takes as it would store them alone, so figures read whole
// need only theirs added; reading the gathered geometry again at every merge would take quadratic time.
void GrowFigures(Entry& gathering, Entry& part) {
    const bool rings = HasRings(gathering);
    const geometry::Path taken = geometry::Unpack(geometry::Pack(FiguresOf(part), rings), rings);
    if (rings) gathering.partFigures.push_back(DrawnFigures(taken));
    if (!gathering.figures || !gathering.wholeFigures) return gathering.figures.reset();
    gathering.figures->Add(taken);
}

// A geometry of figures is compared by those read already, and a point by where it was read.
bool AreIdentical(Entry& current, Entry& previous) {
    if (current.point && previous.point && current.type == previous.type)
        return geometry::Coincide(*current.point, *previous.point);
    if (!current.data || !previous.data || current.type != previous.type)
        return geometry::IsIdentical(current.geometry, previous.geometry, current.strokedAsDrawn);
    // Most part at their first point, which a ring turned the other way starts at as well.
    if (!current.strokedAsDrawn || HasRings(current)) {
        const WKSPoint *start = StartOf(current), *otherStart = StartOf(previous);
        if (start && otherStart && !geometry::Coincide(*start, *otherStart)) return false;
    }
    return geometry::IsIdentical(FiguresOf(current), FiguresOf(previous), current.strokedAsDrawn);
}

bool IsClipped(ICIMVectorMarker& marker) {
    const auto clip = marker.ClippingPath();
    const auto path = clip ? clip->Path() : nullptr;
    return path && !path->IsEmpty();
}

Ref<ICIMVectorMarker> LoneNestedMarker(ICIMVectorMarker& marker) {
    const auto graphics = marker.MarkerGraphics();
    const auto graphic = graphics && graphics->Count() == 1 ? graphics->Item(0) : nullptr;
    const auto symbol = graphic ? Query<ICIMPointSymbol>(graphic->Symbol()) : nullptr;
    const auto layers = symbol ? symbol->SymbolLayers() : nullptr;
    return layers && layers->Count() == 1 ? Query<ICIMVectorMarker>(layers->Item(0)) : nullptr;
}

// A marker has only one clipping path, so one that is clipped cannot take over another's.
bool FlattenSingleNestedMarker(ICIMVectorMarker& marker) {
    const auto inner = IsClipped(marker) ? nullptr : LoneNestedMarker(marker);
    if (!inner) return false;
    marker.SetMarkerGraphics(inner->MarkerGraphics());
    marker.SetClippingPath(inner->ClippingPath());
    return true;
}

// Uniting areas removes the outlines between them, which only goes unseen in the colour of the fill.
bool ArePolygonSymbolsCompatible(const Entry& current, const Entry& previous) {
    if (current.symbolKind == SymbolKind::Other || current.symbolKind != previous.symbolKind) return false;
    if (!model::AreEqualGraphs(current.symbol, previous.symbol)) return false;

    // The symbol's size would not tell: a hairline has none, and shows all the same.
    ICIMSymbol* const symbol = current.symbol;
    const auto outline = current.symbolKind == SymbolKind::Polygon
                             ? Mirel::GetSymbolColor(symbol, Mirel::ColorRole::Outline)
                             : nullptr;
    return !outline || Mirel::EqualColors(Mirel::GetSymbolColor(symbol, Mirel::ColorRole::Fill), outline);
}

bool MergeGeometries(Entry& previous, Entry& current) {
    if (!(IsLines(previous) && IsLines(current)) && !(IsArea(previous) && IsArea(current))) return false;
    if (!previous.parts) previous.parts = Query<IGeometryParts>(previous.geometry);
    return previous.parts && SUCCEEDED(previous.parts->AddGeometry(current.geometry));
}

// Layers are listed topmost first, so those of later graphics go in front.
void RaiseLayers(Entry& entry) {
    if (entry.above.empty()) return;
    const auto layers = Query<ICIMMultiLayerSymbol>(entry.symbol)->SymbolLayers();
    const auto own = layers->Items();
    layers->RemoveAll();
    for (; !entry.above.empty(); entry.above.pop_back()) layers->Add(entry.above.back());
    for (const auto& layer : own) layers->Add(layer);
}

bool MergeSymbolLayers(Entry& previous, Entry& current) {
    const auto lower = Query<ICIMMultiLayerSymbol>(previous.symbol);
    const auto upper = Query<ICIMMultiLayerSymbol>(current.symbol);
    if (!lower || !upper) return false;

    RaiseLayers(current);
    const auto added = Mirel::GetSymbolLayers(upper);
    previous.above.insert(previous.above.end(), added.rbegin(), added.rend());
    if (lower->SymbolLayers()->Count() <= kPromptLayers) RaiseLayers(previous);
    return true;
}

// Whether the symbol of these layers only strokes: the outline of a path that crosses itself would draw
// differently.
bool OnlyStrokes(std::span<const Ref<ICIMSymbolLayer>> layers) {
    // From the lowest, which is a fill where there is one: a layer makes the part for an interface it is
    // asked for and has.
    return !layers.empty() && std::ranges::all_of(layers | std::views::reverse, [](const auto& layer) {
        return Answers<ICIMStroke>(layer);
    });
}

// A ring stroked either way round draws the same.
bool MergeByLayers(Entry& previous, Entry& current) {
    return AreIdentical(current, previous) && MergeSymbolLayers(previous, current);
}

bool MergeInto(Entry& previous, Entry& current) {
    if (previous.above.empty() && current.above.empty() && ArePolygonSymbolsCompatible(current, previous) &&
        previous.data && current.data) {
        const bool first = !previous.gathered && HasRings(previous);
        const size_t own = first ? DrawnFigures(FiguresOf(previous)) : 0;
        if (!MergeGeometries(previous, current)) return MergeByLayers(previous, current);
        previous.packed.reset();
        if (first) previous.partFigures.push_back(own);
        GrowFigures(previous, current);
        return previous.gathered = true;
    }
    return MergeByLayers(previous, current);
}

// How far a curve may stray where a union cuts it. Measured by the frame: following each of thousands of
// small shapes as if it filled the screen alone multiplies the vertices, and with them the time and the
// file's size.
double UnionTolerance(ICIMVectorMarker& marker) {
    const WKSEnvelope frame = geometry::BoundsOf(marker.Frame());
    const double side = std::max(geometry::Width(frame), geometry::Height(frame));
    return side > 0 ? std::min(side * kStrayPerFrameSide, kMostStray) : 0;
}

// The figures of a gathered area, cut back into the graphics that brought them.
std::vector<Ref<IGeometry>> Parts(const Entry& entry) {
    const std::vector<geometry::Path> figures = geometry::PathOf(entry.geometry).Figures();
    size_t counted = 0;
    for (const size_t count : entry.partFigures) counted += count;
    if (counted != figures.size()) return {entry.geometry};
    std::vector<Ref<IGeometry>> parts;
    auto next = figures.begin();
    for (const size_t count : entry.partFigures) {
        geometry::Path part;
        for (const auto end = next + ptrdiff_t(count); next != end; ++next) part.Add(*next);
        if (const Ref<IGeometry> polygon = geometry::MakePolygon(part, entry.geometry->SpatialReference()))
            parts.push_back(polygon);
    }
    return parts;
}

// Every polygon was simplified on its way in, so gathered rings overlap only where the winding rule unites
// them. Where the budget refuses the union, the graphics are kept apart, as they were drawn: of one colour,
// they look the same.
std::vector<Ref<IGeometry>> FinalGeometries(Entry& entry, double tolerance, UnionBudget& budget,
                                            bool& refused) {
    if (!entry.gathered || !IsArea(entry)) return {entry.geometry};
    const auto united = geometry::SimplifyWithin(
        geometry::PathOf(entry.geometry), tolerance,
        [&](double work) { return budget.Take(uint64_t(std::min(work, 1e19)), {UnionWork::Clipper}); });
    if (!united) {
        refused = true;
        return Parts(entry);
    }
    const Ref<IGeometry> polygon = geometry::MakePolygon(*united, entry.geometry->SpatialReference());
    return {polygon ? polygon : entry.geometry};
}

// A deque grows without moving what it holds, so it has room for few more than the graphics that are left, as
// they are merged or not: a vector that doubled held up to twice as many at the peak of the drawing's memory.
std::deque<Entry> MergedEntries(ICIMMarkerGraphicArray& graphics) {
    const std::vector<Ref<ICIMMarkerGraphic>> items = graphics.Items();
    std::deque<Entry> entries;
    for (const auto& graphic : items) {
        Ref<ICIMSymbol> symbol = graphic ? graphic->Symbol() : nullptr;
        const std::vector<Ref<ICIMSymbolLayer>> layers = Mirel::GetSymbolLayers(symbol);
        if (!graphic || !Mirel::Draws(symbol, layers)) continue;
        Entry& entry = entries.emplace_back(graphic, graphic->Geometry(), std::move(symbol));
        IPolygonSimplify* const polygon = entry.simplify;
        entry.strokedAsDrawn = polygon && OnlyStrokes(layers);
        // A fill outlined on its way in is known to be simple, and to have area.
        entry.outlined = polygon && polygon->IsKnownSimple();
        if (polygon && !entry.strokedAsDrawn) polygon->Simplify();
        // An area that simplifies to nothing draws nothing.
        if (!entry.outlined && IsArea(entry) && !HasExtent(entry)) {
            entries.pop_back();
            continue;
        }
        while (entries.size() > 1 && MergeInto(entries.end()[-2], entries.back())) entries.pop_back();
        // Only the last two are compared again: the last with the next graphic, the one before with the last
        // as that grows.
        if (entries.size() > 2) {
            entries.end()[-3].figures.reset();
            entries.end()[-3].packed.reset();
        }
    }
    return entries;
}

void ForgetOutlines(ICIMVectorMarker& marker);

// Nested markers are the layers of point symbols.
void ForgetNestedOutlines(ICIMSymbol* symbol) {
    for (const auto& layer : Mirel::GetSymbolLayers(symbol)) {
        if (const auto nested = Query<ICIMVectorMarker>(layer)) ForgetOutlines(*nested);
    }
}

// That a fill was outlined on its way in matters only to the clean-up, which does not merge nested markers.
void ForgetOutline(IGeometry* geometry, ICIMSymbol* symbol) {
    if (const auto polygon = Query<IPolygonSimplify>(geometry)) polygon->SetIsKnownSimple(false);
    if (Answers<ICIMPointSymbol>(symbol)) ForgetNestedOutlines(symbol);
}

// Of a geometry that the entry holds, by what was asked of it already.
void ForgetOutline(const Entry& entry, IGeometry* geometry) {
    if (geometry != entry.geometry) return ForgetOutline(geometry, entry.symbol);
    // Nothing but an outline on the way in says that a polygon is simple, and merging forgets it.
    if (entry.outlined) entry.simplify->SetIsKnownSimple(false);
    if (entry.symbolKind == SymbolKind::Other && Answers<ICIMPointSymbol>(entry.symbol))
        ForgetNestedOutlines(entry.symbol);
}

void ForgetOutlines(ICIMVectorMarker& marker) {
    const auto graphics = marker.MarkerGraphics();
    if (!graphics) return;
    for (const auto& graphic : graphics->Items()) {
        if (graphic) ForgetOutline(graphic->Geometry(), graphic->Symbol());
    }
}

// Forgets the outlines of what it keeps, on its way. Gives the number of areas left apart.
int32_t MergeIdenticalGraphics(ICIMVectorMarker& marker) {
    const auto merged = Create<CIMMarkerGraphicArray>();
    if (!marker.MarkerGraphics() || !merged) {
        ForgetOutlines(marker);
        return 0;
    }

    std::deque<Entry> entries = MergedEntries(*marker.MarkerGraphics());
    marker.SetMarkerGraphics(merged);
    const double tolerance = UnionTolerance(marker);
    UnionBudget budget({limits::kDrawingUnionWork});
    int32_t apart = 0;
    for (Entry& entry : entries) {
        RaiseLayers(entry);
        bool refused = false;
        const std::vector<Ref<IGeometry>> geometries = FinalGeometries(entry, tolerance, budget, refused);
        apart += refused;
        for (const Ref<IGeometry>& geometry : geometries) {
            ForgetOutline(entry, geometry);
            // The graphic as drawn holds this geometry and symbol, and is what a new one would be.
            if (geometry == entry.geometry) {
                merged->Add(entry.graphic);
                continue;
            }
            // Each graphic has a symbol of its own, as it had when it was drawn.
            const Ref<ICIMSymbol> symbol =
                &geometry == &geometries.front() ? entry.symbol : CloneOf(entry.symbol);
            AddMarkerGraphic(merged, geometry, symbol, entry.graphic->TextString());
        }
    }
    return apart;
}

}  // namespace

int32_t CleanUpMarker(ICIMVectorMarker& marker) {
    // A picture's graphics may lie several levels down, as an SVG document's do inside the group and the clip
    // of its outermost element, and merging must reach them.
    while (FlattenSingleNestedMarker(marker)) {
    }
    const int32_t apart = MergeIdenticalGraphics(marker);
    FlattenSingleNestedMarker(marker);
    return apart;
}

}  // namespace mapweave

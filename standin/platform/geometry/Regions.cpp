#include "platform/geometry/Regions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <random>

#include "com/Limits.h"
#include "platform/geometry/Arrangement.h"
#include "platform/geometry/PackedPath.h"
#include "platform/geometry/Sweep.h"
#include "third_party/clipper/clipper.hpp"

namespace geometry {
namespace {

using ClipperLib::IntPoint;
using Ring = ClipperLib::Path;
using Rings = ClipperLib::Paths;

// So many shapes are united in one step.
constexpr size_t kFewShapes = 16;

// A fraction of the size of a figure by which an estimate of its cost may follow its curves.
constexpr double kCoarse = 1e-3;

struct Figure {
    Path path;
    WKSEnvelope bounds;
    size_t operand;
};

// Clipper works on whole numbers, and is fastest within 30 bits. A step that is a power of two brings round
// coordinates back unchanged.
class Grid {
public:
    explicit Grid(const WKSEnvelope& bounds)
        : m_step(std::ldexp(1.0, std::ilogb(std::max(Width(bounds), Height(bounds))) - kBits)),
          m_origin{std::floor(bounds.XMin / m_step) * m_step, std::floor(bounds.YMin / m_step) * m_step} {}

    IntPoint Snap(WKSPoint point) const { return {Steps(point.X - m_origin.X), Steps(point.Y - m_origin.Y)}; }
    WKSPoint Place(IntPoint point) const {
        return m_origin + WKSPoint{double(point.X), double(point.Y)} * m_step;
    }

private:
    static constexpr int kBits = 28;

    ClipperLib::cInt Steps(double distance) const {
        return std::clamp(Truncate(std::round(distance / m_step)), 0, 2 << kBits);
    }

    double m_step;
    WKSPoint m_origin;
};

Ring SnappedRing(const Path& figure, double tolerance, const Grid& grid) {
    const std::vector<WKSPoint> lines = figure.FlattenedFigure(tolerance);
    Ring ring;
    ring.reserve(lines.size());
    for (const WKSPoint point : lines) ring.push_back(grid.Snap(point));
    return ring;
}

void AddFigures(const Path& path, size_t operand, std::vector<Figure>& figures) {
    const auto isFinite = [](WKSPoint point) { return std::isfinite(point.X) && std::isfinite(point.Y); };
    for (Path& figure : path.Figures()) {
        const WKSEnvelope bounds = figure.Bounds();
        if (!std::isnormal(Width(bounds) * Height(bounds)) || !std::ranges::all_of(figure.Points(), isFinite))
            continue;
        figure.Close();
        figures.push_back({std::move(figure), bounds, operand});
    }
}

// Boxes listed in the cells of a grid over an area, in every cell that each meets, with about as many cells as
// boxes: those near a box are found without passing all the others.
class BoxGrid {
public:
    struct Cells {
        size_t left, bottom, right, top;
        size_t Count() const { return (right - left + 1) * (top - bottom + 1); }
    };

    // The cells are about square, however long the area: those of a line of text are as wide as they are tall.
    BoxGrid(const WKSEnvelope& area, size_t boxes)
        : m_area(area),
          m_columns(Count(boxes, Width(area), Height(area))),
          m_rows(Count(boxes, Height(area), Width(area))) {}

    Cells CellsOf(const WKSEnvelope& box) const {
        return {Cell(box.XMin - m_area.XMin, Width(m_area), m_columns),
                Cell(box.YMin - m_area.YMin, Height(m_area), m_rows),
                Cell(box.XMax - m_area.XMin, Width(m_area), m_columns),
                Cell(box.YMax - m_area.YMin, Height(m_area), m_rows)};
    }

    // Long boxes meet many cells each, as the edges of a stack of long lines do: past so many cells in all,
    // listing them would cost more than trying them otherwise.
    static bool IsWorthListing(size_t cells, size_t boxes) { return cells <= 1'000'000 + 4 * boxes; }

    // The box at each place of `boxes` is listed by that place.
    void List(std::span<const Cells> boxes) {
        m_cells.assign(boxes.begin(), boxes.end());
        m_starts.assign(m_columns * m_rows + 1, 0);
        for (const Cells& cells : boxes) ForEachCell(cells, [&](size_t at) { ++m_starts[at + 1]; });
        std::partial_sum(m_starts.begin(), m_starts.end(), m_starts.begin());
        m_listed.resize(m_starts.back());
        std::vector<size_t> next(m_starts.begin(), m_starts.end() - 1);
        for (size_t j = 0; j < boxes.size(); ++j) ForEachCell(boxes[j], [&](size_t at) { m_listed[next[at]++] = j; });
    }

    // Calls near(j) for each listed box j that meets a cell of `cells`, once: in the first cell that both meet.
    // Gives how many listed boxes were passed on the way.
    template <class Near>
    size_t ForEachNear(const Cells& cells, Near near) const {
        size_t passed = 0;
        for (size_t row = cells.bottom; row <= cells.top; ++row) {
            for (size_t column = cells.left; column <= cells.right; ++column) {
                const size_t at = row * m_columns + column;
                passed += m_starts[at + 1] - m_starts[at];
                for (size_t k = m_starts[at]; k < m_starts[at + 1]; ++k) {
                    const Cells& other = m_cells[m_listed[k]];
                    if (std::max(cells.left, other.left) == column && std::max(cells.bottom, other.bottom) == row)
                        near(m_listed[k]);
                }
            }
        }
        return passed;
    }

private:
    // Of cells along a side of this length beside the other. A side longer than any number, as between figures
    // near both ends of the numbers, cannot be cut by its length and is one cell, where the sweep takes over.
    static size_t Count(size_t boxes, double length, double other) {
        if (!(length > 0) || std::isinf(length)) return 1;
        const double cells = double(std::max<size_t>(boxes, 1));
        if (!(other > 0)) return size_t(cells);
        return size_t(std::clamp(std::ceil(std::sqrt(cells * length / other)), 1.0, cells));
    }

    // An offset that is not a number, which no caller gives now, falls in the first cell.
    static size_t Cell(double offset, double length, size_t count) {
        if (count == 1) return 0;
        return std::min(Truncate<size_t>(std::floor(offset / length * double(count))), count - 1);
    }

    template <class Each>
    void ForEachCell(const Cells& cells, Each each) const {
        for (size_t row = cells.bottom; row <= cells.top; ++row) {
            for (size_t column = cells.left; column <= cells.right; ++column) each(row * m_columns + column);
        }
    }

    WKSEnvelope m_area;
    size_t m_columns, m_rows;
    std::vector<Cells> m_cells;  // of each box listed
    std::vector<size_t> m_starts, m_listed;  // where each cell's boxes start among those listed
};

// Figures whose bounds overlap, directly or through others, in the order of their first members. Clipper's
// time grows faster than its input, and a drawing is mostly many small groups.
std::vector<std::vector<const Figure*>> Groups(const std::vector<Figure>& figures) {
    std::vector<size_t> leaders(figures.size());
    std::iota(leaders.begin(), leaders.end(), 0);
    const auto leaderOf = [&](size_t i) {
        while (leaders[i] != i) i = leaders[i] = leaders[leaders[i]];
        return i;
    };

    const auto unite = [&](size_t i, size_t j) {
        const auto [first, second] = std::minmax({leaderOf(i), leaderOf(j)});
        leaders[second] = first;
    };

    WKSEnvelope area = kEmptyEnvelope;
    for (const Figure& figure : figures) area = Union(area, figure.bounds);
    BoxGrid grid(area, figures.size());
    std::vector<BoxGrid::Cells> cells;
    cells.reserve(figures.size());
    size_t listed = 0;
    for (const Figure& figure : figures) listed += cells.emplace_back(grid.CellsOf(figure.bounds)).Count();
    // Boxes crowded in a few cells, as where one lies far from the rest, would be tried each against every
    // other there: past as many as listing may cost, the sweep takes over. The groups found so far stay.
    size_t tried = 0, next = 0;
    if (BoxGrid::IsWorthListing(listed, figures.size())) {
        grid.List(cells);
        for (; next < figures.size() && BoxGrid::IsWorthListing(tried, figures.size()); ++next) {
            tried += grid.ForEachNear(cells[next], [&](size_t j) {
                if (j > next && Overlap(figures[next].bounds, figures[j].bounds)) unite(next, j);
            });
        }
    }
    if (next < figures.size()) {
        std::vector<size_t> fromLeft(figures.size());
        std::iota(fromLeft.begin(), fromLeft.end(), 0);
        std::ranges::sort(fromLeft, {}, [&](size_t i) { return figures[i].bounds.XMin; });
        for (auto i = fromLeft.begin(); i != fromLeft.end(); ++i) {
            const WKSEnvelope& bounds = figures[*i].bounds;
            for (auto j = i + 1; j != fromLeft.end() && figures[*j].bounds.XMin <= bounds.XMax; ++j) {
                if (Overlap(bounds, figures[*j].bounds)) unite(*i, *j);
            }
        }
    }

    std::vector<std::vector<const Figure*>> groups(figures.size());
    for (size_t i = 0; i < figures.size(); ++i) groups[leaderOf(i)].push_back(&figures[i]);
    std::erase_if(groups, [](const auto& group) { return group.empty(); });
    return groups;
}

// The same for all rings with one outline, whatever their start, direction and needless vertices.
using Outline = std::vector<std::pair<ClipperLib::cInt, ClipperLib::cInt>>;

Outline OutlineOf(Ring ring) {
    ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
    if (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
    Outline corners;
    corners.reserve(ring.size());
    const size_t count = ring.size();
    for (size_t i = 0; i < count; ++i) {
        const IntPoint a = ring[i == 0 ? count - 1 : i - 1], b = ring[i],
                       c = ring[i + 1 == count ? 0 : i + 1];
        if ((b.X - a.X) * (c.Y - b.Y) != (b.Y - a.Y) * (c.X - b.X)) corners.emplace_back(b.X, b.Y);
    }
    if (ClipperLib::Orientation(ring)) std::ranges::reverse(corners);
    std::ranges::rotate(corners, std::ranges::min_element(corners));
    return corners;
}

// Below this many points, weighing the work of a scan costs more than it can save.
constexpr size_t kFewPoints = 1000;

// Clipper's work, in the steps of sweep::ScanWork, up to which it is left to find outlines the usual way:
// some milliseconds.
constexpr double kShortScan = 1e6;

size_t PointCount(const Rings& rings) {
    size_t count = 0;
    for (const Ring& ring : rings) count += ring.size();
    return count;
}

Rings Mirrored(Rings rings) {
    for (Ring& ring : rings) {
        for (IntPoint& point : ring) std::swap(point.X, point.Y);
    }
    return rings;
}

// The result's outer rings run clockwise. Clipper scans along y, and its work grows with the edges that each
// level meets: a comb standing upright costs the square of its teeth, lying down almost nothing. So it is
// given the rings mirrored about the diagonal where that scan is far shorter.
bool Separates(WKSPoint from, WKSPoint to, WKSPoint a, WKSPoint b) {
    return Cross(to - from, a - from) * Cross(to - from, b - from) < 0;
}

// Tried for each of millions of pairs, and so left for the compiler to write in place.
constexpr auto Crosses = [](const Edge& a, const Edge& b) {
    return Separates(a.from, a.to, b.from, b.to) && Separates(b.from, b.to, a.from, a.to);
};

WKSEnvelope BoxOf(const Edge& edge) {
    return {std::min(edge.from.X, edge.to.X), std::min(edge.from.Y, edge.to.Y), std::max(edge.from.X, edge.to.X),
            std::max(edge.from.Y, edge.to.Y)};
}

// So many pairs of edges are tried one by one at most in a count of their crossings; beyond, as many are
// sampled.
constexpr size_t kTries = 1'000'000;

// The budget of the operation under way on this thread, if it has one.
thread_local const ClipWork* t_clipWork = nullptr;

// Thrown where the budget refuses a call, and caught where it was set.
struct ClipWorkRefused {};

// What the operands of a call may cut: anything, or, as two areas that Clip gave, only each other.
enum class Cuts { Anything, OnlyEachOther };

template <class Each>
void ForEachEdge(const Rings& rings, Each each) {
    for (const Ring& ring : rings) {
        for (size_t i = 0; i < ring.size(); ++i) {
            const IntPoint from = ring[i], to = ring[(i + 1) % ring.size()];
            each(Edge{{double(from.X), double(from.Y)}, {double(to.X), double(to.Y)}});
        }
    }
}

std::vector<Edge> EdgesOf(std::initializer_list<const Rings*> operands, size_t points) {
    std::vector<Edge> edges;
    edges.reserve(points);
    for (const Rings* each : operands) ForEachEdge(*each, [&](const Edge& edge) { edges.push_back(edge); });
    return edges;
}

WKSEnvelope BoundsOf(std::span<const Ring> rings) {
    WKSEnvelope box{kInfinity, kInfinity, -kInfinity, -kInfinity};
    for (const Ring& ring : rings) {
        for (const IntPoint point : ring) {
            box = {std::min<double>(box.XMin, point.X), std::min<double>(box.YMin, point.Y),
                   std::max<double>(box.XMax, point.X), std::max<double>(box.YMax, point.Y)};
        }
    }
    return box;
}

WKSEnvelope BoundsOf(const std::vector<Edge>& edges) {
    WKSEnvelope box = kEmptyEnvelope;
    for (const Edge& edge : edges) box = Union(box, BoxOf(edge));
    return box;
}

// The edges of the rings whose boxes overlap `reach`, as CountCrossingsBetween keeps them.
std::vector<Edge> EdgesWithin(const Rings& rings, const WKSEnvelope& reach) {
    std::vector<Edge> edges;
    if (IsEmpty(reach)) return edges;
    ForEachEdge(rings, [&](const Edge& edge) {
        if (Overlap(BoxOf(edge), reach)) edges.push_back(edge);
    });
    return edges;
}

// CountCrossingsBetween of edges that it has kept already.
double CountCrossingsNear(const std::vector<Edge>& first, const std::vector<Edge>& second) {
    if (first.empty() || second.empty()) return 0;

    // Each edge of the second is listed in a grid over where both lie, and each of the first is tried against
    // those that share its cells.
    const WKSEnvelope firstBounds = BoundsOf(first), secondBounds = BoundsOf(second);
    const WKSEnvelope area{std::max(firstBounds.XMin, secondBounds.XMin), std::max(firstBounds.YMin, secondBounds.YMin),
                           std::min(firstBounds.XMax, secondBounds.XMax), std::min(firstBounds.YMax, secondBounds.YMax)};
    BoxGrid grid(area, first.size() + second.size());
    std::vector<BoxGrid::Cells> firstCells, secondCells;
    size_t listed = 0;
    for (const auto& [edges, cells] : {std::pair{&first, &firstCells}, {&second, &secondCells}}) {
        cells->reserve(edges->size());
        for (const Edge& edge : *edges) listed += cells->emplace_back(grid.CellsOf(BoxOf(edge))).Count();
    }
    if (BoxGrid::IsWorthListing(listed, first.size() + second.size())) {
        grid.List(secondCells);
        size_t tries = 0, crossings = 0;
        for (size_t i = 0; i < first.size() && tries <= kTries; ++i)
            tries += grid.ForEachNear(firstCells[i], [&](size_t j) { crossings += Crosses(first[i], second[j]); });
        if (tries <= kTries) return double(crossings);
    }

    std::mt19937_64 random;
    size_t hits = 0;
    for (size_t k = 0; k < kTries; ++k)
        hits += Crosses(first[random() % first.size()], second[random() % second.size()]);
    return double(hits) * double(first.size()) * double(second.size()) / double(kTries);
}

// The points are charged first, which costs little, so that a call far beyond the budget is refused before its
// crossings are sought. Gives the crossings counted, for another call on the same rings to be charged alike.
double ChargeClipWork(const Rings& subject, const Rings& clip, Cuts cuts) {
    if (!t_clipWork) return 0;
    const double rings = double(subject.size() + clip.size());
    const size_t subjectPoints = PointCount(subject), clipPoints = PointCount(clip);
    if (!(*t_clipWork)(double(subjectPoints + clipPoints) * rings)) throw ClipWorkRefused{};
    double crossings = 0;
    if (cuts == Cuts::Anything) {
        crossings = CountCrossings(EdgesOf({&subject, &clip}, subjectPoints + clipPoints), 0);
    } else {
        // Only the edges that CountCrossingsBetween would keep are made.
        const std::vector<Edge> first = EdgesWithin(subject, BoundsOf(clip));
        crossings = CountCrossingsNear(first, EdgesWithin(clip, BoundsOf(first)));
    }
    if (!(*t_clipWork)(crossings * rings + crossings * crossings)) throw ClipWorkRefused{};
    return crossings;
}

// The same for rings whose crossings are known.
void ChargeClipWork(const Rings& rings, double crossings) {
    if (!t_clipWork) return;
    const double count = double(rings.size());
    if (!(*t_clipWork)(double(PointCount(rings)) * count)) throw ClipWorkRefused{};
    if (!(*t_clipWork)(crossings * count + crossings * crossings)) throw ClipWorkRefused{};
}

Rings ClipCharged(const Rings& subject, const Rings& clip, ClipperLib::ClipType operation,
                  ClipperLib::PolyFillType fill);

Rings Clip(const Rings& subject, const Rings& clip, ClipperLib::ClipType operation,
           ClipperLib::PolyFillType fill, Cuts cuts = Cuts::Anything) {
    ChargeClipWork(subject, clip, cuts);
    return ClipCharged(subject, clip, operation, fill);
}

Rings ClipCharged(const Rings& subject, const Rings& clip, ClipperLib::ClipType operation,
                  ClipperLib::PolyFillType fill) {
    ClipperLib::Clipper clipper(ClipperLib::ioReverseSolution);
    bool mirror = false;
    const double work = PointCount(subject) + PointCount(clip) > kFewPoints
                            ? sweep::ScanWork(subject) + sweep::ScanWork(clip)
                            : 0;
    if (work > kShortScan) {
        Rings mirrored[] = {Mirrored(subject), Mirrored(clip)};
        mirror = 2 * (sweep::ScanWork(mirrored[0]) + sweep::ScanWork(mirrored[1])) < work;
        if (mirror) {
            clipper.AddPaths(mirrored[0], ClipperLib::ptSubject, true);
            clipper.AddPaths(mirrored[1], ClipperLib::ptClip, true);
        }
    }
    if (!mirror) {
        clipper.AddPaths(subject, ClipperLib::ptSubject, true);
        clipper.AddPaths(clip, ClipperLib::ptClip, true);
    }
    Rings result;
    clipper.Execute(operation, result, fill);
    if (!mirror) return result;
    result = Mirrored(std::move(result));
    for (Ring& ring : result) std::ranges::reverse(ring);
    return result;
}

// Of two areas in the form that Clip gives. A ring or hole out of the other area's reach stays as it is.
Rings UniteAreas(Rings first, Rings second) {
    Rings result;
    const auto setAside = [&](Rings& rings, const WKSEnvelope& other) {
        const auto far = std::ranges::partition(rings, [&](const Ring& ring) {
            return Overlap(BoundsOf({&ring, 1}), other);
        });
        std::ranges::move(far, std::back_inserter(result));
        rings.erase(far.begin(), far.end());
    };
    const WKSEnvelope firstBounds = BoundsOf(first);
    setAside(first, BoundsOf(second));
    setAside(second, firstBounds);
    std::ranges::move(Clip(first, second, ClipperLib::ctUnion, ClipperLib::pftNonZero, Cuts::OnlyEachOther),
                      std::back_inserter(result));
    return result;
}

// A clockwise ring and the counter-clockwise ones after it, which usually are its holes.
using Shape = std::span<const Ring>;

// The turn from a to b to c: positive to the left, negative to the right, 0 on a line. Clipper's whole numbers
// stay within 30 bits, so the products are exact.
int Turn(IntPoint a, IntPoint b, IntPoint c) {
    const ClipperLib::cInt turn = (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
    return (turn > 0) - (turn < 0);
}

// Whether the closed segments ab and cd share a point.
bool Meet(IntPoint a, IntPoint b, IntPoint c, IntPoint d) {
    const int abc = Turn(a, b, c), abd = Turn(a, b, d), cda = Turn(c, d, a), cdb = Turn(c, d, b);
    if (abc * abd < 0 && cda * cdb < 0) return true;
    const auto within = [](IntPoint from, IntPoint to, IntPoint point) {
        return std::min(from.X, to.X) <= point.X && point.X <= std::max(from.X, to.X) &&
               std::min(from.Y, to.Y) <= point.Y && point.Y <= std::max(from.Y, to.Y);
    };
    return (abc == 0 && within(a, b, c)) || (abd == 0 && within(a, b, d)) || (cda == 0 && within(c, d, a)) ||
           (cdb == 0 && within(c, d, b));
}

// Up to so many corners, a ring is tried pair of edges by pair of edges for whether it touches itself.
constexpr size_t kFewCorners = 64;

// Whether a ring goes round once without meeting itself, so that it winds only what it encloses, and only
// once. Repeated points are no corners. A convex ring is told at once; others of few corners edge by edge; of
// the rest, none is taken to.
bool IsSimpleRing(Ring ring) {
    ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
    if (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
    const size_t count = ring.size();
    if (count < 3) return false;
    const auto at = [&](size_t i) { return ring[i % count]; };

    // Turning one way at every corner, a ring whose edges go left and right no more than once each way goes
    // round once.
    int side = 0, changes = 0, lastWay = 0;
    bool convex = true;
    for (size_t i = 0; i < count && convex; ++i) {
        const int turn = Turn(at(i), at(i + 1), at(i + 2));
        convex = turn != 0 && (side == 0 || turn == side);
        side = turn;
        const ClipperLib::cInt across = at(i + 1).X - at(i).X;
        const int way = (across > 0) - (across < 0);
        if (way == 0) continue;
        changes += lastWay != 0 && way != lastWay;
        lastWay = way;
    }
    if (convex) {
        // The change from the last way to the first closes the count.
        for (size_t i = 0; i < count; ++i) {
            const ClipperLib::cInt across = at(i + 1).X - at(i).X;
            if (across == 0) continue;
            changes += (across > 0 ? 1 : -1) != lastWay;
            break;
        }
        if (changes <= 2) return true;
    }
    if (count > kFewCorners) return false;

    for (size_t i = 0; i < count; ++i) {
        // An edge folds back over the one before it only where they lie on a line and turn about.
        const IntPoint a = at(i + count - 1), b = at(i), c = at(i + 1);
        if (Turn(a, b, c) == 0 && (b.X - a.X) * (c.X - b.X) + (b.Y - a.Y) * (c.Y - b.Y) < 0) return false;
        for (size_t j = i + 2; j < count; ++j) {
            if (i == 0 && j == count - 1) continue;
            if (Meet(at(i), at(i + 1), at(j), at(j + 1))) return false;
        }
    }
    return true;
}

// Whether no point is wound counter-clockwise: so where every ring runs clockwise without meeting itself.
bool WindOnlyClockwise(const Rings& rings) {
    return std::ranges::none_of(rings, ClipperLib::Orientation) && std::ranges::all_of(rings, IsSimpleRing);
}

// Unites neighbours first, so that edges inside a crowd of shapes drop out early. That equals the non-zero
// rule only if no shape can cancel another; nothing is given when one winds counter-clockwise somewhere.
std::optional<Rings> UniteByHalves(std::span<Shape> shapes, bool splitOnX) {
    if (shapes.size() <= kFewShapes) {
        Rings rings;
        for (const Shape shape : shapes) rings.insert(rings.end(), shape.begin(), shape.end());
        // Both calls are charged, in turn, as if the first were always made.
        const double crossings = ChargeClipWork(rings, {}, Cuts::Anything);
        if (!WindOnlyClockwise(rings) &&
            !ClipCharged(rings, {}, ClipperLib::ctUnion, ClipperLib::pftPositive).empty())
            return std::nullopt;
        ChargeClipWork(rings, crossings);
        return ClipCharged(rings, {}, ClipperLib::ctUnion, ClipperLib::pftNonZero);
    }
    const size_t half = shapes.size() / 2;
    std::ranges::nth_element(shapes, shapes.begin() + half, {},
                             [&](Shape shape) { return splitOnX ? shape[0][0].X : shape[0][0].Y; });
    auto first = UniteByHalves(shapes.first(half), !splitOnX);
    auto second = first ? UniteByHalves(shapes.subspan(half), !splitOnX) : std::nullopt;
    if (!second) return std::nullopt;
    return UniteAreas(std::move(*first), std::move(*second));
}

// Rings that nothing cuts are their own outline: what is left is to find which of them bound the area, and
// to turn them.
Rings UncutOutline(const Rings& rings, const std::vector<int>& windings, FillRule rule) {
    const auto fills = [&](int winding) {
        return rule == FillRule::NonZero ? winding != 0 : winding % 2 != 0;
    };
    Rings result;
    for (size_t i = 0; i < rings.size(); ++i) {
        const bool counterClockwise = ClipperLib::Orientation(rings[i]);
        const int outside = windings[i], inside = outside + (counterClockwise ? 1 : -1);
        if (fills(inside) == fills(outside)) continue;
        Ring& ring = result.emplace_back(rings[i]);
        if (fills(inside) == counterClockwise) std::ranges::reverse(ring);
    }
    return result;
}

Rings UniteNonZero(const Rings& rings) {
    std::vector<Shape> shapes;
    for (auto first = rings.begin(); first != rings.end();) {
        const auto end = std::find_if_not(first + 1, rings.end(), ClipperLib::Orientation);
        shapes.emplace_back(first, end);
        first = end;
    }
    auto united = shapes.size() > kFewShapes ? UniteByHalves(shapes, true) : std::nullopt;
    return united ? std::move(*united) : Clip(rings, {}, ClipperLib::ctUnion, ClipperLib::pftNonZero);
}

// Whether rings meet is told first: in a crowd of shapes, at a small part of the cost of weighing the scan.
Rings OutlineOfArea(const Rings& rings, FillRule rule) {
    if (PointCount(rings) > kFewPoints) {
        const auto windings = sweep::WindingsOutside(rings);
        if (windings && sweep::ScanWork(rings) > kShortScan) return UncutOutline(rings, *windings, rule);
    }
    if (rule == FillRule::NonZero) return UniteNonZero(rings);
    return Clip(rings, {}, ClipperLib::ctUnion, ClipperLib::pftEvenOdd);
}

// From the rings of the first and the second operand to those of the result.
using Operation = Rings (*)(const Rings& first, const Rings& second);

void CombineGroup(std::span<const Figure* const> group, Operation operation, double tolerance, Path& result) {
    WKSEnvelope bounds = kEmptyEnvelope;
    for (const Figure* figure : group) bounds = Union(bounds, figure->bounds);
    const Grid grid(bounds);

    struct Original {
        const Path* path;
        bool counterClockwise;
    };
    std::map<Outline, Original> originals;
    Rings operands[2];
    for (const Figure* figure : group) {
        const Ring& ring = operands[figure->operand].emplace_back(SnappedRing(figure->path, tolerance, grid));
        originals.emplace(OutlineOf(ring), Original{&figure->path, ClipperLib::Orientation(ring)});
    }

    for (const Ring& ring : operation(operands[0], operands[1])) {
        if (const auto found = originals.find(OutlineOf(ring)); found != originals.end()) {
            const auto [path, counterClockwise] = found->second;
            result.Add(counterClockwise == ClipperLib::Orientation(ring) ? *path : path->Reversed());
            continue;
        }
        std::vector<WKSPoint> vertices;
        for (const IntPoint point : ring) vertices.push_back(grid.Place(point));
        result.AddLines(vertices, true);
    }
}

Path Combine(const Path& first, const Path& second, double tolerance, Operation operation) {
    std::vector<Figure> figures;
    AddFigures(first, 0, figures);
    AddFigures(second, 1, figures);
    Path result;
    for (const auto& group : Groups(figures)) CombineGroup(group, operation, tolerance, result);
    return result;
}

// Positive or negative when the points go round their mean just once, counter-clockwise or clockwise, without
// ever turning back; else 0.
double TurnAboutMean(std::span<const WKSPoint> points) {
    const WKSPoint mean = std::accumulate(points.begin(), points.end(), WKSPoint{}) * (1.0 / points.size());
    double turn = 0;
    int rounds = 0;
    WKSPoint previous = points.back() - mean;
    for (const WKSPoint point : points) {
        const WKSPoint next = point - mean;
        if (next == previous) continue;
        const double step = Cross(previous, next);
        // The margin keeps rounding errors from giving a flat figure a side.
        if (!(std::abs(step) > 1e-9 * Dot(next, next)) || step * turn < 0) return 0;
        turn = step;
        rounds += previous.Y < 0 && next.Y >= 0;
        previous = next;
    }
    return rounds == 1 && std::isfinite(turn) ? turn : 0;
}

// Like TurnAboutMean, for a lone figure that evidently does not cross itself, as most shapes don't. A Bézier
// curve turns back no more than its control points do. A ring read back from a polygon has no closing verb,
// as an ellipse that is one arc shows.
double EvidentTurn(const Path& path) {
    const auto& verbs = path.Verbs();
    const auto& points = path.Points();
    if (verbs.size() < 2 || std::ranges::count(verbs, Verb::Move) != 1) return 0;
    if (verbs[1] == Verb::Arc && points.size() == 4 && points[3] == points[0]) {
        const double turn = Cross(points[0] - points[1], points[2] - points[1]);
        return std::isnormal(turn) ? turn : 0;
    }
    return std::ranges::count(verbs, Verb::Arc) == 0 ? TurnAboutMean(points) : 0;
}

}  // namespace

Path Simplify(const Path& path, FillRule rule, double tolerance) {
    if (const double turn = EvidentTurn(path); turn != 0) {
        Path ring = path;
        ring.Close();
        return turn < 0 ? ring : ring.Reversed();
    }
    if (auto outline = ArrangedOutline(path, rule, tolerance)) return std::move(*outline);
    if (rule == FillRule::NonZero)
        return Combine(path, {}, tolerance, [](const Rings& rings, const Rings&) {
            return OutlineOfArea(rings, FillRule::NonZero);
        });
    return Combine(path, {}, tolerance,
                   [](const Rings& rings, const Rings&) { return OutlineOfArea(rings, FillRule::EvenOdd); });
}

// As Simplify closes and turns the figure, and as Pack ends it on its first point. Turned, a ring of lines that
// ends there starts at its last point, which may differ from the first in the sign of a zero; one that does not
// begins with the line that closes it. A lone arc ends where it starts, or is no ring.
std::optional<PackedPath> SimplifiedRing(std::span<const double> coordinates, TextView commands) {
    const bool arc = commands == u"MA";
    if (!arc && !commands.empty()) return std::nullopt;
    std::vector<WKSPoint> points(arc ? std::min<size_t>(coordinates.size() / 2, 4) : coordinates.size() / 2);
    for (size_t i = 0; i < points.size(); ++i) points[i] = {coordinates[2 * i], coordinates[2 * i + 1]};
    const bool ends = points.size() > 1 && points.back() == points.front();
    if (arc) {
        const double turn = points.size() == 4 && ends ? Cross(points[0] - points[1], points[2] - points[1]) : 0;
        if (!std::isnormal(turn)) return std::nullopt;
        if (turn > 0) points = {points[3], points[1], points[1] * 2 - points[2], points[0]};
    } else {
        double turn = points.size() < 2 ? 0 : TurnAboutMean(points);
        // Else the arrangement of its edges gives it, turned or not, where none crosses another.
        if (turn == 0) turn = -LoneRingSide(points, FillRule::EvenOdd);
        if (turn == 0) return std::nullopt;
        if (turn > 0) std::reverse(points.begin() + (ends ? 0 : 1), points.end());
        if (!ends) points.push_back(points.front());
    }
    PackedPath ring{{}, String(commands)};
    ring.coordinates.reserve(2 * points.size());
    for (const WKSPoint point : points) ring.coordinates.insert(ring.coordinates.end(), {point.X, point.Y});
    return ring;
}

std::optional<Path> SimplifyWithin(const Path& path, double tolerance, const ClipWork& work) {
    struct Scope {
        const ClipWork* outer;
        ~Scope() { t_clipWork = outer; }
    } scope{std::exchange(t_clipWork, &work)};
    try {
        return Simplify(path, FillRule::NonZero, tolerance);
    } catch (const ClipWorkRefused&) {
        return std::nullopt;
    }
}

double CountCrossings(std::vector<Edge> edges, size_t samplesPerEdge) {
    const auto left = [](const Edge& edge) { return std::min(edge.from.X, edge.to.X); };
    const auto right = [](const Edge& edge) { return std::max(edge.from.X, edge.to.X); };
    std::ranges::sort(edges, {}, left);
    size_t tries = 0, crossings = 0;
    for (size_t i = 0; i < edges.size() && tries <= kTries; ++i) {
        for (size_t j = i + 1; j < edges.size() && left(edges[j]) <= right(edges[i]); ++j, ++tries)
            crossings += Crosses(edges[i], edges[j]);
    }
    if (tries <= kTries) return double(crossings);

    std::mt19937_64 random;
    const size_t samples = std::max(kTries, samplesPerEdge * edges.size());
    size_t hits = 0;
    for (size_t k = 0; k < samples; ++k)
        hits += Crosses(edges[random() % edges.size()], edges[random() % edges.size()]);
    // Each pair that crosses is drawn in either order.
    const double count = edges.size();
    return double(hits) * count * count / 2 / double(samples);
}

double CountCrossingsBetween(std::vector<Edge> first, std::vector<Edge> second) {
    const auto keepWithin = [](std::vector<Edge>& edges, const WKSEnvelope& reach) {
        if (IsEmpty(reach)) return edges.clear();
        std::erase_if(edges, [&](const Edge& edge) { return !Overlap(BoxOf(edge), reach); });
    };
    keepWithin(first, BoundsOf(second));
    keepWithin(second, BoundsOf(first));
    return CountCrossingsNear(first, second);
}

bool IsCostlyToSimplify(const Path& path) {
    std::vector<Figure> figures;
    AddFigures(path, 0, figures);
    for (const auto& group : Groups(figures)) {
        WKSEnvelope bounds = kEmptyEnvelope;
        for (const Figure* figure : group) bounds = Union(bounds, figure->bounds);
        const Grid grid(bounds);
        const double tolerance = std::max(Width(bounds), Height(bounds)) * kCoarse;
        Rings rings;
        for (const Figure* figure : group) rings.push_back(SnappedRing(figure->path, tolerance, grid));
        if (sweep::WindingsOutside(rings)) continue;
        if (std::min(sweep::ScanWork(rings), sweep::ScanWork(Mirrored(rings))) > limits::kOutlineScanWork)
            return true;
    }
    return false;
}

Path Unite(std::span<const Path> areas) {
    Path all;
    for (const Path& area : areas) all.Add(Simplify(area, FillRule::EvenOdd));
    return Simplify(all, FillRule::NonZero);
}

Path Intersect(const Path& a, const Path& b) {
    return Combine(a, b, 0, [](const Rings& first, const Rings& second) {
        return Clip(first, second, ClipperLib::ctIntersection, ClipperLib::pftEvenOdd);
    });
}

}  // namespace geometry

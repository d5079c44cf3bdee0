#include "platform/geometry/Sweep.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>
#include <set>

namespace geometry::sweep {
namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using Ring = ClipperLib::Path;

// The sweep line moves along x, and along y where x is the same.
bool Before(IntPoint a, IntPoint b) {
    return a.X < b.X || (a.X == b.X && a.Y < b.Y);
}

// Positive when c lies to the left of the line from a to b, which is above it for a line that runs forward.
int Turn(IntPoint a, IntPoint b, IntPoint c) {
    const cInt cross = (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
    return (cross > 0) - (cross < 0);
}

struct Edge {
    IntPoint left, right;  // in the sweep's order
    size_t ring;
    size_t next;   // the edge after this one in its ring
    bool forward;  // the ring runs from left to right
    IntPoint From() const { return forward ? left : right; }
    IntPoint To() const { return forward ? right : left; }
};

// Whether c, which lies on the line through a and b, lies on the segment between them.
bool Between(IntPoint a, IntPoint b, IntPoint c) {
    return std::min(a.X, b.X) <= c.X && c.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= c.Y &&
           c.Y <= std::max(a.Y, b.Y);
}

bool Touch(const Edge& a, const Edge& b) {
    const int sides[] = {Turn(a.left, a.right, b.left), Turn(a.left, a.right, b.right),
                         Turn(b.left, b.right, a.left), Turn(b.left, b.right, a.right)};
    if (sides[0] * sides[1] < 0 && sides[2] * sides[3] < 0) return true;
    return (sides[0] == 0 && Between(a.left, a.right, b.left)) ||
           (sides[1] == 0 && Between(a.left, a.right, b.right)) ||
           (sides[2] == 0 && Between(b.left, b.right, a.left)) ||
           (sides[3] == 0 && Between(b.left, b.right, a.right));
}

// Two edges in a row share their corner, and meet elsewhere only when the second turns right back.
bool Meet(const Edge& a, const Edge& b, const std::vector<Edge>& edges) {
    const Edge* first = &edges[a.next] == &b ? &a : &edges[b.next] == &a ? &b : nullptr;
    if (!first) return Touch(a, b);
    const Edge& second = first == &a ? b : a;
    const IntPoint from = first->From(), corner = first->To(), to = second.To();
    return Turn(from, corner, to) == 0 &&
           (corner.X - from.X) * (to.X - corner.X) + (corner.Y - from.Y) * (to.Y - corner.Y) < 0;
}

// Whether a runs below b where the sweep line crosses both. A strict order for edges that do not meet.
struct Below {
    bool operator()(const Edge* a, const Edge* b) const {
        if (a == b) return false;
        const bool aFirst = !Before(b->left, a->left);
        const Edge& earlier = aFirst ? *a : *b;
        const Edge& later = aFirst ? *b : *a;
        int side = Turn(earlier.left, earlier.right, later.left);
        if (side == 0) side = Turn(earlier.left, earlier.right, later.right);
        if (side == 0) return a < b;
        return aFirst ? side > 0 : side < 0;
    }
};

struct Event {
    IntPoint point;
    const Edge* edge;
    bool starts;
};

// Without repeated points; empty when fewer than three remain.
Ring Corners(const Ring& ring) {
    Ring corners;
    for (const IntPoint point : ring) {
        if (corners.empty() || !(corners.back() == point)) corners.push_back(point);
    }
    while (corners.size() > 1 && corners.front() == corners.back()) corners.pop_back();
    return corners.size() >= 3 ? corners : Ring{};
}

std::optional<std::vector<int>> Sweep(const ClipperLib::Paths& rings);

// From so many rings on, a sweep across some of them first is worth its cost.
constexpr size_t kFewRings = 64;

// Rings that meet among some of the others meet among all. Where many rings cut each other, as a crowd of
// shapes does, a sweep across the leftmost part of them finds it for a small share of a whole sweep's cost;
// where none meet, the parts add a third to it.
bool SomeMeetOnTheLeft(const ClipperLib::Paths& rings) {
    std::vector<cInt> lefts;
    for (const Ring& ring : rings)
        lefts.push_back(ring.empty() ? 0 : std::ranges::min(ring, {}, &IntPoint::X).X);
    std::vector<size_t> order(rings.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::sort(order, {}, [&](size_t i) { return lefts[i]; });
    ClipperLib::Paths part;
    for (const size_t share : {64, 16, 4}) {
        part.clear();
        for (size_t i = 0; i < rings.size() / share; ++i) part.push_back(rings[order[i]]);
        if (!Sweep(part)) return true;
    }
    return false;
}

std::optional<std::vector<int>> Sweep(const ClipperLib::Paths& rings) {
    std::vector<Edge> edges;
    std::vector<int> turns;  // 1 for a counter-clockwise ring, else -1
    for (size_t ring = 0; ring < rings.size(); ++ring) {
        const Ring corners = Corners(rings[ring]);
        const double area = ClipperLib::Area(corners);
        if (area == 0) return std::nullopt;
        turns.push_back(area > 0 ? 1 : -1);
        const size_t first = edges.size();
        for (size_t i = 0; i < corners.size(); ++i) {
            const IntPoint from = corners[i], to = corners[(i + 1) % corners.size()];
            const bool forward = Before(from, to);
            edges.push_back({forward ? from : to, forward ? to : from, ring,
                             i + 1 < corners.size() ? edges.size() + 1 : first, forward});
        }
    }

    std::vector<Event> events;
    events.reserve(2 * edges.size());
    for (const Edge& edge : edges)
        events.insert(events.end(), {{edge.left, &edge, true}, {edge.right, &edge, false}});
    std::ranges::sort(events, [](const Event& a, const Event& b) {
        return Before(a.point, b.point) || (a.point == b.point && a.starts < b.starts);
    });

    std::set<const Edge*, Below> crossed;
    std::vector<std::set<const Edge*, Below>::iterator> places(edges.size());
    std::vector<int> outside(rings.size());
    std::vector<bool> reached(rings.size());
    const auto meetsNeighbours = [&](auto place) {
        return (place != crossed.begin() && Meet(**std::prev(place), **place, edges)) ||
               (std::next(place) != crossed.end() && Meet(**place, **std::next(place), edges));
    };
    // The winding of the area just above an edge.
    const auto above = [&](const Edge& edge) {
        const int turn = turns[edge.ring];
        return outside[edge.ring] + (edge.forward == (turn > 0) ? turn : 0);
    };

    for (auto group = events.begin(); group != events.end();) {
        const auto end =
            std::find_if(group, events.end(), [&](const Event& e) { return !(e.point == group->point); });
        // Each corner has two edges: more at one point are rings that touch there.
        if (end - group != 2 || Meet(*group[0].edge, *group[1].edge, edges)) return std::nullopt;
        for (auto event = group; event != end; ++event) {
            const size_t index = event->edge - edges.data();
            if (!event->starts) {
                const auto next = crossed.erase(places[index]);
                if (next != crossed.begin() && next != crossed.end() &&
                    Meet(**std::prev(next), **next, edges))
                    return std::nullopt;
                continue;
            }
            places[index] = crossed.insert(event->edge).first;
            if (meetsNeighbours(places[index])) return std::nullopt;
        }
        // A ring is reached first at a corner where both its edges start, and nothing of it lies between.
        const size_t ring = group->edge->ring;
        if (!reached[ring]) {
            reached[ring] = true;
            auto lowest = places[group[0].edge - edges.data()];
            if (lowest != crossed.begin() && *std::prev(lowest) == group[1].edge) --lowest;
            outside[ring] = lowest == crossed.begin() ? 0 : above(**std::prev(lowest));
        }
        group = end;
    }
    return outside;
}

// Below so many values a comparison sort is as quick.
constexpr size_t kFewValues = 4096;

// Whole numbers that span less than 2^44, in as many passes of eleven bits each as their span needs: several
// times faster than a comparison sort for the millions of levels of a large drawing.
void SortWholeNumbers(std::vector<cInt>& values) {
    if (values.size() < kFewValues) {
        std::ranges::sort(values);
        return;
    }
    const auto [low, high] = std::ranges::minmax(values);
    constexpr int kBits = 11, kMostPasses = 4;
    const int passes = (std::bit_width(uint64_t(high - low)) + kBits - 1) / kBits;
    if (passes > kMostPasses || high - low < 0) {
        std::ranges::sort(values);
        return;
    }
    std::vector<cInt> sorted(values.size());
    for (int shift = 0; shift < kBits * passes; shift += kBits) {
        const auto digit = [&](cInt value) { return size_t((value - low) >> shift) & ((1 << kBits) - 1); };
        std::vector<size_t> starts((1 << kBits) + 1);
        for (const cInt value : values) ++starts[digit(value) + 1];
        std::partial_sum(starts.begin(), starts.end(), starts.begin());
        for (const cInt value : values) sorted[starts[digit(value)]++] = value;
        values.swap(sorted);
    }
}

}  // namespace

std::optional<std::vector<int>> WindingsOutside(const ClipperLib::Paths& rings) {
    if (rings.size() >= kFewRings && SomeMeetOnTheLeft(rings)) return std::nullopt;
    return Sweep(rings);
}

namespace {

// The tag of a point in a count of a scan's work: in its low three bits the edges that it ends less those
// that it starts, plus two; in the fourth whether it is a local minimum.
constexpr int kTagBits = 4;

// Calls tag(level, tag) for every point of the rings.
template <class Tag>
void TagLevels(const ClipperLib::Paths& rings, Tag tag) {
    for (const Ring& ring : rings) {
        for (size_t i = 0; i < ring.size(); ++i) {
            const cInt before = ring[(i + ring.size() - 1) % ring.size()].Y, here = ring[i].Y,
                       after = ring[(i + 1) % ring.size()].Y;
            const int ends = (here > after) - (here < after) + (here > before) - (here < before);
            tag(here, ends + 2 + (here < before && here <= after ? 1 << (kTagBits - 1) : 0));
        }
    }
}

// Of tagged points sorted by level, given by levelOf and tagOf. Each term is a whole number, and so is the
// sum.
template <class Points, class LevelOf, class TagOf>
double WorkOfLevels(const Points& points, LevelOf levelOf, TagOf tagOf) {
    int64_t work = 0, below = 0;
    for (auto point = points.begin(); point != points.end();) {
        int64_t ends = 0, minima = 0;
        const cInt level = levelOf(*point);
        for (; point != points.end() && levelOf(*point) == level; ++point) {
            ends += (tagOf(*point) & ((1 << (kTagBits - 1)) - 1)) - 2;
            minima += tagOf(*point) >> (kTagBits - 1);
        }
        work += below * ends;
        below += 1 + minima;
    }
    return double(work);
}

}  // namespace

// The work is summed edge by edge: each passes the levels and the minima at or above its low end and below
// its high end. Where below(y) counts those under the level y, an edge adds below(high) - below(low), so each
// point adds below(its level) once for each of its two edges that it ends, less once for each that it starts:
// one sort of the tagged points by level gives the sum.
double ScanWork(const ClipperLib::Paths& rings) {
    cInt low = std::numeric_limits<cInt>::max(), high = std::numeric_limits<cInt>::min();
    size_t points = 0;
    for (const Ring& ring : rings) {
        for (const IntPoint point : ring) low = std::min(low, point.Y), high = std::max(high, point.Y);
        points += ring.size();
    }
    if (points == 0) return 0;
    // A level and its tag in one whole number, where the levels' span leaves room.
    if (high - low < cInt(1) << (62 - kTagBits)) {
        std::vector<cInt> keys;
        keys.reserve(points);
        TagLevels(rings, [&](cInt level, int tag) { keys.push_back((level - low) << kTagBits | tag); });
        SortWholeNumbers(keys);
        return WorkOfLevels(
            keys, [](cInt key) { return key >> kTagBits; },
            [](cInt key) { return int(key & ((1 << kTagBits) - 1)); });
    }
    std::vector<std::pair<cInt, int>> tagged;
    tagged.reserve(points);
    TagLevels(rings, [&](cInt level, int tag) { tagged.emplace_back(level, tag); });
    std::ranges::sort(tagged);
    return WorkOfLevels(
        tagged, [](const auto& point) { return point.first; },
        [](const auto& point) { return point.second; });
}

}  // namespace geometry::sweep

#include "platform/geometry/Regions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <polyclipping/clipper.hpp>

namespace geometry {
namespace {

using ClipperLib::IntPoint;
using Ring = ClipperLib::Path;

struct Figure {
    Path path;
    WKSEnvelope bounds;
    ClipperLib::PolyType role;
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

void AddFigures(const Path& path, ClipperLib::PolyType role, std::vector<Figure>& figures) {
    const auto isFinite = [](WKSPoint point) { return std::isfinite(point.X) && std::isfinite(point.Y); };
    for (Path& figure : path.Figures()) {
        const WKSEnvelope bounds = figure.Bounds();
        if (!std::isnormal(Width(bounds) * Height(bounds)) || !std::ranges::all_of(figure.Points(), isFinite))
            continue;
        figure.Close();
        figures.push_back({std::move(figure), bounds, role});
    }
}

// Figures whose bounds overlap, directly or through others, in the order of their first members. Clipper's
// time grows faster than its input, and a drawing is mostly many small groups.
std::vector<std::vector<const Figure*>> Groups(const std::vector<Figure>& figures) {
    std::vector<size_t> leaders(figures.size());
    std::iota(leaders.begin(), leaders.end(), 0);
    const auto leaderOf = [&](size_t i) {
        while (leaders[i] != i) i = leaders[i] = leaders[leaders[i]];
        return i;
    };

    std::vector<size_t> fromLeft = leaders;
    std::ranges::sort(fromLeft, {}, [&](size_t i) { return figures[i].bounds.XMin; });
    for (auto i = fromLeft.begin(); i != fromLeft.end(); ++i) {
        const WKSEnvelope& bounds = figures[*i].bounds;
        for (auto j = i + 1; j != fromLeft.end() && figures[*j].bounds.XMin <= bounds.XMax; ++j) {
            if (!Overlap(bounds, figures[*j].bounds)) continue;
            const auto [first, second] = std::minmax({leaderOf(*i), leaderOf(*j)});
            leaders[second] = first;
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
    for (size_t i = 0; i < ring.size(); ++i) {
        const IntPoint a = ring[(i + ring.size() - 1) % ring.size()], b = ring[i],
                       c = ring[(i + 1) % ring.size()];
        if ((b.X - a.X) * (c.Y - b.Y) != (b.Y - a.Y) * (c.X - b.X)) corners.emplace_back(b.X, b.Y);
    }
    if (ClipperLib::Orientation(ring)) std::ranges::reverse(corners);
    std::ranges::rotate(corners, std::ranges::min_element(corners));
    return corners;
}

void CombineGroup(std::span<const Figure* const> group, ClipperLib::ClipType operation, FillRule rule,
                  double tolerance, Path& result) {
    WKSEnvelope bounds = kEmptyEnvelope;
    for (const Figure* figure : group) bounds = Union(bounds, figure->bounds);
    const Grid grid(bounds);

    struct Original {
        const Path* path;
        bool counterClockwise;
    };
    std::map<Outline, Original> originals;
    ClipperLib::Clipper clipper(ClipperLib::ioReverseSolution);
    for (const Figure* figure : group) {
        const Path lines = figure->path.Flattened(tolerance);
        Ring ring;
        for (const WKSPoint point : lines.Points()) ring.push_back(grid.Snap(point));
        if (clipper.AddPath(ring, figure->role, true))
            originals.emplace(OutlineOf(ring), Original{&figure->path, ClipperLib::Orientation(ring)});
    }

    ClipperLib::Paths rings;
    clipper.Execute(operation, rings,
                    rule == FillRule::NonZero ? ClipperLib::pftNonZero : ClipperLib::pftEvenOdd);
    for (const Ring& ring : rings) {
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

Path Combine(const std::vector<Figure>& figures, ClipperLib::ClipType operation, FillRule rule,
             double tolerance) {
    Path result;
    for (const auto& group : Groups(figures)) CombineGroup(group, operation, rule, tolerance, result);
    return result;
}

}  // namespace

Path Simplify(const Path& path, FillRule rule, double tolerance) {
    std::vector<Figure> figures;
    AddFigures(path, ClipperLib::ptSubject, figures);
    return Combine(figures, ClipperLib::ctUnion, rule, tolerance);
}

Path Unite(std::span<const Path> areas) {
    Path all;
    for (const Path& area : areas) all.Add(Simplify(area, FillRule::EvenOdd));
    return Simplify(all, FillRule::NonZero);
}

Path Intersect(const Path& a, const Path& b) {
    std::vector<Figure> figures;
    AddFigures(a, ClipperLib::ptSubject, figures);
    AddFigures(b, ClipperLib::ptClip, figures);
    return Combine(figures, ClipperLib::ctIntersection, FillRule::EvenOdd, 0);
}

}  // namespace geometry

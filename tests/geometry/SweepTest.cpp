#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "platform/geometry/Sweep.h"
#include "support/Test.h"

namespace geometry::sweep {
namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

double UnitedArea(const Paths& rings, ClipperLib::PolyFillType fill) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(rings, ClipperLib::ptSubject, true);
    Paths result;
    clipper.Execute(ClipperLib::ctUnion, result, fill);
    double area = 0;
    for (const Path& ring : result) area += ClipperLib::Area(ring);
    return std::abs(area);
}

// Rings that nothing cuts nest, so the area is what each ring adds or takes away between the winding
// outside it and the one inside.
double AreaByWindings(const Paths& rings, const std::vector<int>& outside, bool nonZero) {
    const auto fills = [&](int winding) { return nonZero ? winding != 0 : winding % 2 != 0; };
    double area = 0;
    for (size_t i = 0; i < rings.size(); ++i) {
        const double signedArea = ClipperLib::Area(rings[i]);
        const int inside = outside[i] + (signedArea > 0 ? 1 : -1);
        area += std::abs(signedArea) * (int(fills(inside)) - int(fills(outside[i])));
    }
    return area;
}

// Clipper rounds where it finds an edge at each level to whole numbers, which moves its outline by up to one
// unit.
void ExpectClipperArea(const Paths& rings, const std::vector<int>& outside) {
    double extent = 0;
    for (const Path& ring : rings) extent += std::abs(ClipperLib::Area(ring));
    for (const auto fill : {ClipperLib::pftNonZero, ClipperLib::pftEvenOdd}) {
        EXPECT_NEAR(AreaByWindings(rings, outside, fill == ClipperLib::pftNonZero), UnitedArea(rings, fill),
                    extent * 1e-6);
    }
}

// A ring around the centre whose radius wanders within a band, so that rings of other bands never meet it.
Path Star(IntPoint centre, double inner, double outer, int corners, bool clockwise, std::mt19937& random) {
    std::uniform_real_distribution<double> radius(inner, outer);
    Path ring;
    for (int i = 0; i < corners; ++i) {
        const double angle = 2 * std::numbers::pi * (clockwise ? corners - i : i) / corners,
                     r = radius(random);
        ring.push_back(
            {centre.X + std::llround(r * std::cos(angle)), centre.Y + std::llround(r * std::sin(angle))});
    }
    return ring;
}

TEST(Sweep, NestedRingsWindAsClipperFindsThem) {
    std::mt19937 random(7);
    std::bernoulli_distribution clockwise(0.5);
    std::uniform_int_distribution<int> bands(1, 6), corners(12, 60);
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        Paths rings;
        // Groups side by side, some of them within the hole of another.
        for (const IntPoint centre : {IntPoint{0, 0}, IntPoint{300'000, 10'000}, IntPoint{0, 250'000}}) {
            const int count = bands(random);
            for (int band = 0; band < count; ++band) {
                const double inner = 10'000 + 15'000 * band;
                rings.push_back(
                    Star(centre, inner, inner + 10'000, corners(random), clockwise(random), random));
            }
        }
        rings.push_back(Star({0, 0}, 700'000, 710'000, corners(random), clockwise(random), random));
        std::ranges::shuffle(rings, random);
        const auto outside = WindingsOutside(rings);
        ASSERT_TRUE(outside);
        ExpectClipperArea(rings, *outside);
    }
}

// On a coarse grid rings share sides, corners and levels, and stand on each other's edges: wherever the
// sweep answers, it must answer as Clipper does, and it must say nothing where rings meet. The grid's steps
// are wide beside Clipper's rounding.
TEST(Sweep, RingsOnAGridAnswerAsClipperOrNotAtAll) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> coordinate(0, 12), count(1, 5);
    std::bernoulli_distribution clockwise(0.5), triangle(0.3);
    int answered = 0, refused = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        SCOPED_TRACE(trial);
        Paths rings;
        for (int n = count(random); n > 0; --n) {
            constexpr ClipperLib::cInt kStep = 1'000'000;
            const ClipperLib::cInt x0 = kStep * coordinate(random), y0 = kStep * coordinate(random),
                                   x1 = kStep * coordinate(random), y1 = kStep * coordinate(random);
            Path ring = triangle(random) ? Path{{x0, y0}, {x1, y0}, {x0, y1}}
                                         : Path{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            if (ClipperLib::Area(ring) == 0) continue;
            if (clockwise(random)) std::ranges::reverse(ring);
            rings.push_back(ring);
        }
        const auto outside = WindingsOutside(rings);
        if (!outside) {
            ++refused;
            continue;
        }
        ++answered;
        ExpectClipperArea(rings, *outside);
    }
    EXPECT_GT(answered, 300);
    EXPECT_GT(refused, 300);
}

TEST(Sweep, TouchingOrCrossingRingsAreLeftToTheUnion) {
    const Path square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const struct {
        const char* what;
        Paths rings;
    } cases[] = {
        {"a shared corner", {square, {{10, 10}, {20, 10}, {20, 20}}}},
        {"a corner on a side", {square, {{10, 5}, {20, 0}, {20, 10}}}},
        {"a corner on a side, within", {square, {{0, 5}, {5, 2}, {5, 8}}}},
        {"a shared side", {square, {{10, 0}, {20, 0}, {20, 10}, {10, 10}}}},
        {"crossing sides", {square, {{5, 5}, {15, 5}, {15, 15}, {5, 15}}}},
        {"a ring that crosses itself", {{{0, 0}, {10, 10}, {10, 0}, {0, 4}}}},
        {"a ring that turns back on itself", {{{0, 0}, {10, 0}, {10, 10}, {10, 5}}}},
        {"a ring without area", {{{0, 0}, {10, 0}, {20, 0}}}},
    };
    for (const auto& [what, rings] : cases) EXPECT_FALSE(WindingsOutside(rings)) << what;
}

// Many rings in a row, so that the sweep tries the leftmost first: a meeting anywhere must still tell.
TEST(Sweep, ARowOfRingsMeetsWhereverTwoOfThemDo) {
    const auto row = [](int overlapping) {
        Paths rings;
        for (int i = 0; i < 200; ++i) {
            const ClipperLib::cInt x = 10 * i - (i == overlapping ? 5 : 0);
            rings.push_back({{x, 0}, {x, 8}, {x + 8, 8}, {x + 8, 0}});
        }
        return rings;
    };
    EXPECT_TRUE(WindingsOutside(row(-1)));
    for (const int overlapping : {1, 100, 199})
        EXPECT_FALSE(WindingsOutside(row(overlapping))) << overlapping;
}

// Counted edge by edge: for every level and every local minimum, the edges that start at or below it and end
// above it. Enough points that the count sorts them the fast way, over levels that span a million, some 2^32
// and some 2^60, which the fast way cannot hold.
TEST(Sweep, ScanWorkCountsTheEdgesThatEachLevelPasses) {
    for (const ClipperLib::cInt scale :
         {ClipperLib::cInt(1), ClipperLib::cInt(1) << 12, ClipperLib::cInt(1) << 40}) {
        std::mt19937 random(3);
        Paths rings;
        for (int i = 0; i < 30; ++i)
            rings.push_back(Star({100'000 * (i % 8), 100'000 * (i / 8)}, 20'000, 60'000, 140, i % 2, random));
        for (Path& ring : rings) {
            for (IntPoint& point : ring) point = {point.X * scale, point.Y * scale};
        }
        std::vector<ClipperLib::cInt> levels, minima;
        std::vector<std::pair<ClipperLib::cInt, ClipperLib::cInt>> edges;
        for (const Path& ring : rings) {
            for (size_t i = 0; i < ring.size(); ++i) {
                const auto before = ring[(i + ring.size() - 1) % ring.size()].Y, here = ring[i].Y,
                           after = ring[(i + 1) % ring.size()].Y;
                levels.push_back(here);
                if (here < before && here <= after) minima.push_back(here);
                if (here != after) edges.emplace_back(std::min(here, after), std::max(here, after));
            }
        }
        std::ranges::sort(levels);
        levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
        levels.insert(levels.end(), minima.begin(), minima.end());
        double expected = 0;
        for (const auto level : levels) {
            expected += std::ranges::count_if(
                edges, [&](auto edge) { return edge.first <= level && level < edge.second; });
        }
        EXPECT_EQ(ScanWork(rings), expected) << scale;
    }
}

}  // namespace
}  // namespace geometry::sweep

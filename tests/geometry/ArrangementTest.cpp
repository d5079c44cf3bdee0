#include <cmath>
#include <functional>
#include <numbers>
#include <random>

#include "platform/geometry/Arrangement.h"
#include "support/Test.h"
#include "third_party/clipper/clipper.hpp"

namespace geometry {
namespace {

using std::numbers::pi;

Path Lines(const std::vector<WKSPoint>& vertices) {
    Path path;
    path.AddLines(vertices, true);
    return path;
}

// Whether a figure of the path has a corner twice in a row, which a ring that nothing cuts keeps.
bool HasRepeatedCorners(const Path& path) {
    for (const Path& figure : path.Figures()) {
        const auto& points = figure.Points();
        for (size_t p = 0; p + 1 < points.size(); ++p) {
            if (points[p] == points[p + 1]) return true;
        }
    }
    return false;
}

// Clipper's whole numbers, on a grid of 2^40 steps across the given shape whatever its size and place.
struct Grid {
    WKSPoint origin;
    double step;
    double tolerance;  // that by which the outline followed the curves

    Grid(const WKSEnvelope& bounds, double tolerance)
        : origin{bounds.XMin, bounds.YMin},
          step(std::max(Width(bounds), Height(bounds)) / std::ldexp(1.0, 40)),
          tolerance(tolerance) {}

    ClipperLib::Paths Rings(const Path& path) const {
        ClipperLib::Paths rings;
        for (const Path& figure : path.Figures()) {
            ClipperLib::Path& ring = rings.emplace_back();
            for (const WKSPoint point : figure.FlattenedFigure(tolerance))
                ring.push_back(
                    {std::llround((point.X - origin.X) / step), std::llround((point.Y - origin.Y) / step)});
        }
        return rings;
    }

    // The area that only one of the two covers, each read by its own rule, as a part of the grid's square.
    double Difference(const Path& given, FillRule rule, const Path& outline,
                      ClipperLib::PolyFillType outlineFill) const {
        const auto area = [&](ClipperLib::ClipType operation) {
            ClipperLib::Clipper clipper;
            clipper.AddPaths(Rings(given), ClipperLib::ptSubject, true);
            clipper.AddPaths(Rings(outline), ClipperLib::ptClip, true);
            ClipperLib::Paths result;
            clipper.Execute(operation, result,
                            rule == FillRule::NonZero ? ClipperLib::pftNonZero : ClipperLib::pftEvenOdd,
                            outlineFill);
            double sum = 0;
            for (const ClipperLib::Path& ring : result) sum += ClipperLib::Area(ring);
            return sum / std::ldexp(1.0, 80);
        };
        return area(ClipperLib::ctUnion) - area(ClipperLib::ctIntersection);
    }
};

// Shapes found by cutting their edges at their crossings cover what the rule fills, and do so whatever rule
// reads them: outer rings clockwise, holes counter-clockwise, none over another. That holds at any scale and
// for every shape taken; shapes whose corners touch edges, whose edges run along each other or meet by three
// are left to the union. Rings that were cut have neither repeated corners nor edges of no length.
TEST(Arrangement, OutlinesOfRandomShapesCoverWhatTheRuleFills) {
    std::mt19937 random(29);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> small(0, 4);
    const auto scribble = [&](int corners, bool onGrid) {
        std::vector<WKSPoint> points;
        for (int i = 0; i < corners; ++i) {
            points.push_back(onGrid ? WKSPoint{double(small(random)), double(small(random))}
                                    : WKSPoint{unit(random), unit(random)});
        }
        return points;
    };

    struct Kind {
        const char* name;
        std::function<Path()> make;
        bool mostlyTaken;  // most such shapes cross cleanly
    };
    const std::vector<Kind> kinds = {
        {"scribble", [&] { return Lines(scribble(3 + random() % 18, false)); }, true},
        {"corners on a small grid", [&] { return Lines(scribble(3 + random() % 8, true)); }, false},
        {"a repeated corner",
         [&] {
             auto points = scribble(4 + random() % 8, false);
             const size_t at = random() % points.size();
             points.insert(points.begin() + at, points[at]);
             return Lines(points);
         },
         true},
        {"a corner met again later",
         [&] {
             auto points = scribble(5 + random() % 8, false);
             points.insert(points.begin() + points.size() / 2, points[0]);
             return Lines(points);
         },
         false},
        {"several figures",
         [&] {
             Path path;
             for (int i = 1 + random() % 4; i > 0; --i) path.Add(Lines(scribble(3 + random() % 6, false)));
             return path;
         },
         true},
        {"a figure twice, or turned round",
         [&] {
             const Path figure = Lines(scribble(3 + random() % 6, false));
             Path path = figure;
             path.Add(random() % 2 ? figure : figure.Reversed());
             return path;
         },
         false},
        {"a hole, and a ring round the shape",
         [&] {
             Path path = Lines(scribble(3 + random() % 6, false));
             path.Add(Lines({{-0.1, -0.1}, {0.1, -0.1}, {0.1, 0.1}, {-0.1, 0.1}}));
             path.Add(Lines({{-2, -2}, {-2, 2}, {2, 2}, {2, -2}}));
             return path;
         },
         true},
        {"rings that touch at a corner",
         [&] {
             Path path = Lines({{0, 0}, {1, 0}, {1, 1}});
             path.Add(Lines({{1, 1}, {2, 1}, {2, 2}, {unit(random), 2}}));
             return path;
         },
         false},
        {"nearly parallel edges",
         [&] {
             const double tilt = std::ldexp(1.0, -10 - int(random() % 30));
             Path path = Lines({{0, 0}, {1, tilt}, {0.5, 1}});
             path.Add(Lines({{0, tilt}, {1, 0}, {0.5, -1}}));
             return path;
         },
         true},
        {"curves",
         [&] {
             Path path;
             path.MoveTo({unit(random), unit(random)});
             for (int curve = 1 + random() % 3; curve > 0; --curve)
                 path.CubicTo({unit(random), unit(random)}, {unit(random), unit(random)},
                              {unit(random), unit(random)});
             path.Close();
             return path;
         },
         true},
    };

    int taken = 0, tried = 0;
    for (const Kind& kind : kinds) {
        int kindTaken = 0, kindTried = 0;
        for (int i = 0; i < 400; ++i) {
            const Path unitShape = kind.make();
            // From a billionth to a billion units, near the origin or far from it.
            const double scale = std::pow(10.0, -9 + int(random() % 19)),
                         offset = random() % 3 ? 0 : 1e3 * scale;
            Path shape = unitShape;
            shape.Transform(Compose(Scaling(scale, scale), Translation(offset, -offset)));
            for (const FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
                SCOPED_TRACE(testing::Message() << kind.name << " " << i << " at " << scale << " + " << offset
                                                << (rule == FillRule::NonZero ? " non-zero" : " even-odd"));
                ++kindTried;
                const auto outline = ArrangedOutline(shape, rule, 1e-4 * scale);
                if (!outline) continue;
                ++kindTaken;
                const Grid grid(shape.Bounds(), 1e-4 * scale);
                EXPECT_NEAR(grid.Difference(shape, rule, *outline, ClipperLib::pftNegative), 0, 1e-6);
                EXPECT_NEAR(grid.Difference(shape, rule, *outline, ClipperLib::pftEvenOdd), 0, 1e-6);
                if (!HasRepeatedCorners(shape)) {
                    for (const Path& ring : outline->Figures()) {
                        const auto& points = ring.Points();
                        for (size_t p = 0; p + 1 < points.size(); ++p)
                            ASSERT_NE(points[p], points[p + 1]) << "a ring with an edge of no length";
                    }
                }
            }
        }
        if (kind.mostlyTaken) {
            EXPECT_GT(kindTaken, kindTried / 4) << kind.name;
        }
        taken += kindTaken;
        tried += kindTried;
    }
    EXPECT_GT(taken, tried / 3);
}

// A star of as many edges as are outlined without a union crosses itself some 32,000 times.
TEST(Arrangement, TakesUpTo256EdgesWhateverTheirCrossings) {
    const auto star = [](int points, int step) {
        std::vector<WKSPoint> corners;
        for (int i = 0; i < points; ++i) {
            const double angle = 2 * pi * (i * step % points) / points + 0.1;
            corners.push_back({100 * std::cos(angle), 100 * std::sin(angle)});
        }
        return Lines(corners);
    };
    for (const int points : {255, 256, 257}) {
        SCOPED_TRACE(points);
        const Path shape = star(points, 127);
        for (const FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
            const auto outline = ArrangedOutline(shape, rule, 0);
            ASSERT_EQ(outline.has_value(), points <= 256);
            if (points != 256) continue;
            const Grid grid(shape.Bounds(), 0);
            EXPECT_NEAR(grid.Difference(shape, rule, *outline, ClipperLib::pftNegative), 0, 1e-6);
            EXPECT_NEAR(grid.Difference(shape, rule, *outline, ClipperLib::pftEvenOdd), 0, 1e-6);
        }
    }
}

}  // namespace
}  // namespace geometry

#include <cmath>
#include <numbers>
#include <random>

#include "platform/geometry/Regions.h"
#include "platform/geometry/Stroke.h"
#include "platform/graphics/Path.h"
#include "support/Test.h"
#include "third_party/clipper/clipper.hpp"

namespace geometry {
namespace {

using std::numbers::pi;

Path Rectangles(std::initializer_list<WKSEnvelope> boxes) {
    Path path;
    for (const WKSEnvelope& box : boxes) path.AddRectangle(box);
    return path;
}

Path Lines(const std::vector<WKSPoint>& vertices, bool closed = false) {
    Path path;
    path.AddLines(vertices, closed);
    return path;
}

void ExpectBounds(const Path& path, const WKSEnvelope& expected) {
    const WKSEnvelope bounds = path.Bounds();
    for (const auto side : {&WKSEnvelope::XMin, &WKSEnvelope::YMin, &WKSEnvelope::XMax, &WKSEnvelope::YMax})
        EXPECT_NEAR(bounds.*side, expected.*side, 1e-9);
}

TEST(Matrix, ComposesInOrderAndInverts) {
    const Matrix matrix = Compose(Compose(Translation(1, 0), Scaling(2, 4)), Matrix{0, -1, 0, 1, 0, 0});
    EXPECT_EQ(Transform(WKSPoint{1, 1}, matrix), (WKSPoint{-4, 4}));
    EXPECT_EQ(Compose(matrix, *Inverse(matrix)), kIdentity);
    EXPECT_FALSE(Inverse(Scaling(1, 0)));
}

// The clean-up of a marker tells whether a path has bounds from the ends of its segments alone.
TEST(Segment, ASegmentHasBoundsExactlyWhereItsEndsHave) {
    const WKSPoint a{0, 0}, b{4, 0}, c{4, 4}, d{0, 4}, lost{kNaN, 1};
    constexpr WKSPoint Segment::*kPoints[] = {&Segment::from, &Segment::first, &Segment::second, &Segment::to};
    for (const Verb verb : {Verb::Line, Verb::Cubic, Verb::Arc}) {
        // Every point lost in turn, and none: the arcs are a whole ellipse and a quarter of one.
        for (int at = -1; at < 4; ++at) {
            for (const WKSPoint end : {a, c}) {
                Segment segment{verb, a, b, c, end};
                if (at >= 0) segment.*kPoints[at] = lost;
                const bool endsHave = !IsEmpty(EnvelopeOf(segment.from, segment.to));
                EXPECT_EQ(!IsEmpty(segment.Bounds()), endsHave) << int(verb) << " " << at;
            }
        }
    }
    EXPECT_TRUE(IsEmpty(Segment{Verb::Arc, lost, a, b, c}.Bounds()));
    EXPECT_FALSE(IsEmpty(Segment{Verb::Arc, a, lost, d, a}.Bounds()));
}

TEST(Path, BoundsAreTightAroundCurves) {
    Path curve;
    curve.CubicTo({0, 4}, {4, 4}, {4, 0});
    ExpectBounds(curve, {0, 0, 4, 3});

    Path arc;
    arc.MoveTo({4, 0});
    arc.ArcTo({0, 2}, {0, 0}, {2, 1}, 0, true);
    ExpectBounds(arc, {0, 0, 4, 2});
    ExpectBounds(arc.Reversed(), {0, 0, 4, 2});

    Path longWay;
    longWay.AddArc({0, 0}, {4, 2}, 0, -1.5 * pi);
    ExpectBounds(longWay, {-4, -2, 4, 2});

    Path ellipse;
    ellipse.AddEllipse({-3, -4, 3, 4});
    ellipse.Transform({1, 1, 0, 0, 1, 0});
    ExpectBounds(ellipse, {-5, -4, 5, 4});
}

// Each figure runs back from where it ends, in its own place among the others, and stays open or closed.
TEST(Path, ReversedRunsEachFigureBackInItsPlace) {
    const Path open = Lines({{0, 0}, {2, 0}, {2, 1}});
    Path curve;
    curve.MoveTo({5, 5});
    curve.CubicTo({6, 5}, {7, 6}, {7, 7});
    curve.Close();
    Path ellipse;
    ellipse.AddEllipse({10, 0, 14, 2});

    const Path backOpen = Lines({{2, 1}, {2, 0}, {0, 0}});
    Path backCurve;
    backCurve.MoveTo({5, 5});
    backCurve.LineTo({7, 7});
    backCurve.CubicTo({7, 6}, {6, 5}, {5, 5});
    backCurve.Close();
    EXPECT_EQ(open.Reversed(), backOpen);
    EXPECT_EQ(curve.Reversed(), backCurve);
    EXPECT_EQ(ellipse.Reversed().Reversed(), ellipse);

    Path all = open, back = backOpen;
    for (const Path& figure : {curve, ellipse, open}) all.Add(figure);
    for (const Path& figure : {backCurve, ellipse.Reversed(), backOpen}) back.Add(figure);
    EXPECT_EQ(all.Reversed(), back);

    // A ring of lines gains the line that closed it, unless it ends where it began.
    const Path turned = Lines({{0, 0}, {2, 1}, {2, 0}, {0, 0}}, true);
    EXPECT_EQ(Lines({{0, 0}, {2, 0}, {2, 1}}, true).Reversed(), turned);
    EXPECT_EQ(Lines({{0, 0}, {2, 0}, {2, 1}, {0, 0}}, true).Reversed(), turned);
}

TEST(Path, ShapesRunClockwise) {
    Path rounded, ellipse;
    rounded.AddRoundedRectangle({0, 0, 10, 6}, {2, 9});
    ellipse.AddEllipse({0, 0, 10, 6});
    EXPECT_EQ(Area(Rectangles({{0, 0, 10, 6}})), 60);
    EXPECT_NEAR(Area(rounded), 36 + 6 * pi, 0.1);
    EXPECT_NEAR(Area(ellipse), 15 * pi, 0.1);
    EXPECT_NEAR(Area(ellipse.Reversed()), -15 * pi, 0.1);
}

// A path emptied to be built again, as a player does for every record, equals a new one, before and after
// the same figures are added to both, so that a shape drawn again is still known as the same.
TEST(Path, AResetPathIsBuiltAsANewOne) {
    IPraxPath reused;
    reused.SetFillRule(Prax::FillRule::NonZero);
    reused.AddRectangle({0, 0, 4, 4});
    reused.AddEllipse({10, 10}, {2, 1}, 0);
    reused.Reset();
    IPraxPath fresh;
    EXPECT_EQ(reused.Figures(), fresh.Figures());
    for (IPraxPath* path : {&reused, &fresh}) {
        path->MoveTo({1, 1});
        path->LineTo({3, 1});
        path->LineTo({2, 3});
        path->CloseFigure();
        path->LineTo({5, 5});
    }
    EXPECT_EQ(reused.Figures(), fresh.Figures());
    EXPECT_EQ(reused.GetFillRule(), fresh.GetFillRule());
}

// A regular star that joins every `step`th of its points crosses itself points * (step - 1) times.
TEST(Path, CrossingsAreCountedOrFairlySampled) {
    for (const auto& [points, step] : {std::pair{7, 3}, {1003, 33}, {4001, 20}}) {
        IPraxPath star;
        for (int i = 0; i < points; ++i) {
            const double angle = 2 * pi * (i * step % points) / points;
            const Vollat::DPoint point = {std::cos(angle), std::sin(angle)};
            i ? star.LineTo(point) : star.MoveTo(point);
        }
        star.CloseFigure();
        // The largest star has too many pairs of edges side by side to try each.
        EXPECT_NEAR(star.Crossings(), points * (step - 1), points * (step - 1) * 0.05) << points;
    }
}

// Edges of two sets: every pair of one of each that crosses is counted once, however many cells of the count's
// grid both meet, and only an estimate is given where there are too many pairs side by side to try each.
TEST(Regions, CrossingsBetweenTwoSetsAreCountedOrFairlySampled) {
    std::mt19937_64 random(7);
    const auto edges = [&](size_t count, double side, double length) {
        std::uniform_real_distribution<double> at(0, side), step(-length, length);
        std::vector<Edge> edges;
        for (size_t i = 0; i < count; ++i) {
            const WKSPoint from{at(random), at(random)};
            edges.push_back({from, from + WKSPoint{step(random), step(random)}});
        }
        return edges;
    };
    const auto lines = [](size_t count, bool upright, double length) {
        std::vector<Edge> edges;
        for (size_t i = 0; i < count; ++i) {
            const double at = double(i) + 0.5;
            edges.push_back(upright ? Edge{{at, 0}, {at, length}} : Edge{{0, at}, {length, at}});
        }
        return edges;
    };
    const auto pairs = [](const std::vector<Edge>& first, const std::vector<Edge>& second) {
        double count = 0;
        for (const Edge& a : first) {
            for (const Edge& b : second) {
                const auto side = [](const Edge& e, WKSPoint p) { return Cross(e.to - e.from, p - e.from); };
                count += side(a, b.from) * side(a, b.to) < 0 && side(b, a.from) * side(b, a.to) < 0;
            }
        }
        return count;
    };
    const struct {
        std::vector<Edge> first, second;
        double margin;  // of the count, as a share of it
    } cases[] = {
        {edges(2000, 800, 20), edges(2000, 800, 20), 0},
        // Edges many times longer than the cells, one set on a single upright line.
        {edges(500, 100, 60), edges(500, 100, 60), 0},
        {lines(300, true, 10), {{{-1, 5}, {400, 5.5}}, {{-1, 1}, {400, 9}}}, 0},
        {lines(200, true, 300), lines(200, false, 300), 0},
        // Sets that lie apart, and one with nothing.
        {edges(100, 10, 1), lines(100, true, 1000), 0},
        {edges(100, 10, 1), {}, 0},
        // Each of 1,500 lines crosses 1,500 others: too many pairs share cells to try each.
        {lines(1500, true, 1500), lines(1500, false, 1500), 0.05},
    };
    for (const auto& [first, second, margin] : cases) {
        SCOPED_TRACE(&first - &cases[0].first);
        const double expected = pairs(first, second);
        EXPECT_NEAR(CountCrossingsBetween(first, second), expected, expected * margin);
    }
}

TEST(Regions, FollowTheFillRule) {
    const Path a = Rectangles({{0, 0, 4, 4}}), b = Rectangles({{2, 2, 6, 6}});
    const Path both = Rectangles({{0, 0, 4, 4}, {2, 2, 6, 6}});
    EXPECT_EQ(Area(Simplify(both, FillRule::EvenOdd)), 24);
    EXPECT_EQ(Area(Simplify(both, FillRule::NonZero)), 28);
    EXPECT_EQ(Area(Unite(std::vector{a, b.Reversed()})), 28);
    EXPECT_EQ(Intersect(a, b).Bounds(), (WKSEnvelope{2, 2, 4, 4}));
    EXPECT_EQ(Area(Simplify(Lines({{0, 0}, {2, 2}, {2, 0}, {0, 2}}), FillRule::NonZero)), 2);
}

TEST(Regions, ACrowdOfShapesKeepsItsHoles) {
    Path chain;
    for (double x = 0; x < 300; x += 3) {
        chain.AddRectangle({x, 0, x + 4, 4});
        chain.Add(Rectangles({{x + 1.5, 1, x + 2.5, 2}}).Reversed());
    }
    EXPECT_EQ(Area(Simplify(chain, FillRule::NonZero)), 301 * 4 - 100);

    // This one is no hole of the ring before it, but cancels part of the first.
    chain.Add(Rectangles({{0, 3, 1, 4}}).Reversed());
    EXPECT_EQ(Area(Simplify(chain, FillRule::NonZero)), 301 * 4 - 101);
}

// A ring that runs clockwise on the whole but meets itself at a corner, where a small loop turns the other way:
// the loop cancels what a square far from the ring's first corner fills, which uniting neighbours first would
// not see.
TEST(Regions, ALoopTurnedBackCancelsWhatItLiesOver) {
    Path path;
    for (double x = 0; x < 300; x += 3) path.AddRectangle({x, 0, x + 4, 4});
    path.Add(Lines({{290, 40}, {290, 20}, {1, 4}, {0, 4}, {0, 3}, {1, 3}, {1, 4}, {1, 40}}, true));
    EXPECT_EQ(Area(Simplify(path, FillRule::NonZero)), 301 * 4 + 8092 - 1);
}

// Figures are united with those their boxes meet, found among the cells of a grid: squares apart, and a long bar
// over many cells through the first row of them, which makes one figure of the row.
TEST(Regions, FiguresAreUnitedWithAllThatTheyMeet) {
    Path path;
    path.AddRectangle({0, 0.25, 88, 0.75});
    for (int i = 0; i < 30; ++i) {
        for (int j = 0; j < 30; ++j) path.AddRectangle({3.0 * i, 3.0 * j, 3.0 * i + 1, 3.0 * j + 1});
    }
    const Path outline = Simplify(path, FillRule::NonZero);
    EXPECT_EQ(outline.Figures().size(), 900u - 30 + 1);
    EXPECT_EQ(Area(outline), 900 + (88 - 30) * 0.5);

    // A chain of squares each over the next, and one far away, which puts the chain in one cell of the grid:
    // the sweep that takes over part way must still join the whole chain.
    Path chain;
    for (int i = 0; i < 3000; ++i) chain.AddRectangle({2.0 * i, 0, 2.0 * i + 3, 3});
    chain.AddRectangle({1e6, 1e6, 1e6 + 1, 1e6 + 1});
    const Path joined = Simplify(chain, FillRule::NonZero);
    EXPECT_EQ(joined.Figures().size(), 2u);
    EXPECT_EQ(Area(joined), (2.0 * 2999 + 3) * 3 + 1);
}

TEST(Regions, UncutFiguresKeepTheirCurvesAndHolesAreTurned) {
    Path hole;
    hole.AddEllipse({1, 1, 3, 3});
    Path given = Rectangles({{0.1, 0.1, 4.3, 4.3}}), expected = given;
    given.Add(hole);
    expected.Add(hole.Reversed());
    EXPECT_EQ(Simplify(given, FillRule::EvenOdd), expected);
}

// A lone figure that evidently bounds its area is turned without a union; beside another it goes through the
// union, which must give the same. A stored ring comes back without its closing verb.
TEST(Regions, ALoneFigureSimplifiesAsTheUnionDoes) {
    Path ellipse, open, cubic;
    ellipse.AddEllipse({1, 1, 5, 3});
    const auto& p = ellipse.Points();
    open.MoveTo(p[0]);
    open.Add(Segment{Verb::Arc, p[0], p[1], p[2], p[3]});
    cubic.MoveTo({0, 0});
    cubic.CubicTo({1, 3}, {3, 3}, {4, 0});
    const Path far = Rectangles({{100, 100, 101, 101}});
    for (const Path& lone :
         {ellipse, ellipse.Reversed(), open, open.Reversed(), cubic, cubic.Reversed(),
          Lines({{0, 0}, {0, 2}, {3, 2}, {3, 0}}), Lines({{0, 0}, {3, 0}, {3, 2}}, true)}) {
        Path both = lone, alone = Simplify(lone, FillRule::EvenOdd);
        both.Add(far);
        alone.Add(Simplify(far, FillRule::EvenOdd));
        EXPECT_EQ(alone, Simplify(both, FillRule::EvenOdd));
    }
}

// Teeth of width 1 standing 1 apart on a back 10 high, the outline drawn clockwise from the origin. A scan
// along y meets every tooth.
Path Comb(int teeth, double height) {
    std::vector<WKSPoint> corners = {{0, 0}};
    for (int tooth = 0; tooth < teeth; ++tooth) {
        const double x = 2.0 * tooth;
        corners.insert(corners.end(), {{x, height}, {x + 1, height}, {x + 1, 10}, {x + 2, 10}});
    }
    corners.push_back({2.0 * teeth, 0});
    return Lines(corners, true);
}

TEST(Regions, RingsThatNothingCutsAreKeptOrDroppedByTheirWinding) {
    const Path comb = Comb(3000, 50), inner = Rectangles({{2, 2, 8, 8}}), island = Rectangles({{4, 4, 6, 6}});
    const double area = 6000 * 10 + 3000 * 40;
    const auto with = [&](std::initializer_list<Path> rings) {
        Path path = comb;
        for (const Path& ring : rings) path.Add(ring);
        return path;
    };
    const struct {
        Path path;
        FillRule rule;
        double area;
        size_t figures;
    } cases[] = {
        {comb, FillRule::NonZero, area, 1},
        {with({inner}), FillRule::NonZero, area, 1},
        {with({inner}), FillRule::EvenOdd, area - 36, 2},
        {with({inner.Reversed()}), FillRule::NonZero, area - 36, 2},
        {with({inner.Reversed()}), FillRule::EvenOdd, area - 36, 2},
        {with({inner.Reversed(), island}), FillRule::NonZero, area - 32, 3},
        {with({inner.Reversed(), island}), FillRule::EvenOdd, area - 32, 3},
        {with({island.Reversed(), inner}), FillRule::EvenOdd, area - 32, 3},
        // Touching rings are left to the union.
        {with({Rectangles({{0, -2, 2, 0}})}), FillRule::NonZero, area + 4, 1},
    };
    for (const auto& [path, rule, area, figures] : cases) {
        SCOPED_TRACE(&path - &cases[0].path);
        const Path outline = Simplify(path, rule);
        EXPECT_EQ(Area(outline), area);
        EXPECT_EQ(outline.Figures().size(), figures);
        EXPECT_EQ(Simplify(outline, rule), outline);
    }
}

TEST(Regions, ACombCutByALineKeepsItsArea) {
    // The bar from (-1, 20) to (6001, 21) crosses every tooth.
    Path path = Comb(3000, 50);
    path.Add(Rectangles({{-1, 20, 6001, 21}}));
    const double comb = 6000 * 10 + 3000 * 40;
    EXPECT_EQ(Area(Simplify(path, FillRule::NonZero)), comb + 6002 - 3000);
    EXPECT_EQ(Area(Simplify(path, FillRule::EvenOdd)), comb + 6002 - 2 * 3000);
}

// Clipper's whole numbers, at a millionth of a unit.
ClipperLib::Paths ClipperRings(const Path& path) {
    ClipperLib::Paths rings;
    for (const Path& figure : path.Figures()) {
        ClipperLib::Path& ring = rings.emplace_back();
        for (const WKSPoint point : figure.FlattenedFigure(1e-4))
            ring.push_back({std::llround(point.X * 1e6), std::llround(point.Y * 1e6)});
    }
    return rings;
}

// The area of what only one of the two covers, each read by its own rule: that of their union less that of
// their intersection.
double AreaOfDifference(const Path& given, FillRule rule, const Path& outline, FillRule outlineRule) {
    const auto fill = [](FillRule rule) {
        return rule == FillRule::NonZero ? ClipperLib::pftNonZero : ClipperLib::pftEvenOdd;
    };
    const auto area = [&](ClipperLib::ClipType operation) {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(ClipperRings(given), ClipperLib::ptSubject, true);
        clipper.AddPaths(ClipperRings(outline), ClipperLib::ptClip, true);
        ClipperLib::Paths result;
        clipper.Execute(operation, result, fill(rule), fill(outlineRule));
        double sum = 0;
        for (const ClipperLib::Path& ring : result) sum += ClipperLib::Area(ring);
        return sum * 1e-12;
    };
    return area(ClipperLib::ctUnion) - area(ClipperLib::ctIntersection);
}

// Shapes that cross themselves, and each other, cleanly or where corners meet: the outline covers what the
// rule fills, read alike by both rules, with the outer rings clockwise.
TEST(Regions, OutlinesOfCrossingFiguresCoverWhatTheRuleFills) {
    const auto star = [](int points, int step, double radius, WKSPoint centre) {
        std::vector<WKSPoint> corners;
        for (int i = 0; i < points; ++i) {
            const double angle = 2 * pi * (i * step % points) / points + 0.1;
            corners.push_back(centre + WKSPoint{radius * std::cos(angle), radius * std::sin(angle)});
        }
        return Lines(corners, true);
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-20, 20);
    const auto scribble = [&](int corners) {
        std::vector<WKSPoint> points;
        for (int i = 0; i < corners; ++i) points.push_back({coordinate(random), coordinate(random)});
        return Lines(points, true);
    };
    std::vector<Path> shapes = {
        star(5, 2, 10, {0, 0}),
        Lines({{0, 0}, {4, 4}, {4, 0}, {0, 4}}, true),
        // A loop that winds twice round its middle, and one that turns back on itself there.
        Lines({{0, 0}, {10, 0}, {10, 10}, {2, 10}, {2, 2}, {8, 2}, {8, 8}, {0, 8}}, true),
        Lines({{0, 0}, {10, 0}, {10, 10}, {2, 10}, {2, 2}, {0, 2}}, true),
        // Corners on edges, and an edge along another.
        Lines({{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}, true),
        Lines({{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 0}, {1, 0}, {1, 4}, {0, 4}}, true),
    };
    Path pair = star(7, 3, 10, {0, 0});
    pair.Add(star(5, 2, 8, {5, 3}).Reversed());
    shapes.push_back(pair);
    Path curved = star(5, 2, 10, {0, 0});
    curved.MoveTo({-12, 0});
    curved.CubicTo({-12, 20}, {12, -20}, {12, 0});
    curved.Close();
    shapes.push_back(curved);
    for (int i = 0; i < 300; ++i) shapes.push_back(scribble(3 + i % 10));
    // Curves that cross each other many times, followed by many lines.
    for (int i = 0; i < 30; ++i) {
        Path tangle;
        tangle.MoveTo({coordinate(random), coordinate(random)});
        for (int curve = 0; curve < 5; ++curve) {
            tangle.CubicTo({coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)},
                           {coordinate(random), coordinate(random)});
        }
        tangle.Close();
        shapes.push_back(tangle);
    }

    for (const Path& shape : shapes) {
        for (const FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
            SCOPED_TRACE(testing::Message()
                         << &shape - &shapes[0] << (rule == FillRule::NonZero ? " non-zero" : " even-odd"));
            const Path outline = Simplify(shape, rule, 1e-4);
            const double area = Area(outline);
            EXPECT_GT(area, 0);
            for (const FillRule outlineRule : {FillRule::NonZero, FillRule::EvenOdd})
                EXPECT_NEAR(AreaOfDifference(shape, rule, outline, outlineRule), 0, 1e-3 + area * 1e-6);
        }
    }
}

TEST(Regions, SurviveDegenerateFigures) {
    Path path = Rectangles({{0, 0, 1, 1}, {0, 0, kInfinity, 1}, {0, 0, 5, 0}, {-1e308, 0, 1e308, 1}});
    path.Add(Lines({{0, 0}, {kNaN, 1}, {2, 2}, {3, 0}}));
    EXPECT_EQ(Simplify(path, FillRule::NonZero), Rectangles({{0, 0, 1, 1}}));
}

// Figures near both ends of the numbers, whose area is wider than any number, so that no grid over it can be
// cut by its width, and squares further apart than the products of their coordinates reach. Figures with so
// little area beside their width are too thin for the grid that the union snaps them to, so only their
// direction is asked of the union; the squares keep theirs and their areas, whichever way they are outlined.
TEST(Regions, FiguresNearTheEndsOfTheNumbersKeepTheirDirection) {
    const Path thin = Rectangles({{-1e308, 0, -0.9e308, 1}, {0.9e308, 0, 1e308, 1}});
    const Path squares = Rectangles({{-1e154, 0, -0.9e154, 0.1e154}, {0.9e154, 0, 1e154, 0.1e154}});
    const auto outlines = [](const Path& path) {
        return std::vector<std::pair<const char*, Path>>{
            {"non-zero", Simplify(path, FillRule::NonZero)},
            {"even-odd", Simplify(path, FillRule::EvenOdd)},
            {"within", SimplifyWithin(path, 0, [](double) { return true; }).value_or(Path())},
            {"united", Unite(std::vector{path, path})},
            {"intersected", Intersect(path, path)}};
    };
    for (const auto& [name, path] : {std::pair{"thin", &thin}, {"squares", &squares}}) {
        SCOPED_TRACE(name);
        for (const auto& [how, outline] : outlines(*path)) {
            for (const Path& figure : outline.Figures()) EXPECT_GT(Area(figure), 0) << how;
        }
        EXPECT_FALSE(IsCostlyToSimplify(*path));
    }
    // Each square's own: they lie too far apart to be measured from a point of one.
    for (const auto& [how, outline] : outlines(squares)) {
        ASSERT_EQ(outline.Figures().size(), 2u) << how;
        for (const Path& figure : outline.Figures()) EXPECT_NEAR(Area(figure), 1e306, 1e294) << how;
    }

    // Edges from one end to the other, and edges whose ends lie beyond any number.
    for (const double end : {1e308, kInfinity}) {
        const std::vector<Edge> rising = {{{-end, 0}, {end, 1}}}, falling = {{{-end, 1}, {end, 0}}};
        EXPECT_LE(CountCrossingsBetween(rising, falling), 1) << end;
    }
}

TEST(Stroke, CapsAndJoinsAddTheirAreas) {
    const Path corner = Lines({{0, 0}, {10, 0}, {10, 10}});
    const std::pair<Pen, double> cases[] = {
        {{2, Cap::Flat, Join::Miter}, 40},
        {{2, Cap::Flat, Join::Miter, 1.4}, 39.5},
        {{2, Cap::Square, Join::Bevel}, 43.5},
        {{2, Cap::Round, Join::Round}, 39 + 1.25 * pi},
    };
    for (const auto& [pen, area] : cases) EXPECT_NEAR(Area(Widen(corner, pen, 0.001)), area, 0.01);
    EXPECT_NEAR(Area(Widen(Rectangles({{0, 0, 10, 10}}), {2})), 144 - 64, 1e-6);
    EXPECT_NEAR(Area(Widen(Rectangles({{0, 0, 1, 1}}), {4})), 25, 1e-6);
    EXPECT_EQ(Area(Widen(Lines({{1, 1}, {1, 1}}), {2, Cap::Square})), 4);
}

}  // namespace
}  // namespace geometry

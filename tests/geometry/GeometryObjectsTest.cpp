#include <bit>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>

#include "com/Persistence.h"
#include "model/older/meshes.h"
#include "platform/geometry/Objects.h"
#include "platform/geometry/PackedPath.h"
#include "platform/geometry/Regions.h"
#include "support/Test.h"

namespace geometry {
namespace {

using test::FromJson;
using test::Matches;

TEST(GeometryObjects, AreEmptyUntilTheyHaveCoordinates) {
    for (const CLSID& classID :
         {CLSID_Point, CLSID_Multipoint, CLSID_Envelope, CLSID_Polygon, CLSID_GeometryBag}) {
        const auto shape = Create<IGeometry>(classID);
        EXPECT_EQ(Query<IGeometryTransform>(shape)->Move(1, 1), S_OK);
        EXPECT_TRUE(shape->IsEmpty());
        EXPECT_TRUE(shape->Envelope()->IsEmpty());
        EXPECT_EQ(shape->Envelope()->Width(), 0);
    }
}

TEST(GeometryObjects, EnvelopesOrderTheirSidesAndUnite) {
    const auto envelope = Create<Envelope>();
    envelope->Union(MakeEnvelope({3, 4, 1, 2}));
    envelope->Union(MakePointZ({5, 0, 7})->Envelope());
    envelope->Union(Create<Envelope>());
    EXPECT_TRUE(Matches(envelope, R"({"XMin": 1, "YMin": 0, "XMax": 5, "YMax": 4, "ZMin": 7, "ZMax": 7})"));
}

TEST(GeometryObjects, AMultipatchIsBoundedByItsPointsThatAreNumbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::vector<double> points;
        std::optional<WKSEnvelope> bounds;
    } cases[] = {
        {{nan, 1, 0, 2, nan, 0, 3, 4, 0, -1, 5, nan, 10, nan, 0, nan, -10, 0, nan, nan, nan, 0, 4.5, 9},
         WKSEnvelope{-1, 4, 3, 5}},
        {{-0.0, 0, 0, 0, -0.0, 0}, WKSEnvelope{-0.0, 0, -0.0, 0}},
        {{nan, 0, 0, 0, nan, 0}, std::nullopt},
        {{1, 2}, std::nullopt},
    };
    for (const auto& [points, bounds] : cases) {
        const auto mesh = Create<MultiPatch, IMultiPatchGeometry>();
        mesh->SetPoints(points);
        const auto envelope = Query<IGeometry>(mesh)->Envelope();
        ASSERT_TRUE(envelope);
        EXPECT_EQ(envelope->IsEmpty(), !bounds);
        if (!bounds) continue;
        const WKSEnvelope found{envelope->XMin(), envelope->YMin(), envelope->XMax(), envelope->YMax()};
        EXPECT_EQ(std::memcmp(&found, &*bounds, sizeof found), 0)
            << found.XMin << " " << found.YMin << " " << found.XMax << " " << found.YMax;
    }
}

TEST(GeometryObjects, ARectangleTurnsAboutItsCentre) {
    const auto polygon = Create<Polygon>();
    const auto sides = Query<ISegmentCollection>(polygon);
    sides->SetRectangle(MakeEnvelope({0, 0, 4, 2}));
    EXPECT_TRUE(Matches(polygon, R"({"Coordinates": [0,0, 0,2, 4,2, 4,0, 0,0], "Commands": null})"));

    Query<IGeometryTransform>(polygon)->Rotate(Query<IArea>(polygon)->Centroid(), std::numbers::pi / 2);
    EXPECT_EQ(Query<IPointCollection>(polygon)->PointCount(), 5);
    EXPECT_TRUE(Matches(Query<IPointCollection>(polygon)->Point(0), R"({"X": 3, "Y": -1})"));
    EXPECT_TRUE(Matches(sides->Segment(1)->ToPoint(), R"({"X": 1, "Y": 3})"));
    EXPECT_FALSE(sides->Segment(4));
}

TEST(GeometryObjects, ACircleStaysOneArc) {
    const auto arc = Create<CircularArc>();
    arc->ConstructCircle(MakePoint({0, 0}), 2, false);
    const auto polygon = Create<Polygon>();
    Query<ISegmentCollection>(polygon)->AddSegment(arc);
    Query<IGeometryOperations>(polygon)->Simplify();
    EXPECT_TRUE(Matches(CloneOf(polygon), R"({"Coordinates": [0,2, 0,0, 2,0, 0,2], "Commands": "MA"})"));
    EXPECT_EQ(BoundsOf(polygon), (WKSEnvelope{-2, -2, 2, 2}));
    EXPECT_EQ(Query<IPointCollection>(polygon)->PointCount(), 2);
}

TEST(GeometryObjects, APolygonKnownToBeSimpleIsLeftAsItIsUntilThatIsForgotten) {
    const auto polygon =
        FromJson<IPolygon>(R"({"$class": "Polygon", "Coordinates": [0,0, 2,2, 2,0, 0,2, 0,0]})");
    const auto simplifier = Query<IPolygonSimplify>(polygon);
    simplifier->SetIsKnownSimple(true);
    simplifier->Simplify();
    EXPECT_TRUE(Matches(polygon, R"({"Coordinates": [0,0, 2,2, 2,0, 0,2, 0,0], "IsKnownSimple": true})"));

    // Not knowing is stored as nothing, as after a change.
    simplifier->SetIsKnownSimple(false);
    EXPECT_TRUE(Matches(polygon, R"({"IsKnownSimple": null})"));
    simplifier->Simplify();
    EXPECT_EQ(Query<IGeometryParts>(polygon)->GeometryCount(), 2);
}

// A ring of lines or a lone arc is simplified as it is stored, to what its path would simplify to: turned or
// not, ending on its first point or not, with coordinates left over or missing, and with coordinates that are
// no numbers or too large to turn by; so is a ring that turns back, as a drawing's pentagon does, unless it
// crosses or touches itself. Others go the long way.
TEST(GeometryObjects, ARingSimplifiesAsItsPathWould) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const std::vector<double> ellipse = {0, 1, 0, 2, 2, 2, 2, 1, 2, 0, 0, 0, 0, 1};
    const std::vector<double> turned = {0, 1, 0, 0, 2, 0, 2, 1, 2, 2, 0, 2, 0, 1};
    const struct {
        std::vector<double> coordinates;
        String commands;
    } rings[] = {
        {{0, 0, 0, 2, 2, 2, 2, 0, 0, 0}}, {{0, 0, 2, 0, 2, 2, 0, 2, 0, 0}}, {{0, 0, 2, 0, 2, 2, 0, 2}},
        {{0, 0, 0, 2, 2, 2, 2, 0}}, {{0, 0, 2, 0, 2, 2, 0, 2, 0, 0, 7}}, {{-0.0, 0, 2, 0, 2, 2, 0, 2, 0, 0}},
        {{0, 0, 2, 0, 1, 1, 2, 2, 0, 2}}, {{0, 0, 2, 2, 2, 0, 0, 2, 0, 0}}, {{0, 0, 2, 2}}, {{1, 1}}, {},
        {ellipse, u"MCC"}, {turned, u"MCC"}, {ellipse, u"MCL"}, {turned, u"MCL"}, {turned, u"MLC"},
        {{0, 1, 0, 0, 2, 0, 2, 1, 2, 2, 0, 2, 0, 1.5}, u"MCC"},
        {{0, 1, 0, 2, 2, 2, 2, 1, 2, 0, 0, 0, 0, 0.5, 3}, u"MCC"}, {{0, 1, 0, 2, 2, 2, 2, 1, 2, 0}, u"MCC"},
        {{0, 0, 2, 0, 2, 2, 0, 2, 0, 0}, u"MLLLL"}, {{0, 0, 2, 0, 2, 2, 0, 2, 0, 0}, u"MLLML"},
        {{0, 0, 2, 0, 2, 2}, u"MLA"}, {{0, 2, 0, 0, 2, 0, 0, 2}, u"MA"}, {{0, 2, 0, 0, -2, 0, 0, 2, 5}, u"MA"},
        {{0, 2, 0, 0, 2, 0, 0, 2.5}, u"MA"}, {{0, 2, 0, 0, 0, 4, 0, 2}, u"MA"}, {{0, 2, 0, 0, 2, 0}, u"MA"},
        {{-0.0, 2, 0, 0, 2, 0, 0, 2}, u"MA"}, {{-0.0, 2, 0, 0, -2, 0, 0, 2}, u"MA"}, {{0, 2, 0, 0, -2, 0, 0, 2}, u"MA"},
        // What a host may store though no drawing makes it: coordinates that are not numbers or not finite, rings
        // that touch themselves, go round twice or have no length, and arcs of other shapes.
        {{0, 0, 2, 0, nan, 2, 0, 2}}, {{0, 0, 2, 0, inf, 2, 0, 2, 0, 0}}, {{-inf, 0, inf, 0, 0, 2}},
        {{0, 0, 1e308, 0, 1e308, 1e308, 0, 1e308}}, {{0, 0, 2, 0, 1, 1, 2, 2, 0, 2, 1, 1}},
        {{0, 0, 2, 0, 2, 2, 0, 2, 0, 0, 2, 0, 2, 2, 0, 2}}, {{1, 1, 1, 1, 1, 1}}, {{1, 1, 1, 1}},
        {{nan, 2, 0, 0, 2, 0, nan, 2}, u"MA"}, {{0, 2, 0, 0, inf, 0, 0, 2}, u"MA"},
        {{0, inf, 0, 0, 2, 0, 0, inf}, u"MA"}, {{0, 2, 0, 0, 0, -3, 0, 2}, u"MA"}, {{0, 2, 0, 0, 2, 0, 0, -2}, u"MA"},
        {{0, 1e200, 0, 0, 1e200, 0, 0, 1e200}, u"MA"}, {{0, 1e-160, 0, 0, 1e-160, 0, 0, 1e-160}, u"MA"},
        {{0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2}, u"MAA"}, {{1, 1, 1, 1, 1, 1, 1, 1}, u"MA"},
        // Rings that turn back: a pentagon as a drawing makes it, either way round, ending on its first point or
        // not; with a corner twice, a corner that does not turn, a corner on another edge, edges along each
        // other, a corner that comes back, and one that crosses itself.
        {{10, 10, 40, 13, 36, 40, 25, 25, 12, 40}}, {{10, 10, 40, 13, 36, 40, 25, 25, 12, 40, 10, 10}},
        {{12, 40, 25, 25, 36, 40, 40, 13, 10, 10}}, {{10, 10, 12, 40, 25, 25, 36, 40, 40, 13, 10, 10}},
        {{10, 10, 40, 13, 40, 13, 36, 40, 25, 25, 12, 40}}, {{0, 0, 4, 0, 4, 4, 2, 2, 1, 1, 0, 4}},
        {{0, 0, 4, 0, 2, 0, 2, 2, 0, 4}}, {{0, 0, 4, 0, 4, 4, 2, 0, 0, 4}},
        {{0, 0, 4, 0, 4, 4, 2, 4, 2, 1, 2, 4, 0, 4}},
        {{0, 0, 4, 0, 4, 4, 3, 4, 2, 1, 1, 4, 0, 4, 2, 1}}, {{0, 0, 4, 0, 0, 4, 4, 4, 2, -1, 0, 0}},
        {{-0.0, 0, 4, 0, 4, 4, 2, 1, 0, 4}}, {{0, 0, 4, 0, 4, 4, 2, 1, 0, 4, 0, 0, 9}},
        {{0, 0, 2, 0, 4, 0, 4, 4, 2, 1, 0, 4}},
        // Combs of 12, 16 and 20 corners, past the few of the rings at random below, and the first with its last
        // corner pulled down across two teeth, so that it crosses itself.
        {{0, 0, 20, 0, 20, 20, 16, 20, 16, 6, 12, 6, 12, 20, 8, 20, 8, 6, 4, 6, 4, 20, 0, 20}},
        {{0, 0, 28, 0, 28, 20, 24, 20, 24, 6, 20, 6, 20, 20, 16, 20, 16, 6, 12, 6, 12, 20, 8, 20, 8, 6, 4, 6, 4, 20,
          0, 20}},
        {{0, 0, 36, 0, 36, 20, 32, 20, 32, 6, 28, 6, 28, 20, 24, 20, 24, 6, 20, 6, 20, 20, 16, 20, 16, 6, 12, 6, 12,
          20, 8, 20, 8, 6, 4, 6, 4, 20, 0, 20}},
        {{0, 0, 20, 0, 20, 20, 16, 20, 16, 6, 12, 6, 12, 20, 8, 20, 8, 6, 4, 6, 4, 20, 14, 10}},
    };
    std::vector<std::pair<std::vector<double>, String>> all;
    for (const auto& [coordinates, commands] : rings) all.emplace_back(coordinates, commands);
    // Rings of 3 to 8 corners at random, on few places, so that many corners meet edges, repeat or do not turn,
    // and on many.
    std::mt19937 pick(7);
    for (const int places : {4, 6, 1000}) {
        for (int i = 0; i < 2000; ++i) {
            auto& coordinates = all.emplace_back(std::vector<double>(2 * (3 + pick() % 6)), String()).first;
            for (double& coordinate : coordinates) coordinate = double(pick() % places);
            if (pick() % 2) coordinates.insert(coordinates.end(), {coordinates[0], coordinates[1]});
        }
    }
    for (const auto& [coordinates, commands] : all) {
        const auto polygon = Create<Polygon>();
        Query<IPathData>(polygon)->SetCoordinates(coordinates);
        if (!commands.empty()) Query<IPathData>(polygon)->SetCommands(commands);
        Query<IPolygonSimplify>(polygon)->Simplify();
        const PackedPath expected =
            Pack(Simplify(Unpack(coordinates, commands, false), FillRule::EvenOdd), false);
        // The sign of a zero counts.
        const auto bits = [](const std::vector<double>& values) {
            std::vector<uint64_t> each;
            for (const double value : values) each.push_back(std::bit_cast<uint64_t>(value));
            return each;
        };
        EXPECT_EQ(bits(Query<IPathData>(polygon)->Coordinates()), bits(expected.coordinates))
            << testing::PrintToString(coordinates);
        EXPECT_EQ(Query<IPathData>(polygon)->Commands(), AreStraight(expected.commands) ? u"" : expected.commands)
            << testing::PrintToString(coordinates);
    }
}

TEST(GeometryObjects, PartsAreAppendedAndHandedOut) {
    const auto parts = FromJson<IGeometryParts>(R"({"$class": "Polyline", "Coordinates": [0,0, 1,1]})");
    parts->AddGeometry(FromJson<IGeometry>(
        R"({"$class": "Polyline", "Commands": "MCML", "Coordinates": [2,2, 3,3, 4,3, 5,2, 6,6, 7,7]})"));
    EXPECT_EQ(parts->GeometryCount(), 3);
    EXPECT_TRUE(Matches(parts->Geometry(1), R"({"Commands": "MC", "Coordinates": [2,2, 3,3, 4,3, 5,2]})"));
    EXPECT_EQ(parts->AddGeometry(MakePoint({0, 0})), E_INVALIDARG);
}

// What a polyline or polygon reads after taking a part is what it read before and the part as it would be
// stored alone, as long as every command and coordinate was read: a gathered geometry's figures grow without
// being read again.
TEST(GeometryObjects, PartsTakenAreReadAsTheyWouldBeAlone) {
    const struct {
        const char* whole;
        const char* part;
    } cases[] = {
        {R"({"$class": "Polyline", "Coordinates": [0,0, 1,1]})",
         R"({"$class": "Polyline", "Commands": "MCML", "Coordinates": [2,2, 3,3, 4,3, 5,2, 6,6, 7,7]})"},
        {R"({"$class": "Polyline", "Commands": "MLM", "Coordinates": [0,0, 1,1, 5,5]})",
         R"({"$class": "Polyline", "Coordinates": [2,2, 3,3]})"},
        {R"({"$class": "Polygon", "Coordinates": [0,0, 0,2, 4,2]})",
         R"({"$class": "Polygon", "Coordinates": [5,0, 5,2, 9,2]})"},
        {R"({"$class": "Polygon", "Commands": "MLLZMCL", "Coordinates": [0,0, 0,2, 4,2, 5,5, 6,6, 7,6, 8,5, 5,5]})",
         R"({"$class": "Polygon", "Commands": "MLLLZ", "Coordinates": [9,0, 9,2, 12,2, 9,0]})"},
        {R"({"$class": "Polygon"})", R"({"$class": "Polygon", "Coordinates": [5,0, 5,2, 9,2]})"},
    };
    for (const auto& [whole, part] : cases) {
        const auto gathering = FromJson<IGeometry>(whole), taken = FromJson<IGeometry>(part);
        const bool rings = HasRings(gathering->GeometryType());
        ASSERT_TRUE(IsWhole(PackedOf(*Query<IPathData>(gathering)))) << whole;
        Path expected = PathOf(gathering);
        expected.Add(Unpack(Pack(PathOf(taken), rings), rings));
        ASSERT_EQ(Query<IGeometryParts>(gathering)->AddGeometry(taken), S_OK);
        const Path read = PathOf(gathering);
        EXPECT_EQ(read.Verbs(), expected.Verbs()) << whole << part;
        EXPECT_EQ(read.Points(), expected.Points()) << whole << part;
    }
    for (const char* broken : {R"({"$class": "Polyline", "Coordinates": [0,0, 1,1, 9]})",
                               R"({"$class": "Polyline", "Commands": "MLX", "Coordinates": [0,0, 1,1, 2,2]})",
                               R"({"$class": "Polyline", "Commands": "ML", "Coordinates": [0,0, 1,1, 2,2]})"})
        EXPECT_FALSE(IsWhole(PackedOf(*FromJson<IPathData>(broken)))) << broken;
}

TEST(GeometryObjects, CommandsWithoutCoordinatesAreNotRead) {
    const auto line =
        FromJson<IGeometry>(R"({"$class": "Polyline", "Commands": "MLC", "Coordinates": [0,0, 1,2, 9]})");
    EXPECT_EQ(BoundsOf(line), (WKSEnvelope{0, 0, 1, 2}));
    const auto lines = FromJson<IGeometry>(R"({"$class": "Polygon", "Coordinates": [0,0, 1,2, 2,0, 9]})");
    Path triangle;
    triangle.AddLines(std::vector<WKSPoint>{{0, 0}, {1, 2}, {2, 0}}, true);
    EXPECT_EQ(PathOf(lines), triangle);
}

TEST(GeometryObjects, APolygonBecomesTheUnionOfABag) {
    const auto bag = Create<GeometryBag>();
    bag->AddGeometry(MakeRectangle({0, 0, 2, 2}));
    bag->AddGeometry(MakeRectangle({1, 0, 3, 2}));
    Query<IGeometryTransform>(bag)->Scale(MakePoint({0, 0}), 1, -2);
    const auto polygon = Create<Polygon>();
    ASSERT_EQ(Query<IGeometryOperations>(polygon)->ConstructUnion(Query<IGeometryEnumeration>(bag)), S_OK);
    EXPECT_EQ(BoundsOf(polygon), (WKSEnvelope{0, -4, 3, 0}));
    EXPECT_EQ(Area(PathOf(polygon)), 12);
}

TEST(GeometryObjects, ManyCurvedPolygonsMergeIntoOne) {
    constexpr int kSide = 40;
    const auto merged = Create<Polygon>();
    for (int i = 0; i < kSide * kSide; ++i) {
        Path leaf;
        leaf.CubicTo({0, 1}, {1, 1}, {1, 0});
        leaf.Transform(Translation(2 * (i % kSide), 2 * (i / kSide)));
        const auto polygon = MakePolygon(leaf);
        Query<IGeometryOperations>(polygon)->Simplify();
        Query<IGeometryParts>(merged)->AddGeometry(polygon);
    }
    EXPECT_EQ(Simplify(PathOf(merged), FillRule::NonZero), PathOf(merged));
    EXPECT_EQ(Query<IGeometryParts>(merged)->GeometryCount(), kSide * kSide);
}

// A ring drawn the other way round starts where it did, a line at its other end; a move that another
// replaces is not where the path starts.
TEST(GeometryObjects, IdenticalGeometriesRunThroughTheSamePoints) {
    const char* const ring = R"({"$class": "Polygon", "Coordinates": [0,0, 0,2, 4,2, 0,0]})";
    const struct {
        const char* a;
        const char* b;
        bool eitherWay, identical;
    } cases[] = {
        {ring, ring, false, true},
        {ring, R"({"$class": "Polygon", "Coordinates": [0,0, 4,2, 0,2, 0,0]})", false, false},
        {ring, R"({"$class": "Polygon", "Coordinates": [0,0, 4,2, 0,2, 0,0]})", true, true},
        {ring, R"({"$class": "Polygon", "Coordinates": [0,2, 4,2, 0,0, 0,2]})", true, false},
        {ring, R"({"$class": "Polygon", "Commands": "MMLLL", "Coordinates": [9,9, 0,0, 0,2, 4,2, 0,0]})",
         false, true},
        {R"({"$class": "Polyline", "Coordinates": [0,0, 1,1, 2,0]})",
         R"({"$class": "Polyline", "Coordinates": [2,0, 1,1, 0,0]})", true, true},
        {R"({"$class": "Polyline", "Coordinates": [0,0, 1,1, 2,0]})",
         R"({"$class": "Polyline", "Coordinates": [2,0, 1,1, 0,0]})", false, false},
    };
    for (const auto& [a, b, eitherWay, identical] : cases)
        EXPECT_EQ(IsIdentical(FromJson<IGeometry>(a), FromJson<IGeometry>(b), eitherWay), identical)
            << a << b;
}

}  // namespace
}  // namespace geometry

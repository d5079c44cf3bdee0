/*
 * Checks spatial references from their making to their use. Systems come from a factory code or
 * from well-known text, points go through them directly, then whole geometries are projected in
 * place, so a later check often builds on coordinates that an earlier projection left behind.
 * Failures count as much as results: a bad code, text or latitude must be refused without changing
 * the geometry. Units are tested last, alone and as part of a system.
 */
#include "com/Persistence.h"
#include "platform/geometry/Objects.h"
#include "platform/mapping/Units.h"
#include "platform/projection/SpatialReferences.h"
#include "support/Test.h"

namespace projection {
namespace {

using test::FromJson;
using test::Matches;

TEST(SpatialReferences, TheFactoryMakesWhatAFixtureDescribes) {
    const auto factory = Create<SpatialReferenceFactory>();
    const auto mercator = factory->CreateProjectedCoordinateSystem(kWebMercator);
    EXPECT_TRUE(AreEqualObjects(mercator,
                                FromJson(R"({"$class": "ProjectedCoordinateSystem", "FactoryCode": 3857})")));
    EXPECT_EQ(mercator->GeographicCoordinateSystem()->FactoryCode(), kWgs84);
    EXPECT_NEAR(mercator->ProjectPoint({10, 0}).X, 1113194.9079, 1e-3);
    EXPECT_NEAR(mercator->UnprojectPoint({0, 6446275.841}).Y, 50, 1e-7);

    Ref<IProjectedCoordinateSystem> none;
    // 4326 is a geographic system, so a valid code of the wrong kind is refused too.
    EXPECT_EQ(factory->CreateProjectedCoordinateSystem(kWgs84, none.Put()), E_INVALIDARG);
    EXPECT_FALSE(MakeSpatialReference({7}));
    EXPECT_FALSE(MakeSpatialReference({.text = u"+proj=longlat"}));
    EXPECT_TRUE(MakeSpatialReference({102100}));
}

TEST(SpatialReferences, WellKnownTextStandsInForACode) {
    // On a ball of radius 1000 a quarter turn is 1000 × π/2 = 1570.796 metres, and a unit of 2
    // metres halves that to 785.398.
    const auto system = Query<IProjectedCoordinateSystem>(MakeSpatialReference({.text = uR"(PROJCS["Test",
        GEOGCS["Ball", DATUM["Ball", SPHEROID["Ball", 1000, 0]], PRIMEM["Greenwich", 0], UNIT["Degree", 0.0174532925199433]],
        PROJECTION["Mercator_1SP"], PARAMETER["central_meridian", 0], UNIT["Rod", 2]])"}));
    ASSERT_TRUE(system);
    EXPECT_EQ(system->LinearUnit()->ConversionFactor(), 2);
    EXPECT_NEAR(system->ProjectPoint({90, 0}).X, 785.398, 1e-3);
}

TEST(SpatialReferences, GeometriesAreProjected) {
    const auto degrees = MakeSpatialReference({kWgs84});
    const auto mercator = MakeSpatialReference({kWebMercator});
    const auto point = geometry::MakePointZ({10, 50, 7}, degrees);
    ASSERT_EQ(point->Project(mercator), S_OK);
    EXPECT_TRUE(Matches(point, R"({"X": 1113194.907933, "Y": 6446275.841017, "Z": 7,
                                   "SpatialReference": {"FactoryCode": 3857}})"));

    // The point now holds metres, so its corner must come back as 10 and 50 degrees.
    const auto envelope = geometry::MakeEnvelope({0, 0, point->X(), point->Y()}, mercator);
    ASSERT_EQ(envelope->Project(degrees), S_OK);
    EXPECT_TRUE(Matches(envelope, R"({"XMin": 0, "YMin": 0, "XMax": 10, "YMax": 50})"));

    const auto polygon = geometry::MakeRectangle({0, 0, 10, 50}, degrees);
    ASSERT_EQ(polygon->Project(mercator), S_OK);
    // Compared exactly: the rectangle's top lies on the point's latitude, and both must come
    // through the same arithmetic.
    EXPECT_EQ(geometry::BoundsOf(polygon).YMax, point->Y());
    // Four corners, and the first again to close the ring.
    EXPECT_EQ(Query<IPointCollection>(polygon)->PointCount(), 5);
}

TEST(SpatialReferences, WhatCannotBeProjectedStaysWhereItIs) {
    const auto mercator = MakeSpatialReference({kWebMercator});
    // Latitude 100 lies beyond the pole. The failure must leave both the coordinate and the old
    // reference.
    const auto offTheEarth = geometry::MakePoint({0, 100}, MakeSpatialReference({kWgs84}));
    EXPECT_EQ(offTheEarth->Project(mercator), E_FAIL);
    EXPECT_TRUE(Matches(offTheEarth, R"({"Y": 100, "SpatialReference": {"FactoryCode": 4326}})"));

    // With an empty reference there is nothing to convert from, so projecting only assigns the
    // target and keeps the numbers.
    const auto unplaced = geometry::MakePoint({1, 2}, Create<EmptySpatialReference>());
    EXPECT_EQ(unplaced->Project(mercator), S_OK);
    EXPECT_TRUE(Matches(unplaced, R"({"X": 1, "Y": 2, "SpatialReference": {"FactoryCode": 3857}})"));
}

TEST(Units, AreMadeAndConverted) {
    const auto inches = UnitUtil::CreateLinearUnit(olvanUnits::Inches);
    // 72 points make an inch, so 36 give 0.5.
    EXPECT_DOUBLE_EQ(UnitUtil::ConvertUnits(36, UnitUtil::Points(), inches), 0.5);
    EXPECT_DOUBLE_EQ(ConvertUnits(254, olvanUnits::Millimeters, olvanUnits::Inches), 10);
    EXPECT_TRUE(UnitUtil::CreateUnit(olvanUnits::DecimalDegrees));
    // Degrees are a unit, but an angular one, so only the general maker accepts them.
    EXPECT_FALSE(UnitUtil::CreateLinearUnit(olvanUnits::DecimalDegrees));
    EXPECT_FALSE(UnitUtil::CreateUnit(olvanUnits::Unknown));

    constexpr int32_t kFathom = 9014, kNewYorkInSurveyFeet = 2263;
    EXPECT_DOUBLE_EQ(Create<SpatialReferenceFactory>()->CreateUnit(kFathom)->ConversionFactor(), 1.8288);
    const auto system = Query<IProjectedCoordinateSystem>(MakeSpatialReference({kNewYorkInSurveyFeet}));
    EXPECT_EQ(system->LinearUnit()->FactoryCode(), UnitUtil::kSurveyFootCode);
    EXPECT_EQ(LookupUnitCode(system), olvanUnits::Feet);
}

}  // namespace
}  // namespace projection

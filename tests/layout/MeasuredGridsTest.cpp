/*
 * Converts measured grids and checks the coordinate system, origin and intervals of the result. A
 * grid converted alone goes through a wrapper that answers for its class, while the others are
 * converted as part of a map frame. The expected distances are in the unit of the grid's
 * coordinate system, whatever unit the source grid states.
 */
#include "layout/GridFixtures.h"

namespace {

using namespace test;
using namespace test::grids;

// A host's measured grid whose class is one that the converter takes by itself.
class AcceptedGrid : public ComObject<IPersistStream> {
public:
    explicit AcceptedGrid(Ref<IUnknown> grid) : m_grid(std::move(grid)) {}

    // The wrapper's own interfaces come first, so a caller that asks for IPersistStream is told
    // CLSID_IndexGrid as the class, while the interfaces of the grid are answered by the wrapped
    // object.
    HRESULT QueryInterface(const IID& iid, void** out) override {
        return SUCCEEDED(ComObject::QueryInterface(iid, out)) ? S_OK : m_grid->QueryInterface(iid, out);
    }
    HRESULT GetClassID(CLSID* out) override { return HandOut(CLSID_IndexGrid, out); }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream*) override { return E_NOTIMPL; }
    HRESULT Save(IStream*, bool) override { return E_NOTIMPL; }
    HRESULT GetSizeMax(uint64_t*) override { return E_NOTIMPL; }

private:
    Ref<IUnknown> m_grid;
};

TEST_F(GridsTest, LoneMeasuredGridIsInWebMercatorUnlessItHasASystem) {
    const auto convert = [&](const std::string& members) {
        return run.Convert(MakeObject<AcceptedGrid>(FromJson(Object("MeasuredGrid", members))));
    };
    EXPECT_TRUE(Matches(convert(R"(, "XInterval": 5)"),
                        R"({"CoordinateSystem": {"FactoryCode": 3857}, "Origin": {"X": 0, "Y": 0}})"));
    EXPECT_TRUE(Matches(convert(System(32630)), R"({"CoordinateSystem": {"FactoryCode": 32630}})"));
}

TEST_F(GridsTest, MeasuredDistancesTakeTheUnitOfTheSystem) {
    const struct {
        int system, units;
        double factor;
    } cases[] = {{3857, 10, 1000}, {3857, 0, 1}, {3857, 3, 0.3048}, {2263, 3, 1}};
    for (const auto& [system, units, factor] : cases) {
        const auto grid =
            InFrame("MeasuredGrid", kDrawn + System(system) + Member("Units", std::to_string(units)) +
                                        R"(, "YInterval": 2000, "FixedOrigin": true, "XOrigin": 3)");
        // With Units 10 the origin 3 becomes 3000 and the interval 2000 becomes 2000000. Units 3
        // gives 0.3048 in system 3857 but 1 in 2263, so the factor depends on both numbers.
        EXPECT_NEAR(Query<ICIMMeasuredGrid>(grid)->Origin()->X(), 3 * factor, 1e-9);
        EXPECT_NEAR(Component(grid, u"Gridlines")->Pattern()->Interval(), 2000 * factor, 1e-9);
        EXPECT_NEAR(Component(grid, u"Ticks 1")->Pattern()->Interval(), 500 * factor, 1e-9);
    }
}

TEST_F(GridsTest, AFreeOriginLiesOneIntervalOutsideTheMap) {
    const std::string intervals = R"(, "XInterval": 500, "YInterval": 250)";
    // The expected origin puts the lower left corner of the map at 1000, 2000: 1000 - 500 = 500
    // and 2000 - 250 = 1750. An interval of 0.5 in Units 10 leads to the same origin, so it is
    // brought to the system's unit before it is subtracted.
    EXPECT_TRUE(Matches(InFrame("MeasuredGrid", intervals), R"({"Origin": {"X": 500, "Y": 1750}})"));
    EXPECT_TRUE(Matches(InFrame("MeasuredGrid", R"(, "Units": 10, "XInterval": 0.5, "YInterval": 0.25)"),
                        R"({"Origin": {"X": 500, "Y": 1750}})"));

    // A map in the grid's own system is not projected there and back.
    const std::string utm =
        System(32632) + R"(, "Extent": {"$class": "Envelope", "XMin": 691250, "YMin": 5626000,
        "XMax": 700000, "YMax": 5630000})";
    const auto origin =
        Query<ICIMMeasuredGrid>(InFrame("MeasuredGrid", intervals + System(32632), utm))->Origin();
    EXPECT_EQ(origin->X(), 690750);
    EXPECT_EQ(origin->Y(), 5625750);

    // The equator meets the middle of the zone at (500000, 0).
    EXPECT_TRUE(Matches(InFrame("MeasuredGrid", intervals + System(32630), System(4326) + R"(,
        "Extent": {"$class": "Envelope", "XMin": -3, "YMin": 0, "XMax": 0, "YMax": 1})"),
                        R"({"Origin": {"X": 499500, "Y": -250}})"));
}

}  // namespace

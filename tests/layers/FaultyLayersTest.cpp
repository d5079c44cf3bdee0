/*
 * Converts a map and a group whose layers fail in part or as a whole, and checks both outcomes:
 * which layers the result keeps, and which results were logged about which layer. NamedResults
 * reduces the results of a run to pairs of name and code, in the order they were logged.
 */
#include "layers/FaultyObjects.h"
#include "model/cim/layers.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/older/layers.h"
#include "platform/mapping/PrepareResults.h"
#include "support/Conversion.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::Pair;

// What each result is about, by the name of its layer.
std::vector<std::pair<std::string, ResultCode>> NamedResults(const Conversion& run) {
    std::vector<std::pair<std::string, ResultCode>> named;
    for (const auto& result : run.Results()) {
        const auto [layer, code] = ResultUtil::GetLayerAndCode(result);
        // A result without a layer gets an empty name, so it still shows up in the comparison.
        named.emplace_back(layer ? ToUtf8(layer->Name()) : "", code);
    }
    return named;
}

TEST(FaultyLayers, AMapKeepsWhatConvertsAndNamesWhatDoesNot) {
    using enum ResultCode;
    Conversion run;
    const auto map =
        run.Convert(R"({"$class": "Map", "Name": "Harbour", "Layers": [)" + faulty::kRoadsWithAnUnknownField +
                    ", " + faulty::kUnreadableSurface + ", " + faulty::kCurrentsWithABareClass + "]}");
    ASSERT_TRUE(map);
    std::vector<std::string> kept;
    // The map lists only URIs; the layers themselves are looked up among what the run stored.
    for (const String& uri : Query<ICIMMap>(map)->Layers()->Items())
        kept.push_back(ToUtf8(Query<ICIMDefinition>(run.Stored(uri))->Name()));
    EXPECT_THAT(kept, ElementsAre("Harbour roads", "Currents"));
    // Rainfall is gone from the map but still named here. Currents has two results, one for the
    // symbol and one for the classes.
    EXPECT_THAT(NamedResults(run),
                ElementsAre(Pair("Harbour roads", RendererFieldNotFound), Pair("Rainfall", LayerNotConverted),
                            Pair("Currents", SymbolNotSupported), Pair("Currents", ClassSymbolsNotConverted)));
}

TEST(FaultyLayers, AGroupKeepsTheMembersThatConvertAndNamesTheOthers) {
    using enum ResultCode;
    Conversion run;
    // The group is converted by itself, so the run needs a map set up first.
    run.InMap();
    const auto group = Query<ICIMGroupLayer>(run.Convert(faulty::kWeatherGroup));
    ASSERT_TRUE(group);
    // Stops here if the count is wrong, because the first item is read next.
    ASSERT_EQ(group->Layers()->Count(), 1);
    EXPECT_EQ(Query<ICIMDefinition>(run.Stored(group->Layers()->Item(0)))->Name(), u"Currents");
    EXPECT_THAT(NamedResults(run),
                ElementsAre(Pair("Rainfall", LayerNotConverted), Pair("Currents", SymbolNotSupported),
                            Pair("Currents", ClassSymbolsNotConverted)));
}

}  // namespace
}  // namespace test

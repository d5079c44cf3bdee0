/*
 * Converts layers that bring other layers with them and checks what is written beneath them. The
 * first test rebuilds the tree from the output: TreeAt reads one stored definition, asks
 * SubLayersOf for the addresses of its children and calls itself on each, so a single string
 * comparison covers names, order and nesting. The second converts an analysis layer alone with the
 * object command and looks into the folder written beside the output.
 */
#include <gmock/gmock.h>

#include "model/cim/layers.h"
#include "model/cim/maps.h"
#include "model/cim/topologies.h"
#include "model/core/basics.h"
#include "support/Test.h"

namespace {

// Null is returned for a definition of none of the four kinds, and TreeAt then writes the bare
// name. An empty list still gets its brackets, as in name().
Ref<IStringArray> SubLayersOf(IUnknown* definition) {
    if (const auto map = Query<ICIMMap>(definition)) return map->Layers();
    if (const auto group = Query<ICIMGroupLayer>(definition)) return group->Layers();
    if (const auto topology = Query<ICIMTopologyLayer>(definition)) return topology->Layers();
    const auto fabric = Query<ICIMParcelFabricLayer>(definition);
    if (!fabric) return nullptr;
    // A fabric gives one address rather than a list, so it is wrapped in a list of one that the
    // caller can walk like the others.
    const auto first = Create<CIMStringList>();
    first->Add(fabric->IndexedLayer0());
    return first;
}

// The names in the tree below a written definition, as in "map(group(a b) c)".
std::string TreeAt(const test::Folder& folder, TextView uri) {
    const auto definition = test::FromJson<ICIMDefinition>(test::ReadText(folder.Path(uri)));
    const auto uris = SubLayersOf(definition);
    std::string children;
    for (int32_t i = 0; uris && i < uris->Count(); ++i)
        children += (i ? " " : "") + TreeAt(folder, uris->Item(i));
    return ToUtf8(definition->Name()) + (uris ? "(" + children + ")" : "");
}

TEST(SpecialLayers, AreWrittenWithAllThatTheyList) {
    const test::Folder folder;
    const String input =
        folder.Write(u"all.pld", R"({"$class": "MapDocument", "PageLayout": {"$class": "PageLayout"},
        "Maps": [{"$class": "Map", "Name": "All", "Layers": [
        {"$class": "TiledWebLayer", "Name": "tiles"},
        {"$class": "WMSMapLayer", "Name": "wms"},
        {"$class": "DesktopMapServiceLayer", "Name": "dynamic"},
        {"$class": "GlobeServerGroupLayer", "Name": "globe", "Layers": [{"$class": "ServiceMemberLayer", "ServiceLayerName": "member"}]},
        {"$class": "NetworkLayer", "Name": "network"},
        {"$class": "TopologyLayer", "Name": "topology"},
        {"$class": "ParcelFabricLayer", "Name": "fabric", "IndexedLayers": [{"$class": "FeatureLayer", "Name": "parcels"}]},
        {"$class": "RWLayer", "Name": "route", "Context": {"$class": "RWSolveContext", "Solver": {"$class": "RouteSolver"},
            "NetworkDataset": {"$class": "NetworkDataset", "Name": "Streets"}}}]}]})");
    const auto result = test::RunProgram({u"convert", input, u"--out", folder.Path()});
    ASSERT_EQ(result.status, 0) << result.errors;
    // The four names under topology and the two under route are not in the input but come from the
    // conversion, and member is taken from ServiceLayerName.
    EXPECT_EQ(TreeAt(folder, u"All/All.json"),
              "All(tiles wms dynamic globe(member) network topology(Dirty Areas Point Errors Line Errors "
              "Polygon Errors) "
              "fabric(parcels) route(PolylineBarriers PolygonBarriers))");
}

TEST(SpecialLayers, AnAnalysisConvertedAloneIsCopiedBesideTheOutput) {
    const test::Folder folder;
    const String input = folder.Write(u"in.json", R"({"$class": "RWLayer", "Name": "route", "Context": {
        "$class": "RWSolveContext", "Solver": {"$class": "RouteSolver"},
        "NetworkDataset": {"$class": "NetworkDataset", "Name": "Streets"}}})");
    const auto result = test::RunProgram({u"object", input, u"--out", folder.Path(u"out.json")});
    ASSERT_EQ(result.status, 0) << result.errors;
    // The folder of parts is named after the output: out.json gives out.parts.
    EXPECT_THAT(test::ReadText(folder.Path(u"out.parts/workspace.json")),
                testing::HasSubstr("PolygonBarriers"));
}

}  // namespace

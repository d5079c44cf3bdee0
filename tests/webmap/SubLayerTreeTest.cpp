/*
 * Converts web map JSON whose services hold groups of sub-layers, then checks which sub-layers
 * come out, in what order, and whether they are shown or listed in the legend. Service
 * descriptions are built as JSON and wrapped in a host::ServiceCatalogue, which is not handed to
 * the converter but kept alive, as a local or a fixture member, while the conversion runs. Inputs
 * range from small trees to chains 100,000 deep and entries that hold themselves. In the results,
 * a map's layers and the sub-layers directly in a WMS layer come in the reverse of their JSON
 * order, while a map service's sub-layers keep theirs.
 */
#include <algorithm>
#include <functional>

#include "host/services/Catalogue.h"
#include "model/older/services.h"
#include "model/older/services.h"
#include "webmap/WebMapTest.h"

namespace {

const std::string kWms = "https://maps.example/nested/wms";
const std::string kTown = "https://maps.example/rest/services/Nested/MapServer";
const std::string kBoats = "https://maps.example/rest/services/Boats/FeatureServer";
const std::string kPoints = R"("geometryType": "point", "fields": [{"name": "KIND", "type": "text"}])";

// Entries of a catalogue's "layers", each holding the next, `depth` of them, built as a host may build them:
// a file cannot nest them deeper than JSON goes.
Ref<IJSONObject> EntryChain(int depth, const std::function<void(IJSONObject&, int level)>& describe) {
    Ref<IJSONObject> inner;
    // Works from the innermost entry outwards, each pass wrapping what the last one made. With a
    // depth of 3 the levels run 3, 2, 1, and the entry returned is level 1, which holds 2, which
    // holds 3. A depth of 0 gives a null reference.
    for (int level = depth; level > 0; --level) {
        const auto entry = Create<JSONObject, IJSONObject>();
        describe(*entry, level);
        if (inner) {
            const auto layers = Create<JSONArray, IJSONArray>();
            layers->AddJSONObject(inner);
            entry->AddJSONArray(u"layers", layers);
        }
        inner = entry;
    }
    return inner;
}

// An entry of a catalogue's "layers" that holds itself among its own, as only a host can build it; it lets go
// of itself as it goes.
class EntryInsideItself {
public:
    explicit EntryInsideItself(const std::string& members) : entry(Json(members)) {
        const auto layers = Create<JSONArray, IJSONArray>();
        layers->AddJSONObject(entry);
        entry->AddJSONArray(u"layers", layers);
    }
    // A copy would share the same entry, and whichever of the two went first would take "layers"
    // away from it for both.
    EntryInsideItself(const EntryInsideItself&) = delete;
    // Through the array the entry holds a reference to itself, so its count could not reach zero
    // while the member is there.
    ~EntryInsideItself() { entry->RemoveMember(u"layers"); }

    const Ref<IJSONObject> entry;
};

// The layers below it, going down through the first group of each level that holds any.
std::vector<Ref<ILayer>> DownThroughGroups(ILayer* layer) {
    std::vector<Ref<ILayer>> below;
    // A loop rather than recursion, since the chains walked here are 100,000 groups deep. The
    // layer passed in is not in the result, and a null layer, or one that holds nothing, gives an
    // empty list.
    for (Ref<ILayer> inner(layer); inner;) {
        const auto composite = Query<ICompositeLayer>(inner);
        const auto held = composite ? composite->Layers() : std::vector<Ref<ILayer>>();
        if (held.empty()) break;
        // The first layer held may be a plain one beside the group, as "t" is before "g" in a WMS
        // layer, so a group with something in it is looked for first. Where there is none, the
        // first layer is added as the last step and the walk ends.
        const auto group = std::ranges::find_if(held, [](const auto& each) {
            const auto composite = Query<ICompositeLayer>(each);
            return composite && composite->LayerCount() > 0;
        });
        below.push_back(group == held.end() ? held.front() : *group);
        inner = group == held.end() ? nullptr : *group;
    }
    return below;
}

// Sub-layers in groups inside groups, of which a web map shows some, naming a few more than once.
class SubLayerTrees : public WebMapTest {
protected:
    // Both services have the same shape, one by name and one by id: g holds h (x, y) and z, with t
    // beside it; 1 holds 2 (3, 4) and 5, with 6 beside it.
    const host::ServiceCatalogue catalogue{Json(R"({"services": [
        {"url": ")" + kWms + R"(", "layers": [{"name": "g", "layers": [
            {"name": "h", "layers": [{"name": "x"}, {"name": "y"}]}, {"name": "z"}]}, {"name": "t"}]},
        {"url": ")" + kTown + R"(", "layers": [{"id": 1, "layers": [
            {"id": 2, "layers": [{"id": 3}, {"id": 4}]}, {"id": 5}]}, {"id": 6}]}]})")};
};

TEST_F(SubLayerTrees, AShownSubLayerShowsTheGroupsAboveItAndNoOthers) {
    // Showing "x" turns on "h" and "g" above it, but not its neighbours "y" and "z". The repeated
    // "x" and the "X" change nothing in the result.
    EXPECT_TRUE(
        Matches(Layer(R"({"type": "WMS", "url": ")" + kWms + R"(", "layers": ["g", "t"],
                                  "visibleLayers": ["x", "X", "t", "x"]})"),
                R"({"Layers": [{"Name": "t", "Visible": true}, {"Name": "g", "Visible": true, "Layers": [
                            {"Name": "h", "Visible": true, "Layers": [{"Name": "x", "Visible": true},
                                                                      {"Name": "y", "Visible": false}]},
                            {"Name": "z", "Visible": false}]}]})"));
    AsDesktop();
    // Id 3 brings in groups 2 and 1, while 4 and 5 stay hidden. No entry has the id 77, and it is
    // passed over without spoiling the rest.
    EXPECT_TRUE(Matches(Layer(R"({"url": ")" + kTown + R"(", "visibleLayers": [3, 6, 3, 77]})"),
                        R"({"Layers": [{"Visible": true, "Layers": [
                            {"Visible": true, "Layers": [{"Visible": true}, {"Visible": false}]},
                            {"Visible": false}]}, {"Visible": true}]})"));
}

TEST_F(SubLayerTrees, ALegendShowsTheFirstSubLayerOfEachGroupThatItNames) {
    // Each list ends with an identifier of the other service's kind, the number 2 for the WMS
    // layer and "t" for the map service, and neither matches anything there.
    const auto map = MapOf(R"({"operationalLayers": [{"id": "w", "type": "WMS", "url": ")" + kWms +
                           R"(", "layers": ["g", "t"]}, {"id": "m", "url": ")" + kTown + R"("}],
        "layoutOptions": {"legendOptions": {"operationalLayers": [
            {"id": "w", "subLayerIds": ["h", "t", "x", "h", 2]}, {"id": "m", "subLayerIds": [2, 6, 2, 77, "t"]}]}}})");
    // Layer 0 is "m", the later of the two in the JSON. Naming group 2 flags it together with 3
    // and 4 inside it, but not group 1 around it.
    EXPECT_TRUE(Matches(map->Layer(0), R"({"Layers": [{"LegendFlag": false, "Layers": [
        {"LegendFlag": true, "Layers": [{"LegendFlag": true}, {"LegendFlag": true}]}, {"LegendFlag": false}]},
        {"LegendFlag": true}]})"));
    // Here the named group "h" stays unflagged itself, and of its two sub-layers only "x" is
    // flagged.
    EXPECT_TRUE(Matches(map->Layer(1), R"({"Layers": [{"Name": "t", "LegendFlag": true},
        {"Name": "g", "LegendFlag": false, "Layers": [{"Name": "h", "LegendFlag": false, "Layers": [
            {"Name": "x", "LegendFlag": true}, {"Name": "y", "LegendFlag": false}]}, {"Name": "z", "LegendFlag": false}]}]})"));
}

TEST_F(SubLayerTrees, AGroupNamedAgainAndAgainIsMadeAgainOnlyUpToALimit) {
    std::string group = R"({"name": "big", "layers": [)";
    for (int i = 0; i < 1000; ++i) group += std::string(i ? ", " : "") + R"({"name": "s)" + std::to_string(i) + "\"}";
    const host::ServiceCatalogue big(Json(R"({"services": [{"url": ")" + kWms + R"(", "layers": [)" + group +
                                          R"(]}, {"name": "t", "styles": ["dark", "light"]}]}]})"));
    std::string names;
    // 150 namings, each ending in a comma so that the two "t" can follow. Styles pair with names
    // by position, so the styles list needs as many entries ahead of "dark" and "light".
    for (int i = 0; i < 150; ++i) names += R"("big", )";
    std::string styles;
    for (int i = 0; i < 150; ++i) styles += R"("", )";

    const auto layer = Query<ICompositeLayer>(Layer(R"({"type": "WMS", "id": "w", "url": ")" + kWms +
                                                    R"(", "layers": [)" + names + R"("t", "t"], "styles": [)" +
                                                    styles + R"("dark", "light"]})"));
    ASSERT_TRUE(layer);
    // Both namings of "t", each in its style, and of the group the first and then as many as make 100,000
    // sub-layers again: 100 of 1,001.
    EXPECT_EQ(layer->LayerCount(), 2 + 1 + 100);
    const auto styleOf = [&](int32_t i) {
        return ToUtf8(Query<IWMSSublayerStyle>(layer->Layer(i))->SelectedStyle()->Name());
    };
    // "light" belongs to the second "t", which comes first because the order is reversed.
    EXPECT_EQ(styleOf(0), "light");
    EXPECT_EQ(styleOf(1), "dark");
    // One message stands for all the namings left out, not one for each.
    EXPECT_THAT(Messages(), ElementsAre("Some sub-layers of the service at " + kWms +
                                        " that the layer names more than once were left out: they pass what a web"
                                        " map may bring in."));
}

TEST(SubLayerTreesOfAnyDepth, AreMadeShownAndListedInTheLegend) {
    constexpr size_t kDepth = 100'000;
    const auto catalogue = Json(R"({"services": [{"url": ")" + kWms + R"(", "layers": []},
                                                 {"url": ")" +
                                kTown + R"(", "layers": []}]})");
    const auto wms = catalogue->GetArray(u"services")->GetObject(0)->GetArray(u"layers");
    // The outermost entry is "n1", the name the web map asks for below, and the innermost is
    // "n100000".
    wms->AddJSONObject(EntryChain(kDepth, [](IJSONObject& entry, int level) {
        entry.AddString(u"name", u"n" + FromUtf8(std::to_string(level)));
    }));
    wms->AddJSONObject(Json(R"({"name": "t"})"));
    const auto town = catalogue->GetArray(u"services")->GetObject(1)->GetArray(u"layers");
    // Ids run from 101 for the outermost entry to 100,100 for the innermost, clear of the 7 added
    // beside the chain.
    town->AddJSONObject(
        EntryChain(kDepth, [](IJSONObject& entry, int level) { entry.AddLong(u"id", 100 + level); }));
    town->AddJSONObject(Json(R"({"id": 7})"));
    const host::ServiceCatalogue services(catalogue);
    const Ref<IJSONConverterCarto> converter = Create<IJSONConverterCarto>(CLSID_JSONConverterCarto);

    const auto map = Create<Map>();
    ASSERT_EQ(converter->WebMapToMap(Json(R"({"operationalLayers": [
        {"id": "w", "type": "WMS", "url": ")" +
                                          kWms + R"(", "layers": ["n1", "t"], "visibleLayers": ["t"]},
        {"id": "m", "url": ")" + kTown + R"(", "visibleLayers": [7]}],
        "layoutOptions": {"legendOptions": {"operationalLayers": [{"id": "w", "subLayerIds": ["t"]},
                                                                  {"id": "m", "subLayerIds": [7]}]}}})"),
                                     nullptr, map),
              S_OK);
    ASSERT_EQ(map->LayerCount(), 2);
    // Layer 1 is the WMS layer "w". The count equals the depth only if every level was made, as
    // the walk adds one layer for each.
    EXPECT_EQ(DownThroughGroups(map->Layer(1)).size(), kDepth);
    const auto listed = DownThroughGroups(map->Layer(0));
    // This has to stop the test on a mismatch, because back() on an empty list is undefined.
    ASSERT_EQ(listed.size(), kDepth);
    EXPECT_FALSE(Query<ILegendVisibility>(listed.back())->LegendFlag());
    EXPECT_TRUE(Query<ILegendVisibility>(Query<ICompositeLayer>(map->Layer(0))->Layer(1))->LegendFlag());

    const auto options = Create<PropertySet>();
    options->SetProperty(u"WebMapType", Variant(u"DESKTOP"));
    Ref<ILayer> desktop;
    // Id 101 is the outermost group of the chain. Naming a group shows that group but not what it
    // holds, so 102 just below it is expected to stay hidden.
    ASSERT_EQ(converter->JSONToLayer(Json(R"({"url": ")" + kTown + R"(", "visibleLayers": [7, 101]})"),
                                     options, desktop.Put()),
              S_OK);
    EXPECT_EQ(DownThroughGroups(desktop).size(), kDepth);
    const auto shown = Query<ICompositeLayer>(desktop);
    EXPECT_TRUE(shown->Layer(0)->Visible());
    EXPECT_FALSE(Query<ICompositeLayer>(shown->Layer(0))->Layer(0)->Visible());
    EXPECT_TRUE(shown->Layer(1)->Visible());
}

// A catalogue whose services each hold a layer entry inside itself, after one that a web map may ask for.
class EntriesInsideThemselves : public WebMapTest {
protected:
    EntriesInsideThemselves() {
        const auto services = catalogue->GetArray(u"services");
        // Entries and services are matched by position: "Loop" goes to the boats, 5 to the town
        // and "n" to the WMS service. A fourth service would need a fourth element in loops, or
        // the index would run past its end.
        for (int32_t i = 0; i < services->GetCount(); ++i)
            services->GetObject(i)->GetArray(u"layers")->AddJSONObject(loops[i].entry);
    }

    // Declared before the catalogue, so destroyed after it; each ring is then broken once the
    // catalogue has let go of the entry. The elements cannot be copied, so they are constructed in
    // place from the temporaries.
    const EntryInsideItself loops[3] = {EntryInsideItself(R"({"id": 1, "name": "Loop", )" + kPoints + "}"),
                                        EntryInsideItself(R"({"id": 5})"), EntryInsideItself(R"({"name": "n"})")};
    const Ref<IJSONObject> catalogue = Json(R"({"services": [
        {"url": ")" + kBoats + R"(", "layers": [{"id": 0, "name": "Ships", )" + kPoints + R"(}]},
        {"url": ")" + kTown + R"(", "layers": [{"id": 7, "layers": []}, {"id": 6, "layers": []}]},
        {"url": ")" + kWms + R"(", "layers": [{"name": "t"}]}]})");
};

TEST_F(EntriesInsideThemselves, LeaveTheCatalogueReadable) {
    const host::ServiceCatalogue services(catalogue);
    EXPECT_TRUE(Matches(Layer(R"({"url": ")" + kBoats + R"(/0"})"), R"({"Name": "Ships"})"));
    EXPECT_TRUE(Matches(Layer(R"({"url": ")" + kBoats + R"(/1"})"), R"({"Name": "Loop"})"));
    // No entry has the id 2, so the search has to come to an end even though entry 1 leads back to
    // itself, and the result is a null layer.
    EXPECT_FALSE(Layer(R"({"url": ")" + kBoats + R"(/2"})"));
}

TEST_F(EntriesInsideThemselves, AreMadeOnceAsSubLayersAndOnceForEachEntryThatHoldsThem) {
    // One entry held by two, which each make their own sub-layer of it.
    const auto shared = Json(R"({"id": 8})");
    const auto town = catalogue->GetArray(u"services")->GetObject(1)->GetArray(u"layers");
    // Only entries 7 and 6 take the shared one; the third in the array is entry 5, which holds
    // itself.
    for (int32_t i = 0; i < 2; ++i) town->GetObject(i)->GetArray(u"layers")->AddJSONObject(shared);
    const host::ServiceCatalogue services(catalogue);
    const auto drawn = Layer(R"({"url": ")" + kTown + R"(", "visibleLayers": [5, 8]})");
    EXPECT_TRUE(Matches(drawn, R"({"Layers": [{"Visible": true, "Layers": [{"Visible": true}]},
                                              {"Visible": true, "Layers": [{"Visible": true}]}, {"Visible": true}]})"));
    // Entry 5 is made once, and as its only inner entry is itself, nothing is made below it.
    EXPECT_EQ(Query<ICompositeLayer>(Query<ICompositeLayer>(drawn)->Layer(2))->LayerCount(), 0);
    const auto wms = Layer(R"({"type": "WMS", "url": ")" + kWms + R"("})");
    EXPECT_TRUE(Matches(wms, R"({"Layers": [{"Name": "n"}, {"Name": "t"}]})"));
    // The walk finds no group with anything in it, so it stops after adding "n".
    EXPECT_EQ(DownThroughGroups(wms).size(), 1);

    // A description that a host put inside itself, and hands to the WMS layer for a group.
    const auto description = Create<WMSLayerDescription, IWMSLayerDescription>();
    description->AddChild(description);
    Ref<ILayer> group;
    const HRESULT made = Query<IWMSMapLayer>(wms)->CreateGroupSublayer(description, group.Put());
    // The ring is undone before the result is checked, since a failing ASSERT_EQ returns at once
    // and would leave the description holding itself.
    description->RemoveAllChildren();
    ASSERT_EQ(made, S_OK);
    EXPECT_EQ(Query<ICompositeLayer>(group)->LayerCount(), 0);
}

}  // namespace

/*
 * Builds the text of a map document from small JSON pieces, converts it and compares the stored
 * definitions and the log with what should survive. Foreign, Mask and RefTo give the pieces for
 * the map constants, and Convert wraps one or more of these maps in a document with a page layout.
 * Objects are linked by "$id" and "$ref" within that single text, so each map uses ids of its own.
 * The conversion reports success although objects are dropped, which makes the log the place to
 * learn of it.
 */
#include <filesystem>

#include "document/Fixtures.h"
#include "layers/FaultyObjects.h"
#include "layout/LayoutFixtures.h"
#include "model/cim/layers.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/library/classes.h"
#include "platform/runtime/Files.h"

// A document of several maps in which one object of each kind cannot be converted: everything else comes
// out, and each object that does not is named in the import log.
namespace test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Pair;

// Gives a layer of a class that the conversion does not accept. It can stand wherever a layer is
// expected, be it in a list of layers, in a mask or among the clip-exempt layers. Without an id
// the "$id" member is left out.
std::string Foreign(const std::string& name, const std::string& id = "") {
    return R"({"$class": "ForeignLayer", "Name": ")" + name + '"' +
           (id.empty() ? "" : R"(, "$id": ")" + id + '"') + "}";
}

// Both arguments are JSON and not names: either a reference from RefTo or a whole object written
// in place, as Foreign("Ghost") is.
std::string Mask(const std::string& masked, const std::string& masking) {
    return R"({"$class": "LayerMask", "MaskedLayer": )" + masked + R"(, "MaskingLayer": )" + masking + "}";
}

// Points at the object that carries the same "$id" elsewhere in the document, so that a mask means
// the very layer of the map and not a copy of it.
std::string RefTo(const std::string& id) {
    return R"({"$ref": ")" + id + R"("})";
}

// The first masked layer names an unconvertible masking layer before a good one.
const std::string kMaskedMap =
    R"({"$class": "Map", "Name": "Harbour", "Layers": [)" + DataLayer("Roads", R"(, "$id": "roads")") + "," +
    DataLayer("Text", R"(, "$id": "text")") + "," + DataLayer("Lights", R"(, "$id": "lights")") +
    R"(], "UseMasking": true, "Masks": [)" + Mask(RefTo("roads"), Foreign("Ghost")) + "," +
    Mask(RefTo("roads"), RefTo("text")) + "," + Mask(RefTo("lights"), RefTo("text")) + "]}";

// Its first clip-exempt layer cannot be converted.
const std::string kClippedMap =
    R"({"$class": "Map", "Name": "Estuary", "Layers": [)" + DataLayer("Coast", R"(, "$id": "coast")") +
    R"(], "ClipType": 1, "ClipExemptLayers": [)" + Foreign("Phantom") + "," + RefTo("coast") + "]}";

// A route that looks for its network in the map's routing service, which there is none of.
const std::string kUnboundRoute = R"({"$class": "RWLayer", "Name": "Ferry route", "Items": [],
    "Context": {"$class": "RWSolveContext", "Classes": [], "Solver": {"$class": "RouteSolver"}}})";

// A layer and a table that nothing converts, and the layers of each kind that convert only in part or not at
// all; the 3D marker of "Buoys" loses its model when models cannot be written.
const std::string kInlandMap = R"({"$class": "Map", "Name": "Inland", "Layers": [)" + Foreign("Drifter") +
                               "," + faulty::kRoadsWithAnUnknownField + "," + faulty::kUnreadableSurface +
                               "," + faulty::kCurrentsWithABareClass + "," +
                               faulty::kSoundingsWithATerrainRenderer + "," + DataLayer("Canal") + "," +
                               kUnboundRoute + "," +
                               DataLayer("Buoys", R"(, "Renderer": {"$class": "SimpleRenderer", "Symbol": {
                                   "$class": "SimpleMarker3DSymbol", "Anchor": [0.5, 0.5, 0.5], "Style": 1,
                                   "Size": 3}})") +
                               R"(], "Tables": [{"$class": "StandaloneTable", "Name": "Ledger"}]})";

class SeveralMaps : public testing::Test {
protected:
    // Takes the maps as JSON objects separated by commas, without brackets. The page layout is
    // added to each document and has no name in the JSON; "several" in the expected results can
    // come only from the file name.
    HRESULT Convert(const std::string& maps) {
        const String path = folder.Write(
            u"several.pld", R"({"$class": "MapDocument", "Maps": [)" + maps +
                                R"(], "PageLayout": {"$class": "PageLayout", "Elements": [)" +
                                Object("OleFrame", kBox) + "," + SurroundFrame(Object("ScaleText")) + "]}}");
        return run.converter->ConvertDocument(path, run.repository, u"Test", run.code, log.Put(),
                                              definitions.Put(), extra.Put());
    }

    // Layers are stored under the name of their map and their own, as in Harbour/Roads.json.
    Ref<ICIMLayerDefinition> StoredLayer(TextView uri) const {
        return Query<ICIMLayerDefinition>(run.repository->GetDefinition(uri));
    }

    const Folder folder;
    Conversion run;
    BString log;
    Ref<IUnknown> definitions;
    Ref<IUnknown> extra;

    // The import log is written below this folder, so it has to be set before the first
    // conversion. A test may set it again.
    void SetUp() override { run.repository->Location()->SetHomeFolder(folder.Path() + u"/"); }
};

TEST_F(SeveralMaps, EachFailureSkipsOnlyItsObjectAndIsNamedInTheLog) {
    // Both this and the setting below last until the end of the test. The first keeps the 3D
    // marker's model from being written, the second sends the route layer looking for its network.
    const ClassOverride noModels(CLSID_ConvertMultiPatch);
    const Setting lookUp(u"Software\\OLVAN\\Routewise", u"UseNetworkDataSourceForZntImport", Variant(1));
    ASSERT_EQ(Convert(kMaskedMap + "," + kClippedMap + "," + kInlandMap), S_OK);
    // The first map stands ahead of its layers, the later ones follow theirs. Ghost, Phantom,
    // Drifter and Ferry route are left out entirely, while Harbour roads, Currents, Soundings and
    // Buoys are kept although the log names them too: they were converted in part.
    EXPECT_THAT(NamesOf(definitions),
                ElementsAre("Harbour", "Roads", "Text", "Lights", "Coast", "Estuary", "Harbour roads",
                            "Currents", "Soundings", "Canal", "Buoys", "Ledger", "Inland", "several"));

    // Roads is masked by Ghost and by Text. Only the mask that cannot be converted is dropped; the
    // next one for the same layer, and the one for Lights after it, must still be applied.
    EXPECT_THAT(StoredLayer(u"Harbour/Roads.json")->MaskingLayers()->Items(),
                ElementsAre(u"Harbour/Text.json"));
    EXPECT_THAT(StoredLayer(u"Harbour/Lights.json")->MaskingLayers()->Items(),
                ElementsAre(u"Harbour/Text.json"));
    // The exempt list works the same way: Phantom comes first and is dropped, and Coast behind it
    // is kept.
    const auto estuary = Query<ICIMMapDefinition>(run.repository->GetDefinition(u"Estuary/Estuary.json"));
    EXPECT_THAT(estuary->ClipExemptLayers()->Items(), ElementsAre(u"Estuary/Coast.json"));

    // Only the first entry spells out its type, from which the type of the whole list is deduced.
    // "several" appears twice because two different messages are logged under that name.
    for (const auto& [name, code] : {std::pair("Ghost", "20058"),
                                     {"Phantom", "20059"},
                                     {"Drifter", "00005"},
                                     {"Harbour roads", "20060"},
                                     {"Rainfall", "00055"},
                                     {"Currents", "20061"},
                                     {"Ferry route", "00003"},
                                     {"Soundings", "00006"},
                                     {"Buoys", "20062"},
                                     {"several", "20039"},
                                     {"several", "20063"}}) {
        // Checks that each message is present, not that the log holds no others, so further
        // messages do not break the test.
        EXPECT_THAT(LoggedMessages(log), Contains(Pair(name, code)));
    }
    // A message without a name would not tell the user which object it is about. The code is
    // printed so that a failure can be traced.
    for (const auto& [name, code] : LoggedMessages(log)) EXPECT_NE(name, "") << code;
}

TEST_F(SeveralMaps, TheLogPathOpensWithTheSystemsCalls) {
    // Replaces the folder from SetUp with one that ends in a backslash. The path handed out must
    // nevertheless use a forward slash at that place.
    run.repository->Location()->SetHomeFolder(folder.Path() + u"\\");
    ASSERT_EQ(Convert(kClippedMap), S_OK);
    EXPECT_EQ(log.View(), folder.Path() + u"/ImportLog/several_Import.xml");
    // Asks the standard library and not the platform layer's own file functions, which might
    // accept a spelling that the system does not.
    EXPECT_TRUE(std::filesystem::is_regular_file(ToUtf8(log)));
}

}  // namespace
}  // namespace test

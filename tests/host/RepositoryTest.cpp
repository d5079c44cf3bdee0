/*
 * Drives one repository of CIM definitions through its interfaces: the URIs and files it gives
 * them, reading from a position on, the live walk of a map's layers and the storing of metadata.
 * The fixture makes a new repository for each test, and Store parses JSON, stores the object at a
 * URI and hands it back, so that a test can store it again or query it. The order of storing
 * matters, because exported files, positions and lists of URIs are all compared with it.
 */
#include <set>

#include "host/repository/Export.h"
#include "model/cim/live.h"
#include "model/core/basics.h"
#include "platform/runtime/Paths.h"
#include "support/Conversion.h"

namespace test {
namespace {

using testing::ElementsAre;

class Repository : public testing::Test {
protected:
    // A store that fails is recorded without ending the test, and the definition is returned all
    // the same.
    Ref<ICIMDefinition> Store(std::string_view json, TextView uri) {
        const auto definition = FromJson<ICIMDefinition>(json);
        EXPECT_EQ(repository->StoreDefinition(definition, uri, nullptr), S_OK);
        return definition;
    }

    const Ref<ICIMRepository> repository = Create<CIMRepository>();
};

// The names try what could make two files collide or leave the folder: names equal but for case,
// one that already looks numbered, a climbing path, a drive path, an empty name, and 999
// characters that take 2997 bytes in UTF-8.
TEST_F(Repository, GivesEveryDefinitionItsOwnFileInsideTheFolder) {
    // A new object per call: one object stored seven times would move from URI to URI and leave a
    // single file.
    const auto layer = [] { return FromJson<ICIMDefinition>(R"({"$class": "CIMFeatureLayer"})"); };
    const String names[] = {
        u"Roads", u"ROADS", u"Roads_2", u"../../x", u"C:\\y", u"", String(999, u'\u4E2D')};
    for (const String& name : names) {
        const auto definition = layer();
        definition->SetName(name);
        repository->StoreDefinition(definition, repository->MakeURI(definition, name), nullptr);
        // Once stored, a definition keeps its URI, so MakeURI ignores the other name.
        EXPECT_EQ(repository->MakeURI(definition, u"Other"), definition->URI());
    }
    // These URIs come from outside and bypass MakeURI, so the export itself has to keep their
    // files inside the folder.
    for (const TextView imported : {u"../evil.json", u"/etc/evil", u"roads/roads.JSON"}) {
        repository->StoreDefinition(layer(), imported, nullptr);
    }

    const Folder folder;
    std::set<String> paths;
    const auto files = host::ExportRepository(repository);
    for (const auto& file : files) {
        const String path = folder.Path(file.path);
        // The order of the operands matters: no folder is created for a path that lies outside.
        EXPECT_TRUE(IsInsideFolder(path, folder.Path()) && CreateFolder(FolderOf(path))) << ToUtf8(path);
        EXPECT_EQ(ReplaceFile(path, file.content), S_OK);
        // Lower case makes two paths that differ only in case count as one, as they would on a
        // file system that ignores case.
        paths.insert(ToLower(path));
    }
    // Seven names and three imported URIs must give ten different paths.
    EXPECT_EQ(paths.size(), std::size(names) + 3);
    for (size_t i = 0; i < std::size(names); ++i) {
        // The export follows the order of storing, and for URIs from MakeURI the path is the URI
        // itself.
        EXPECT_EQ(files[i].path, repository->GetDefinitions()->Item(i)->URI());
    }
}

// What a host that follows a conversion reads at each step: only what came since the last.
TEST_F(Repository, HandsOutWhatWasStoredFromAPositionOn) {
    const auto stored = Query<IStoredDefinitions>(repository);
    ASSERT_TRUE(stored);
    const auto uris = [&](int32_t position) {
        std::vector<String> found;
        for (const auto& definition : stored->GetDefinitionsFrom(position)->Items())
            found.push_back(definition->URI());
        return found;
    };
    EXPECT_EQ(stored->StoredCount(), 0);
    Store(R"({"$class": "CIMMap"})", u"map");
    Store(R"({"$class": "CIMFeatureLayer"})", u"a");
    // The count serves as the position to read from next: whatever is stored later lies at 2 or
    // after.
    const int32_t seen = stored->StoredCount();
    EXPECT_EQ(seen, 2);
    // Stored again at its URI, it keeps its place.
    Store(R"({"$class": "CIMFeatureLayer", "Name": "again"})", u"a");
    // The same object is stored twice, at b in place 2 and then at c in place 3. Its first place
    // stays empty, so the count is 4 while only three definitions can be read, and b is not handed
    // out.
    const auto moved = Store(R"({"$class": "CIMFeatureLayer"})", u"b");
    repository->StoreDefinition(moved, u"c", nullptr);
    EXPECT_EQ(stored->StoredCount(), 4);
    EXPECT_THAT(uris(seen), ElementsAre(u"c"));
    EXPECT_THAT(uris(0), ElementsAre(u"map", u"a", u"c"));
    // A position equal to the count is valid and gives an empty list. A negative one gives null,
    // which is why the next line doesn't go through the helper.
    EXPECT_THAT(uris(4), ElementsAre());
    EXPECT_EQ(stored->GetDefinitionsFrom(-1).Get(), nullptr);
}

// The map names a layer that was never stored, and the group names itself. The walk has to skip
// the first and must not enter the group again.
TEST_F(Repository, WalksLiveLayersOnceEach) {
    const auto map = Store(R"({"$class": "CIMMap", "Layers": ["group", "missing", "b"]})", u"map");
    Store(R"({"$class": "CIMGroupLayer", "Layers": ["a", "group"]})", u"group");
    for (const TextView uri : {u"a", u"b"}) Store(R"({"$class": "CIMFeatureLayer"})", uri);
    const auto container = Query<IMELayerContainer>(repository->GetObjectByURI(u"map"));
    // The layer is inserted through the live object, and the walk below sees it in front.
    container->InsertLayer(0, Query<IMELayer>(Store(R"({"$class": "CIMFeatureLayer"})", u"top")));

    std::vector<String> uris;
    for (const auto& layer : container->GetLayers(true)->Items()) uris.push_back(layer->URI());
    EXPECT_THAT(uris, ElementsAre(u"top", u"group", u"a", u"b"));
    // Without the members of groups, top, group and b remain.
    EXPECT_EQ(container->GetLayers(false)->Count(), 3);
}

TEST_F(Repository, KeepsItsOwnCopyOfMetadata) {
    Store(R"({"$class": "CIMMap"})", u"map");
    const auto metadata =
        FromJson<IPropertySet>(R"({"$class": "PropertySet", "Properties": {"title": "First"}})");
    const auto store = Query<ICIMRepositoryMetadata>(repository);
    EXPECT_EQ(store->SetMetadata(u"map", metadata), S_OK);
    // The caller's object changes after it was handed over. Were it shared, the title read back
    // would be Second.
    metadata->SetProperty(u"title", Variant(u"Second"));
    EXPECT_EQ(store->GetMetadata(u"map")->GetProperty(u"title").AsText(), u"First");
}

}  // namespace
}  // namespace test

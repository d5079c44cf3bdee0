/*
 * Converts one sample document, either by running the program or through its converter interface,
 * and checks the whole set of files that comes out. Both ways reduce a conversion to a map from
 * relative path to contents, with random GUIDs blanked, so that results compare file by file and a
 * URI can be looked up as a key. The tests check that the files name each other completely, that a
 * repeated conversion gives the same, and that the library can be unloaded once the converter is
 * gone.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <map>

#include "com/Stream.h"
#include "host/repository/Export.h"
#include "model/cim/definitions.h"
#include "model/library/converters.h"
#include "support/Test.h"

// What holds for the example's output as a whole.
namespace {

using Files = std::map<std::string, std::string>;  // contents by relative path

const String kExample = test::SourcePath(u"examples/harbour.pld");

// Each elevation surface gets a new GUID.
std::string WithoutRandomValues(std::string text) {
    // The key ends with the opening quote of the value, so the erase stops at the closing one:
    // "SurfaceID": "{12}" becomes "SurfaceID": "". The next search starts at that closing quote,
    // past the key just handled.
    constexpr std::string_view kKey = R"("SurfaceID": ")";
    for (size_t at = text.find(kKey); at != text.npos; at = text.find(kKey, at)) {
        at += kKey.size();
        text.erase(at, text.find('"', at) - at);
    }
    return text;
}

Files OutputOfProgram() {
    const test::Folder folder;
    EXPECT_EQ(test::RunProgram({u"convert", kExample, u"--out", folder.Path()}).status, 0);
    const std::filesystem::path root = ToUtf8(folder.Path());
    Files files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        // The key is relative to the output folder, the form in which the files name each other.
        files[entry.path().lexically_relative(root)] =
            WithoutRandomValues(test::ReadText(entry.path().u16string()));
    }
    return files;
}

Files OutputOf(IDocumentConverter* converter) {
    const test::Folder folder;
    const auto repository = Create<CIMRepository>();
    repository->Location()->SetHomeFolder(folder.Path() + u'/');
    BString log;
    Ref<IUnknown> definitions;
    EXPECT_EQ(converter->ConvertDocumentSimple(kExample, repository, u"harbour", kCurrentDocumentVersion,
                                               log.Put(), definitions.Put()),
              S_OK);
    // The log is not among the exported files, so it is read from the path that the converter
    // returns.
    Files files = {{"log", test::ReadText(log)}};
    for (const auto& [path, content] : host::ExportRepository(repository)) {
        files[ToUtf8(path)] = WithoutRandomValues({content.begin(), content.end()});
    }
    return files;
}

// The texts that end like a URI, whatever their property is called.
std::vector<std::string> UrisIn(const std::string& text) {
    constexpr std::string_view kEnd = R"(.json")";
    std::vector<std::string> uris;
    for (size_t at = text.find(kEnd); at != text.npos; at = text.find(kEnd, at + 1)) {
        // For "URI": "Map/a.json" the last quote before the match opens the value, which gives
        // Map/a, and the ending is put back without its quote.
        const size_t start = text.rfind('"', at) + 1;
        uris.push_back(text.substr(start, at - start) + ".json");
    }
    return uris;
}

void ExpectSameFiles(const Files& first, const Files& second) {
    EXPECT_EQ(first.size(), second.size());
    // With equal sizes, finding each path of the first in the second proves the same set of paths;
    // at() throws for one that is absent.
    for (const auto& [path, content] : first) EXPECT_EQ(content, second.at(path)) << path;
}

TEST(Example, EveryUriNamesAFileAndEveryFileIsNamed) {
    const Files files = OutputOfProgram();
    Files unnamed = files;
    for (const auto& [path, content] : files) {
        for (const std::string& uri : UrisIn(content)) {
            EXPECT_TRUE(files.contains(uri)) << path << " names " << uri;
            // A file that names itself does not count as named.
            if (uri != path) unnamed.erase(uri);
        }
        // An empty link does not end in .json, so UrisIn passes over it and it needs a search of
        // its own.
        for (const char* link : {"URI", "MapURI", "LayerURI", "MetadataURI", "MainDefinitionURI"}) {
            EXPECT_EQ(content.find('"' + std::string(link) + R"(": "")"), content.npos)
                << path << ": " << link;
        }
    }
    using testing::Key;
    EXPECT_THAT(unnamed, testing::ElementsAre(Key("DocumentInfo.json"), Key("ImportLog/harbour_Import.xml"),
                                              Key("Layout/harbour.json")));
}

TEST(Example, TwoRunsOfTheProgramWriteTheSame) {
    ExpectSameFiles(OutputOfProgram(), OutputOfProgram());
}

TEST(Example, OneConverterConvertsItTwiceAndLeavesNothingAlive) {
    {
        const auto converter = Create<IDocumentConverter>(CLSID_Mapweave);
        Query<IConverterAdminImpl>(converter)->PutPrepareResultsEnabled(true);
        const Files first = OutputOf(converter);
        EXPECT_THAT(first.at("log"), testing::HasSubstr("Live vessel positions"));
        ExpectSameFiles(first, OutputOf(converter));
        // This shows that live objects are counted; without it the S_OK after the scope would
        // prove little.
        EXPECT_EQ(test::Library().Call("DllCanUnloadNow"), S_FALSE);
    }
    EXPECT_EQ(test::Library().Call("DllCanUnloadNow"), S_OK);
}

}  // namespace

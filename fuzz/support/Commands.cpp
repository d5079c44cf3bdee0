#include "support/Commands.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/Library.h"
#include "host/cli/Command.h"
#include "platform/imaging/PictureBudget.h"
#include "platform/mapping/MappingErrors.h"
#include "platform/net/Http.h"
#include "platform/registry/Registry.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// Every download goes to a closed port on this machine, so no input reaches the network.
constexpr const char* kNowhere = "http://127.0.0.1:9";

// A private folder for one process, with the temporary folder of the command inside it, so that what a
// command leaves behind does not pile up between inputs.
class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "mapweave-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mapweave-fuzz");
            std::abort();
        }
        folder = pattern;
        temporary = folder / "tmp";
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY"})
            setenv(name, kNowhere, 1);
        for (const char* name : {"no_proxy", "NO_PROXY", "MAPWEAVE_REGISTRY"}) unsetenv(name);
        setenv("TMPDIR", temporary.c_str(), 1);
        // The font configuration's answers would be written into the user's cache folder again for each family
        // that an input names and that is not installed.
        if (const auto key = RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\OLVAN\\Mapweave"))
            RegSetValueExW(*key, u"KeepFontAnswers", Variant(int32_t(0)));
        Empty();
    }

    // At exit, when the one instance is destroyed. A handler given to atexit from here would run after that
    // and find the path already gone.
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    static Scratch& Get() {
        static Scratch scratch;
        return scratch;
    }

    void Empty() const {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path(), ignored);
        fs::create_directory(temporary, ignored);
    }

    fs::path folder;
    fs::path temporary;
};

void Write(const fs::path& path, std::string_view content) {
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
}

}  // namespace

void RunLibrary(const std::vector<InputFile>& files, const std::function<void(const String& path)>& call) {
    const Scratch& scratch = Scratch::Get();
    // Loaded once: the program loads it for each run, which would cost more than most inputs.
    static const auto* const library = new host::Library;
    (void)library;

    for (const InputFile& file : files) Write(scratch.folder / file.name, file.content);
    // Each input is a run of its own, as in the program.
    const imaging::PictureBudgetScope pictures;
    const net::DownloadBudgetScope downloads;
    try {
        call(FromUtf8((scratch.folder / files.front().name).string()));
    } catch (const std::exception&) {
        // The program's exit status 1 or 2, with its reason.
    }
    MappingErrorUtil::TakeErrorMessages();
    scratch.Empty();
}

void RunCommand(const std::string& command, const std::vector<InputFile>& files, const std::string& out,
                const std::vector<FileOption>& options) {
    const auto inScratch = [](const std::string& name) {
        return FromUtf8((Scratch::Get().folder / name).string());
    };
    cli::Invocation invocation{{}, inScratch(out)};
    for (const auto& [flag, file] : options) invocation.options[flag].push_back(inScratch(file));
    RunLibrary(files, [&](const String& path) {
        invocation.inputs = {path};
        cli::Commands().at(command).run(invocation);
    });
}

}  // namespace fuzz

/*
 * Gives the tests their fixtures, their comparisons and their way to run the program. JSON text is
 * read into objects, and an object is turned back into a JSON tree that Comparison walks along a
 * pattern. RunProgramWithBytes prepares files, descriptors, limits and signals, spawns the
 * program, puts this process's own state back, and then collects the output and the status. What
 * it changes holds for the whole test process until then, so the order of its steps matters.
 */
#include "support/Test.h"

#include <fcntl.h>
#include <pthread.h>
#include <pty.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>

#include "model/runtime/JsonForm.h"
#include "platform/json/JsonValues.h"
#include "platform/registry/Registry.h"
#include "platform/runtime/Installation.h"
#include "platform/runtime/Paths.h"

namespace test {
namespace {

using model::JsonNode;
using Type = JsonNode::Type;

std::string Brief(const JsonNode& node) {
    return PrintJson(node, model::JsonLayout::Compact).substr(0, 1500);
}

bool SameScalar(const JsonNode& actual, const JsonNode& pattern) {
    // Two numbers are compared by their real value alone, even when their types differ.
    if (actual.IsNumber() && pattern.IsNumber()) return std::abs(actual.real - pattern.real) <= 1e-6;
    return actual.type == pattern.type && actual.integer == pattern.integer && actual.text == pattern.text;
}

class Comparison {
public:
    // Keeps pointers into the tree, which must therefore outlive the comparison and stay
    // unchanged.
    explicit Comparison(const JsonNode& root) { IndexShared(root); }

    // A line for each place where the pattern does not fit.
    std::string Differences(const JsonNode& written, const JsonNode& pattern, const std::string& path) const {
        const JsonNode& actual = Resolve(written, pattern);
        // The lengths must agree before the items are compared, since the loop below indexes the
        // actual items by the pattern's count. A mismatch is reported here once, without going
        // deeper.
        const bool sameShape = pattern.type != Type::Array || actual.items.size() == pattern.items.size();
        if (!SameScalar(actual, pattern) || !sameShape) {
            return "\n" + path + ": expected " + Brief(pattern) + "\n    but found " + Brief(actual);
        }
        // Stands in for a member that is not there, so that a null in the pattern can fit it.
        static const JsonNode kAbsent;
        std::string lines;
        for (size_t i = 0; i < pattern.items.size(); ++i) {
            const JsonNode& item = pattern.items[i];
            if (pattern.type == Type::Array) {
                lines += Differences(actual.items[i], item, path + "[" + std::to_string(i) + "]");
            } else {
                const JsonNode* member = actual.Find(item.key);
                // The path grows on the way down, so a difference is reported as, say,
                // "$.layers[2].name".
                lines += Differences(member ? *member : kAbsent, item, path + "." + item.key);
            }
        }
        return lines;
    }

private:
    // The whole tree is indexed beforehand, so a reference resolves wherever its object stands.
    void IndexShared(const JsonNode& node) {
        if (const JsonNode* id = node.Find("$id")) m_shared[id->text] = &node;
        for (const JsonNode& item : node.items) IndexShared(item);
    }

    // A pattern describes a shared object, or a list written in full, like any other.
    const JsonNode& Resolve(const JsonNode& node, const JsonNode& pattern) const {
        // A pattern that names "$ref" itself is compared with the reference as written. Otherwise
        // the reference is followed, and an id that was not indexed makes at() throw.
        const JsonNode* reference = pattern.Find("$ref") ? nullptr : node.Find("$ref");
        const JsonNode& object = reference ? *m_shared.at(reference->text) : node;
        // An array pattern such as [1, 2] thereby also fits an object whose "Items" are [1, 2].
        const JsonNode* items = pattern.type == Type::Array ? object.Find("Items") : nullptr;
        return items ? *items : object;
    }

    std::map<std::string, const JsonNode*> m_shared;
};

}  // namespace

Ref<IUnknown> ReadObject(std::string_view json) {
    return model::ReadJson(json, "fixture");
}

testing::AssertionResult Matches(IUnknown* object, std::string_view pattern) {
    const JsonNode actual = json::ToTree(Variant(object));
    const std::string differences = Comparison(actual).Differences(actual, model::ParseJson(pattern), "$");
    return differences.empty() ? testing::AssertionSuccess() : testing::AssertionFailure() << differences;
}

std::string ReadText(TextView path) {
    Bytes content;
    if (FAILED(ReadFile(path, content))) throw std::runtime_error("cannot read " + ToUtf8(path));
    return std::string(AsChars(content));
}

Folder::Folder() {
    CreateFolder(m_path.Path());
}

String Folder::Path(TextView name) const {
    return name.empty() ? m_path.Path() : JoinPath(m_path.Path(), name);
}

String Folder::Write(TextView name, std::string_view content) const {
    // Makes the folders within the name first, so "a/b.txt" works in a new folder.
    CreateFolder(FolderOf(Path(name)));
    if (FAILED(ReplaceFile(Path(name), AsBytes(content))))
        throw std::runtime_error("cannot write " + ToUtf8(name));
    return Path(name);
}

Setting::Setting(TextView key, TextView name, const Variant& value, bool versioned)
    : m_key(key), m_name(name) {
    const auto installation = OLVANSxS::GetCurrentInstallation();
    // The installation's part goes in right behind the prefix: with product "P" and version "1",
    // "Software\OLVAN\Maps" becomes "Software\OLVAN\P1\Maps". The position comes from the prefix's
    // length alone, so the key must begin with it.
    if (versioned)
        m_key.insert(TextView(u"Software\\OLVAN").size(),
                     u'\\' + installation.product + installation.version);
    RegSetValueExW(*RegCreateKeyExW(HKEY_CURRENT_USER, m_key), name, value);
}

Setting::~Setting() {
    // Deletes the value and does not bring back an earlier one; the key itself stays.
    RegDeleteValueW(*RegCreateKeyExW(HKEY_CURRENT_USER, m_key), m_name);
}

std::map<std::string, std::string> FolderContents(TextView folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(NativePath(folder))) {
        // The keys begin with the folder's own path, so the listings of two folders differ even
        // where their files agree.
        files[entry.path().string()] =
            entry.is_regular_file() ? ReadText(FromUtf8(entry.path().string())) : "";
    }
    return files;
}

ProgramResult RunProgram(const std::vector<String>& arguments, const Launch& launch) {
    std::vector<std::string> bytes;
    for (const String& argument : arguments) bytes.push_back(ToUtf8(argument));
    return RunProgramWithBytes(bytes, launch);
}

ProgramResult RunProgramWithBytes(const std::vector<std::string>& arguments, const Launch& launch) {
    std::vector<std::string> texts{NativePath(BuildPath(u"bin/mapweave"))};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `texts`, which must not change from here until the
    // spawn.
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    const Folder folder;
    // Output goes to files, so the program never waits for a reader. The folder lives until the
    // function returns, after both files have been read.
    const String output = folder.Write(u"output", "");
    const String errors = folder.Write(u"errors", "");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these actions out in the order in which they are added, so a later one for
    // standard input replaces an earlier one.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, NativePath(output).c_str(), O_WRONLY, 0);
    int terminal = -1, secondary = -1;
    if (!launch.terminal) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, NativePath(errors).c_str(), O_WRONLY, 0);
    } else if (openpty(&terminal, &secondary, nullptr, nullptr, nullptr) == 0) {
        posix_spawn_file_actions_adddup2(&actions, secondary, STDERR_FILENO);
        // The child must not keep the reading side, which belongs to this process.
        posix_spawn_file_actions_addclose(&actions, terminal);
    } else {
        throw std::runtime_error("no pseudo-terminal can be had");
    }

    // The whole input is in the pipe before the program starts, so that nothing waits on the other.
    int input[2] = {-1, -1};
    if (!launch.input.empty()) {
        if (launch.socket ? socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0
                          : pipe2(input, O_CLOEXEC) != 0)
            throw std::runtime_error("cannot make a pipe or a socket");
        // A pipe on Linux holds 64 KiB by default, and nobody reads yet, so it is enlarged to take
        // the input in one write.
        if (!launch.socket) fcntl(input[1], F_SETPIPE_SZ, int(launch.input.size()));
        if (write(input[1], launch.input.data(), launch.input.size()) != ssize_t(launch.input.size()))
            throw std::runtime_error("the input does not fit into a pipe");
        // With the writing end closed, the program meets the end of its input after the last byte
        // instead of waiting for more.
        close(input[1]);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    }
    if (launch.closedInput) posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    // Comes after the output files are opened and before the input path is, so an input path that
    // is still relative is taken from the new folder.
    if (!launch.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, NativePath(launch.workingFolder).c_str());
    if (!launch.inputPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, NativePath(launch.inputPath).c_str(),
                                         O_RDONLY, 0);
    }
    std::vector<std::string> variables = launch.environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view name(*variable, std::string_view(*variable).find('='));
        // The name must be followed by "=" in the given text, so a given "HOMEPAGE=x" does not
        // displace HOME.
        if (std::ranges::none_of(launch.environment, [&](const std::string& given) {
                return given.starts_with(name) && given.size() > name.size() && given[name.size()] == '=';
            }))
            variables.push_back(*variable);
    }
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);

    // The program inherits the limit, and the signal ignored, so that a write past it fails with EFBIG.
    rlimit fileSize{};
    getrlimit(RLIMIT_FSIZE, &fileSize);
    // Only the soft limit changes. Lowering the hard one could not be undone without privileges.
    const rlimit limited{launch.fileSize, fileSize.rlim_max};
    const auto tooLarge = launch.fileSize ? std::signal(SIGXFSZ, SIG_IGN) : SIG_DFL;
    // Until it is lifted after the spawn, the limit binds this process too, so nothing may write a
    // file in between.
    if (launch.fileSize) setrlimit(RLIMIT_FSIZE, &limited);

    // Signals that whoever runs the tests ignores, as a shell does for a command in the background, are the
    // program's own again.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    std::vector<std::pair<int, sighandler_t>> before;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        if (std::ranges::find(launch.ignored, signal) == launch.ignored.end()) {
            sigaddset(&signals, signal);
        } else {
            // An ignored signal stays ignored across exec, so it is ignored here for the moment of
            // the spawn and the former handler is put back afterwards.
            before.emplace_back(signal, std::signal(signal, SIG_IGN));
        }
    }
    posix_spawnattr_setsigdefault(&attributes, &signals);
    // Without this flag the set of signals above has no effect.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    // A failure is only noted here and thrown further down, once the limit, the signals and the
    // descriptors are back in order.
    const int failure = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    for (const auto& [signal, handler] : before) std::signal(signal, handler);
    if (launch.fileSize) {
        setrlimit(RLIMIT_FSIZE, &fileSize);
        std::signal(SIGXFSZ, tooLarge);
    }
    if (input[0] >= 0) close(input[0]);
    // The child has not been waited for yet, so its process id cannot have passed to another
    // process.
    if (!failure && launch.started) launch.started(child);
    std::string shown;
    if (terminal >= 0) {
        // Read until the program has gone, and with it the last holder of the other side.
        close(secondary);
        char buffer[4096];
        // On Linux, reading fails with EIO once the other side has no holder left, which ends the
        // loop just as a zero would.
        for (ssize_t read; !failure && (read = ::read(terminal, buffer, sizeof buffer)) > 0;)
            shown.append(buffer, read);
        close(terminal);
    }
    int status = 0;
    // Waits only after the terminal has been drained; the other way round, a program with much to
    // say could block on a full terminal and never end.
    if (failure || waitpid(child, &status, 0) < 0) throw std::runtime_error("cannot run " + texts[0]);

    // A sanitizer ends the program with status 1 too, which a test of a failing run would take for its due.
    ProgramResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(output),
                         launch.terminal ? shown : ReadText(errors)};
    for (const char* report : {"Sanitizer", "runtime error:"}) {
        EXPECT_EQ(result.errors.find(report), std::string::npos) << result.errors;
    }
    return result;
}

}  // namespace test

void PrintTo(const GUID& guid, std::ostream* stream) {
    *stream << ToUtf8(GuidText(guid));
}

void PrintTo(TextView text, std::ostream* stream) {
    *stream << '"' << ToUtf8(text) << '"';
}

namespace test {

void RunOnStack(size_t bytes, const std::function<void()>& function) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    // Captures nothing, so that it converts to the plain function pointer that pthread_create
    // takes; the function travels as the argument. It must not throw, because an exception that
    // leaves the thread ends the whole test program.
    const auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    const int created =
        pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&function));
    // Stands before the check, which returns on failure, so the attributes are released either
    // way.
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(created, 0);
    // The thread uses the caller's function by pointer, so it has to end before this returns.
    pthread_join(thread, nullptr);
}

}  // namespace test

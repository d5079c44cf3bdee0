#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <map>

#include "com/ClassRegistry.h"
#include "com/ServerModule.h"
#include "com/Variant.h"
#include "model/library/classes.h"
#include "platform/runtime/Files.h"

// Every test program has the library loaded, an empty registry, and a home and temporary folder of its own.
namespace test {

const ServerModule& Library();

// An object from its JSON form. Throws when the text is wrong or the object does not answer I.
Ref<IUnknown> ReadObject(std::string_view json);

template <class I = IUnknown>
Ref<I> FromJson(std::string_view json) {
    Ref<I> object = Query<I>(ReadObject(json));
    if (!object) throw std::runtime_error("the fixture does not answer the wanted interface");
    return object;
}

// Whether the object's JSON form, or the host's JSON object, fits the pattern. Only the members that the
// pattern names are compared; null asks for a member that is absent or null; arrays must have the same
// length; numbers may differ by 1e-6.
testing::AssertionResult Matches(IUnknown* object, std::string_view pattern);

// Below the repository's root, as in SourcePath(u"tests/document/city.pld"), and below the build folder.
String SourcePath(TextView relative);
String BuildPath(TextView relative);

// Throws when the file cannot be read.
std::string ReadText(TextView path);

// Every file and folder below the folder, by path, with a file's content and a folder's as "".
std::map<std::string, std::string> FolderContents(TextView folder);

// A new folder, removed with its content afterwards.
class Folder {
public:
    Folder();

    String Path(TextView name = {}) const;

    // Returns the file's path.
    String Write(TextView name, std::string_view content) const;

private:
    TemporaryPath m_path;
};

// One of the user's settings for as long as it lives. `key` is as the library names it:
// "Software\\OLVAN\\...". It is written below the installation's own key unless `versioned` is false.
class Setting {
public:
    Setting(TextView key, TextView name, const Variant& value, bool versioned = true);
    Setting(const Setting&) = delete;
    ~Setting();

private:
    String m_key;
    String m_name;
};

struct ProgramResult {
    int status;
    std::string output;
    std::string errors;
};

// What the program gets besides its arguments: a pipe as its standard input when `input` is not empty, or a
// socket with `socket`, the file or folder `inputPath` opened for reading, none with `closedInput`, and
// variables ("NAME=VALUE") that it gets in place of those of this program. With a `fileSize` limit, writing
// past that many bytes of a file fails as on a full disk. With `terminal`, standard error is a
// pseudo-terminal, whose output the errors are, with "\r\n" for each line's end. The program starts with
// SIGINT, SIGTERM and SIGHUP in their default state, but for those `ignored`, as nohup leaves SIGHUP. It
// starts in `workingFolder`, when one is given, so that names can be relative as a user gives them. Once it
// runs, `started` is called with its process, before the program is waited for, so that a test can send it a
// signal at a point of its work that it can tell from outside.
struct Launch {
    std::string input;
    bool socket = false;
    bool closedInput = false;
    String inputPath;
    std::vector<std::string> environment;
    size_t fileSize = 0;
    bool terminal = false;
    std::vector<int> ignored;
    String workingFolder;
    std::function<void(pid_t)> started;
};

// Runs the `mapweave` program; only the tests under tests/cli can count on its being built. A program that a
// signal ended has the status -1.
ProgramResult RunProgram(const std::vector<String>& arguments, const Launch& launch = {});

// The same with arguments as the bytes that the program gets.
ProgramResult RunProgramWithBytes(const std::vector<std::string>& arguments, const Launch& launch = {});

// Runs the function on a thread of its own whose stack has `bytes`, as a host's thread may, and waits for it.
void RunOnStack(size_t bytes, const std::function<void()>& function);

}  // namespace test

void PrintTo(const GUID& guid, std::ostream* stream);
void PrintTo(TextView text, std::ostream* stream);

#pragma once

#include <map>
#include <optional>
#include <stdexcept>

#include "com/Bytes.h"
#include "com/Stream.h"
#include "com/Text.h"
#include "com/Unknown.h"
#include "platform/runtime/Files.h"

// A command loads its input, calls the library's public interface and writes the result; it converts nothing.
namespace cli {

struct Invocation {
    std::vector<String> inputs;  // at least one
    String out;
    std::map<std::string, std::vector<String>> options;  // by flag; only those that were given
};

struct Parameter {
    std::string name;  // "--template", or for the input what its help shows as its value
    std::string description;
    bool repeatable = false;
    std::string value = "FILE";  // what the help shows after an option's name
    // The library opens it by its name, so it must be a regular file, and "-" cannot stand for standard
    // input.
    bool byName = false;
};

struct Command {
    std::string name;
    std::string description;
    Parameter input;
    std::string outDescription;
    std::vector<Parameter> options;
    void (*run)(const Invocation&);
    std::string outValue = "FILE";
};

// At namespace scope, adds the command to the program.
struct Registration {
    explicit Registration(Command command);
};

const std::map<std::string, Command>& Commands();

// Nothing usable came out: the program prints "SUBJECT: REASON" and ends with status 1.
struct Failure : std::runtime_error {
    Failure(TextView subject, TextView reason);
};

// The command line makes no sense: status 2.
struct UsageError : std::runtime_error {
    using runtime_error::runtime_error;
};

// "-" names standard input, which is read as a stream whatever it comes from, as a pipe is.
bool IsStandardInput(TextView path);
// KindOf, with standard input as Other.
PathKind InputKind(TextView path);

// These throw Failure, or model::JsonError, which the program treats alike. An input may also be a pipe or a
// device such as /dev/stdin, which is read whole.
Bytes ReadInput(TextView path);
// Refuses what ReadInput refuses, and reads a file only as the stream is read, so that a large input is not
// held in memory for as long as the stream lives.
Ref<IStream> OpenInput(TextView path);
Ref<IUnknown> ReadObject(TextView path);
// Refuses what ReadInput refuses before it reads: a path without a file, and a folder. Answers what the
// input is.
PathKind RequireInput(TextView path);
// For an input that the library opens by its name, and may read more than once: a regular file.
void RequireFile(TextView path);
// Through StagedFiles: the folder is made, and an earlier file is replaced only by a whole new one.
void WriteOutput(TextView path, ByteView content);
void WriteObject(TextView path, IUnknown* object);

// The program ends soon after its command, and the process's memory goes with it, so what a command made is
// left to that rather than freed block by block, which for a large drawing costs as much as a tenth of the
// run. Under the sanitizers it is freed as a host would free it, so that their leak check still sees that it
// can be.
void LeaveToTheEnd(Ref<IUnknown> object);

// Throws UsageError for "-" as the output, since no command writes to standard output and a file of that name
// is "./-", for "-" as more than one input, since standard input can be read only once, and for "-" as an
// input that the library opens by its name.
void RefuseStandardStreams(const Command& command, const Invocation& invocation);
// Throws UsageError for an output that is a folder where the command writes a file, or the other way round.
void RefuseOutputOfOtherKind(const Command& command, const Invocation& invocation);
// Throws UsageError when the output is one of the inputs or options, however either is named, before
// anything is read.
void RefuseOutputAsInput(const Invocation& invocation);

// A line on standard output, and one on standard error.
void Print(TextView line);
void Report(TextView message);

// What the library and the platform leave waiting, each after what it is about, with the prefix of the other
// messages, by which the last line counts them: an error for a failure code, unless `asWarnings`, since the
// command came through what they tell.
void ReportWaitingMessages(bool asWarnings = false);

// Says so when the pictures of this run passed the budget that they share, so that some of them were not
// read, unless a command has said it already on a line of its own with TakeUnreadPictures.
void ReportUnreadPictures(TextView subject);
// Why some pictures of this run were not read, when the budget is the reason; only once, since one fault is
// one counted line.
std::optional<String> TakeUnreadPictures();

// A failure code in words.
String Describe(HRESULT result);
// What the system says of an errno value, as a part of a sentence: "permission denied".
String SystemReason(int error);

}  // namespace cli

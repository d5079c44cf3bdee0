#include "host/cli/Command.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "com/Format.h"
#include "com/Limits.h"
#include "host/cli/Progress.h"
#include "host/cli/Signals.h"
#include "host/cli/StagedFiles.h"
#include "host/cli/Summary.h"
#include "model/runtime/JsonForm.h"
#include "platform/graphics/ImageExport.h"
#include "platform/imaging/PictureBudget.h"
#include "platform/mapping/MappingErrors.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"

namespace cli {
namespace {

std::map<std::string, Command>& Registered() {
    static std::map<std::string, Command> commands;
    return commands;
}

// Names from documents end up in these lines, and must not be able to send commands to the terminal.
void PrintLine(std::FILE* file, TextView line) {
    String shown(line);
    for (char16_t& c : shown) {
        if (c < u' ' || (c >= 0x7F && c < 0xA0)) c = u' ';
    }
    std::fprintf(file, "%s\n", ToUtf8(shown).c_str());
}

constexpr TextView kFolder = u"this is a folder, not a file";

// The name by which the system knows an input.
String SystemPath(TextView path) {
    return IsStandardInput(path) ? String(u"/dev/stdin") : String(path);
}

// Standard input is read from its descriptor, which the system may not open anew by a name, as a socket's.
int OpenStream(TextView path) {
    if (IsStandardInput(path)) return fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    return open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
}

String WhyNotOpened(TextView path, int error) {
    if (error == EBADF && IsStandardInput(path)) return u"standard input is closed";
    if (error == ENOENT) return Describe(STG_E_FILENOTFOUND);
    if (error == EACCES || error == EPERM) return Describe(E_ACCESSDENIED);
    return u"it cannot be opened for reading";
}

// A pipe or a device, up to the bound.
Bytes ReadStream(TextView path) {
    const int descriptor = OpenStream(path);
    if (descriptor < 0) throw Failure(path, WhyNotOpened(path, errno));
    Bytes content;
    std::optional<String> failure;
    for (uint8_t block[65536]; !failure;) {
        const ssize_t count = read(descriptor, block, sizeof block);
        if (count == 0) break;
        if (count < 0) {
            // Standard input may be a folder, which opens but cannot be read.
            failure = errno == EISDIR ? String(kFolder) : Describe(STG_E_READFAULT);
        } else if (content.size() + size_t(count) > limits::kStreamedInputSize) {
            failure = Format(u"more than %u MiB come from it", unsigned(limits::kStreamedInputSize >> 20));
        } else {
            content.insert(content.end(), block, block + count);
        }
    }
    close(descriptor);
    if (failure) throw Failure(path, *failure);
    return content;
}

// What is neither a file nor a stream.
void RefuseFolder(TextView path, PathKind kind) {
    if (kind == PathKind::None) throw Failure(path, Describe(STG_E_FILENOTFOUND));
    if (kind == PathKind::Folder) throw Failure(path, kFolder);
}

}  // namespace

Registration::Registration(Command command) {
    Registered().emplace(command.name, command);
}

const std::map<std::string, Command>& Commands() {
    return Registered();
}

Failure::Failure(TextView subject, TextView reason)
    : runtime_error(ToUtf8(Format(u"%s: %s", subject, reason))) {}

bool IsStandardInput(TextView path) {
    return path == u"-";
}

PathKind InputKind(TextView path) {
    return IsStandardInput(path) ? PathKind::Other : KindOf(path);
}

Bytes ReadInput(TextView path) {
    const PathKind kind = InputKind(path);
    RefuseFolder(path, kind);
    Bytes content;
    if (kind == PathKind::Other) {
        content = ReadStream(path);
    } else if (const HRESULT result = ReadFile(path, content); FAILED(result)) {
        throw Failure(path, Describe(result));
    }
    if (content.empty()) throw Failure(path, u"the file is empty");
    return content;
}

Ref<IStream> OpenInput(TextView path) {
    const PathKind kind = InputKind(path);
    RefuseFolder(path, kind);
    if (kind == PathKind::Other) return Query<IStream>(CreateMemoryStream(ReadInput(path)));
    if (FileSize(path) == 0) throw Failure(path, u"the file is empty");
    Ref<IStream> stream;
    if (const HRESULT result = Prax::CreatePraxFileStream(path, Prax::FileMode::Read, stream);
        FAILED(result)) {
        throw Failure(path, Describe(result));
    }
    return stream;
}

Ref<IUnknown> ReadObject(TextView path) {
    return model::ReadJson(ReadInput(path), ToUtf8(path));
}

PathKind RequireInput(TextView path) {
    const PathKind kind = InputKind(path);
    RefuseFolder(path, kind);
    return kind;
}

void RequireFile(TextView path) {
    const PathKind kind = InputKind(path);
    RefuseFolder(path, kind);
    // "-" may stand for a regular file too, but one without a name, which the library needs.
    if (IsStandardInput(path)) throw Failure(path, u"standard input is not read here; name a regular file");
    if (kind == PathKind::Other) throw Failure(path, u"this must be a regular file, not a pipe or a device");
}

void WriteOutput(TextView path, ByteView content) {
    StagedFiles files;
    files.Add(path, content);
    files.Commit();
}

void LeaveToTheEnd([[maybe_unused]] Ref<IUnknown> object) {
#ifdef MAPWEAVE_LEAVE_TO_THE_END
    static auto* const kept = new std::vector<Ref<IUnknown>>();  // never freed
    kept->push_back(std::move(object));
#endif
}

void WriteObject(TextView path, IUnknown* object) {
    StagedFiles files;
    files.Add(path, [&](std::ostream& file) {
        model::WriteJson(object, file);
        SignalPoint("writing");
    });
    files.Commit();
}

void RefuseStandardStreams(const Command& command, const Invocation& invocation) {
    if (invocation.out == u"-")
        throw UsageError(
            "the output - would be standard output, which no command writes; name a file, such as ./-");
    const auto refuse = [&](const Parameter& parameter, const std::vector<String>& values) {
        if (parameter.byName && std::ranges::any_of(values, IsStandardInput))
            throw UsageError((&parameter == &command.input ? "the " : "") + parameter.name +
                             " - would be standard input, which " + command.name +
                             " does not read; name a regular file, such as ./-");
    };
    refuse(command.input, invocation.inputs);
    for (const Parameter& option : command.options) {
        if (const auto values = invocation.options.find(option.name); values != invocation.options.end())
            refuse(option, values->second);
    }
    size_t readers = std::ranges::count_if(invocation.inputs, IsStandardInput);
    for (const auto& [flag, values] : invocation.options)
        readers += std::ranges::count_if(values, IsStandardInput);
    if (readers > 1)
        throw UsageError("- is given for more than one input, but standard input can be read only once");
}

void RefuseOutputOfOtherKind(const Command& command, const Invocation& invocation) {
    const bool folder = command.outValue == "DIR";
    const PathKind kind = KindOf(invocation.out);
    if (folder && kind == PathKind::File)
        throw UsageError("the output " + ToUtf8(invocation.out) + " is a file, but " + command.name +
                         " writes a folder; name a folder");
    if (!folder && kind == PathKind::Folder)
        throw UsageError("the output " + ToUtf8(invocation.out) + " is a folder, but " + command.name +
                         " writes a file; name a file");
}

void RefuseOutputAsInput(const Invocation& invocation) {
    // "new/../x" is x once the command has made the folder "new".
    auto output = IdentityOf(invocation.out);
    if (!output)
        output = IdentityOf(
            FromUtf8(std::filesystem::absolute(NativePath(invocation.out)).lexically_normal().string()));
    if (!output) return;
    std::vector<String> inputs = invocation.inputs;
    for (const auto& [flag, values] : invocation.options)
        inputs.insert(inputs.end(), values.begin(), values.end());
    for (const String& input : inputs) {
        if (IdentityOf(SystemPath(input)) == output)
            throw UsageError("the output " + ToUtf8(invocation.out) + " is the input " + ToUtf8(input) +
                             "; name an output elsewhere");
    }
}

void Print(TextView line) {
    WaitIfEnding();
    PrintLine(stdout, line);
}

void Report(TextView message) {
    WaitIfEnding();
    std::fflush(stdout);
    ClearProgressLine();
    CountMessage(message);
    PrintLine(stderr, message);
}

void ReportWaitingMessages(bool asWarnings) {
    for (const auto& message : MappingErrorUtil::TakeErrorMessages()) {
        Report((FAILED(message.code) && !asWarnings ? u"error: " : u"warning: ") +
               (message.source.empty() ? message.text : message.source + u": " + message.text));
    }
}

std::optional<String> TakeUnreadPictures() {
    static bool told = false;
    if (told || !imaging::CurrentPictureBudget()->Refused()) return std::nullopt;
    told = true;
    return u"some pictures were not read, since together they pass the budget of one command";
}

void ReportUnreadPictures(TextView subject) {
    if (const auto reason = TakeUnreadPictures()) Report(u"warning: " + String(subject) + u": " + *reason);
}

String Describe(HRESULT result) {
    switch (result) {
        case STG_E_FILENOTFOUND:
            return u"there is no such file";
        case STG_E_READFAULT:
            return u"the file is damaged or cut short";
        case STG_E_WRITEFAULT:
            return u"a file cannot be written";
        case STG_E_PATHNOTFOUND:
            return u"the folder does not exist";
        case STG_E_MEDIUMFULL:
            return u"there is no room left for the file";
        case kReadOnlyFile:
            return u"the file is read-only";
        case E_ACCESSDENIED:
            return u"access is denied";
        case E_OUTOFMEMORY:
            return u"there is not enough memory";
        case E_ABORT:
            return u"the conversion was stopped";
        default:
            return Format(u"the conversion failed (0x%08X)", result);
    }
}

String SystemReason(int error) {
    String reason = FromUtf8(std::generic_category().message(error));
    if (!reason.empty() && reason[0] < 0x80) reason[0] = char16_t(std::tolower(reason[0]));
    return reason;
}

}  // namespace cli

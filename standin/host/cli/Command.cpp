#include "host/cli/Command.h"

#include <csignal>
#include <cstdio>

#include "com/Format.h"
#include "model/runtime/JsonForm.h"
#include "platform/graphics/ImageExport.h"
#include "platform/imaging/PictureBudget.h"
#include "platform/runtime/Files.h"

namespace cli {
namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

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

void CheckWritten(TextView path, HRESULT result) {
    if (FAILED(result)) throw Failure(path, u"the file cannot be written");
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

Bytes ReadInput(TextView path) {
    Bytes content;
    if (const HRESULT result = ReadFile(path, content); FAILED(result)) throw Failure(path, Describe(result));
    if (content.empty()) throw Failure(path, u"the file is empty");
    return content;
}

Ref<IStream> OpenInput(TextView path) {
    const std::optional<uint64_t> size = FileSize(path);
    if (!size) throw Failure(path, Describe(STG_E_FILENOTFOUND));
    if (*size == 0) throw Failure(path, u"the file is empty");
    Ref<IStream> stream;
    if (const HRESULT result = Prax::CreatePraxFileStream(path, Prax::FileMode::Read, stream);
        FAILED(result)) {
        throw Failure(path, Describe(result));
    }
    return stream;
}

Ref<IUnknown> ReadObject(TextView path) {
    return model::ReadJson(AsChars(ReadInput(path)), ToUtf8(path));
}

void WriteOutput(TextView path, ByteView content) {
    CheckWritten(path, ReplaceFile(path, content));
}

void WriteObject(TextView path, IUnknown* object) {
    CheckWritten(path, ReplaceFile(path, [&](std::ostream& file) { model::WriteJson(object, file); }));
}

void Print(TextView line) {
    PrintLine(stdout, line);
}

void Report(TextView message) {
    std::fflush(stdout);
    PrintLine(stderr, message);
}

void ReportUnreadPictures(TextView subject) {
    if (imaging::CurrentPictureBudget()->Refused())
        Report(u"warning: " + String(subject) +
               u": some pictures were not read, since together they pass the budget of one command");
}

String Describe(HRESULT result) {
    switch (result) {
        case STG_E_FILENOTFOUND:
            return u"there is no such file";
        case STG_E_READFAULT:
            return u"the file is damaged or cut short";
        case STG_E_WRITEFAULT:
            return u"a file cannot be written";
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

void CatchInterrupt() {
    std::signal(SIGINT, [](int) {
        g_stopRequested = 1;
        std::signal(SIGINT, SIG_DFL);
    });
}

bool StopRequested() {
    return g_stopRequested != 0;
}

}  // namespace cli

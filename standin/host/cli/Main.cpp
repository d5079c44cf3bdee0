#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "host/Library.h"
#include "host/cli/Command.h"
#include "host/cli/Signals.h"
#include "host/cli/Summary.h"
#include "platform/imaging/PictureBudget.h"
#include "platform/net/Http.h"
#include "platform/runtime/Files.h"

#ifdef MAPWEAVE_MIMALLOC
#include <mimalloc.h>
#endif

#ifndef MAPWEAVE_MODULE_LOADED
// The module's entries, whose code the program links in itself.
extern "C" bool DllMain(HMODULE module, uint32_t reason, void* reserved);
extern "C" HRESULT DllGetClassObject(const CLSID& classID, const IID& iid, void** out);
#endif

namespace cli {
namespace {

enum ExitStatus { kConverted = 0, kNothingUsable = 1, kWrongUsage = 2 };

constexpr const char* kFooter =
    "Exit status: 0 when something was converted, perhaps with messages; 1 when nothing usable came out, "
    "and\n"
    "then an existing output is left as it was; 2 for wrong usage; 127 when an outside library that the\n"
    "command needs is missing.\n\n"
    "Inputs: object, marker, webmap with its --services and thumbnail also read a pipe, and take - for\n"
    "standard input; convert, glb, describe and --template need regular files.\n\n"
    "Environment: MAPWEAVE_REGISTRY names the JSON file that settings are read from and written to; without\n"
    "it, defaults apply and nothing is written.";

// Names as "-o, --out" and each option with its value, "--out FILE".
class HelpFormatter : public CLI::Formatter {
    std::string make_option_name(const CLI::Option* option, bool positional) const override {
        if (positional) return option->get_name(true, false);
        std::string names;
        for (const std::string& name : option->get_snames()) names += (names.empty() ? "-" : ", -") + name;
        for (const std::string& name : option->get_lnames()) names += (names.empty() ? "--" : ", --") + name;
        return names;
    }

    std::string make_option_opts(const CLI::Option* option) const override {
        if (option->get_type_size() == 0) return {};
        return " " + option->get_type_name() + (option->get_expected_max() > 1 ? " ..." : "");
    }

    // The parser would show a command's input in brackets and leave out --out, since the program checks for
    // them itself.
    std::string make_usage(const CLI::App* app, std::string name) const override {
        const auto command = Commands().find(app->get_name());
        if (app->get_parent() == nullptr || command == Commands().end())
            return Formatter::make_usage(app, name);
        const Command& shown = command->second;
        return get_label("Usage") + ": " + name + " " + shown.input.name +
               (shown.input.repeatable ? "..." : "") + " -o " + shown.outValue + " [" + get_label("OPTIONS") +
               "]\n";
    }
};

// What the command line lacks or has too much of is checked here rather than by the parser, whose texts
// would not read as the program's own.
void AddParameter(CLI::App& app, const Parameter& parameter) {
    CLI::Option* option = app.add_option(parameter.name, parameter.description);
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->type_name(parameter.value);
    if (parameter.repeatable && option->get_positional()) option->expected(1, -1)->allow_extra_args();
}

void AddCommand(CLI::App& program, const Command& command) {
    CLI::App& app = *program.add_subcommand(command.name, command.description);
    app.group("Commands");
    app.allow_extras();
    AddParameter(
        app, {command.input.name, command.input.description + " (required)", command.input.repeatable, ""});
    AddParameter(app, {"-o,--out", command.outDescription + " (required)", false, command.outValue});
    for (const Parameter& option : command.options) AddParameter(app, option);
    app.add_flag("-v,--verbose")->description("Name every file that is written, each on a line of its own");
}

// "mapweave marker --help", for the end of a usage error.
std::string HelpHint(const CLI::App* command) {
    return "; see mapweave " + (command ? command->get_name() + " " : std::string()) + "--help";
}

void CheckCounts(const CLI::App& app, const Command& command) {
    if (!app.remaining().empty()) {
        std::string extra;
        for (const std::string& argument : app.remaining()) {
            if (argument != "--") extra += (extra.empty() ? "" : " ") + argument;
        }
        throw UsageError(command.name + " does not take " + extra);
    }
    if (app.count(command.input.name) == 0) throw UsageError(command.name + " needs a " + command.input.name);
    if (app.count("--out") == 0) throw UsageError(command.name + " needs --out " + command.outValue);
    const auto once = [&](const std::string& name, bool repeatable) {
        if (!repeatable && app.count(name) > 1) throw UsageError(name + " is given more than once");
    };
    once(command.input.name, command.input.repeatable);
    once("--out", false);
    for (const Parameter& option : command.options) once(option.name, option.repeatable);
    // An empty name, as a shell gives for a variable that is not set, names nothing: it is as if not given.
    const auto empty = [&](const std::string& name) {
        return std::ranges::any_of(app.get_option(name)->results(), &std::string::empty);
    };
    if (empty(command.input.name)) throw UsageError(command.name + " needs a " + command.input.name);
    if (empty("--out")) throw UsageError("--out needs a value, " + command.outValue);
    for (const Parameter& option : command.options) {
        if (empty(option.name)) throw UsageError(option.name + " needs a value, " + option.value);
    }
}

// What the checks above leave to the parser: an option without its value, which it words as "--out: 1
// required FILE missing", or else its own text.
std::string InOwnWords(const CLI::ParseError& error, const CLI::App& program) {
    std::string text = error.what();
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        const std::string name = text.substr(0, text.find(':'));
        const CLI::App* command =
            program.get_subcommands().empty() ? &program : program.get_subcommands().front();
        if (const CLI::Option* option = command->get_option_no_throw(name))
            return name + " needs a value, " + option->get_type_name();
    }
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// The version takes no words after it, as help takes none after the command's name.
void ShowVersion(const CLI::App& program, const CLI::App* chosen) {
    std::vector<std::string> extra = program.remaining();
    if (chosen) extra.insert(extra.begin(), chosen->get_name());
    std::erase(extra, "--");
    if (!extra.empty()) throw UsageError("--version does not take " + extra.front());
    std::puts("mapweave " MAPWEAVE_VERSION);
}

// Words after the command's name, which the parser hands to the program, are not taken either.
void ShowHelp(const CLI::App& program, const CLI::App& help) {
    const auto& names = help.get_option("COMMAND")->results();
    if (!names.empty() && !Commands().contains(names.front()) && names.front() != help.get_name())
        throw UsageError("there is no command '" + names.front() + "'");
    std::vector<std::string> extra(names.begin() + std::min<size_t>(names.size(), 1), names.end());
    for (const CLI::App* app : {&help, &program}) {
        for (std::string& argument : app->remaining()) {
            if (argument != "--") extra.push_back(std::move(argument));
        }
    }
    if (!extra.empty()) throw UsageError("help does not take " + extra.front());
    if (names.empty()) {
        // Not program.help(), which would show that of the help command, the one chosen.
        std::fputs(
            program.get_formatter()->make_help(&program, "mapweave", CLI::AppFormatMode::Normal).c_str(),
            stdout);
        return;
    }
    // As the command's --help shows it, for help itself too.
    std::fputs(program.get_subcommand(names.front())->help("mapweave").c_str(), stdout);
}

// Whether FromUtf8 keeps every one of the bytes.
bool IsUtf8(std::string_view bytes) {
    return ToUtf8(FromUtf8(bytes)) == bytes;
}

// With every byte above 127 written out, since those are the ones that may not be UTF-8.
std::string Escaped(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        constexpr char kDigits[] = "0123456789ABCDEF";
        const auto byte = static_cast<uint8_t>(c);
        text +=
            byte < 0x80 ? std::string(1, c) : std::string{'\\', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
    }
    return text;
}

// Names are kept as UTF-16 text, so bytes that are not UTF-8 would name another file.
std::vector<String> ValuesOf(const CLI::App& app, const std::string& name) {
    std::vector<String> values;
    for (const std::string& value : app.get_option(name)->results()) {
        if (!IsUtf8(value))
            throw UsageError(name + ": \"" + Escaped(value) +
                             "\" is not UTF-8, and a name in another encoding cannot be kept");
        values.push_back(FromUtf8(value));
    }
    return values;
}

void RunCommand(const CLI::App& app) {
    const Command& command = Commands().at(app.get_name());
    CheckCounts(app, command);
    Invocation invocation{ValuesOf(app, command.input.name), ValuesOf(app, "--out").at(0)};
    for (const Parameter& option : command.options) {
        if (app.count(option.name) > 0) invocation.options[option.name] = ValuesOf(app, option.name);
    }
    RefuseStandardStreams(command, invocation);
    RefuseOutputAsInput(invocation);
    RefuseOutputOfOtherKind(command, invocation);
    ListEveryFile(app.count("--verbose") > 0);
    // Up to here the program has written and started nothing, so a signal that ends it has nothing to take
    // away: the version, the help and a wrong command line end without the watching thread.
    WatchSignals();
#ifdef MAPWEAVE_MODULE_LOADED
    const host::Library library;
#else
    const ServerModule library(host::ModulePath(), DllMain, DllGetClassObject);
#endif
    // What loading it found, such as a settings file that cannot be read, is said first, and also when the
    // command fails.
    ReportWaitingMessages();
    // All the pictures of the command share one budget, and so do all its downloads.
    const imaging::PictureBudgetScope pictures;
    const net::DownloadBudgetScope downloads;
    try {
        command.run(invocation);
    } catch (...) {
        // What waits beside the failure, such as the messages of the inputs read before it, comes before its
        // reason.
        ReportWaitingMessages();
        throw;
    }
    ReportWaitingMessages();
    // Whatever needed their pixels, such as a texture or the colours of a picture, is missing from the
    // output.
    ReportUnreadPictures(Join(invocation.inputs, u", "));
    Print(SummaryLine());
}

int RunProgram(int argc, char** argv) {
    CLI::App program("Converts the documents, symbols and pictures of an older GIS object model into CIM.",
                     "mapweave");
    const auto formatter = std::make_shared<HelpFormatter>();
    formatter->label("SUBCOMMAND", "COMMAND");
    program.formatter(formatter);
    // A flag of the program's own rather than the parser's, which would show the version whatever follows it.
    program.add_flag("--version")->description("Display program version information and exit");
    program.require_subcommand(0, 1);
    program.allow_extras();
    // Setting the parser up costs a run about as much as a small picture's conversion. Where the first word
    // names a command, no other can be chosen after it, so only that one is set up; for the version alone,
    // none. Anything else, whose help or message may name any command, is parsed with them all.
    const std::string first = argc > 1 ? argv[1] : "";
    const bool named = Commands().contains(first);
    const bool versionAlone = argc == 2 && first == "--version";
    for (const auto& [name, command] : Commands()) {
        if (named ? name == first : !versionAlone) AddCommand(program, command);
    }
    CLI::App& help = *program.add_subcommand("help", "Show this help, or that of a command");
    help.group("Commands");
    help.add_option("COMMAND", "The command whose help to show");
    // After the commands, which would take it over.
    program.footer(kFooter);

    const CLI::App* chosen = nullptr;
    try {
        program.parse(argc, argv);
        if (!program.get_subcommands().empty()) chosen = program.get_subcommands().front();
        if (program.count("--version") > 0) {
            ShowVersion(program, std::exchange(chosen, nullptr));
            return kConverted;
        }
        if (chosen == &help) {
            chosen = nullptr;
            ShowHelp(program, help);
            return kConverted;
        }
        if (!program.remaining().empty())
            throw UsageError(program.remaining().front().starts_with('-')
                                 ? "there is no option " + program.remaining().front() + " before the command"
                                 : "there is no command '" + program.remaining().front() + "'");
        if (!chosen) throw UsageError("a command is needed");
        RunCommand(*chosen);
        return kConverted;
    } catch (const CLI::Success& error) {
        return program.exit(error);
    } catch (const CLI::ParseError& error) {
        const auto& chosen = program.get_subcommands();
        Report(u"mapweave: " +
               FromUtf8(InOwnWords(error, program) + HelpHint(chosen.empty() ? nullptr : chosen.front())));
        return kWrongUsage;
    } catch (const UsageError& error) {
        Report(u"mapweave: " + FromUtf8(error.what() + HelpHint(chosen)));
        return kWrongUsage;
    } catch (const std::exception& error) {
        Report(u"mapweave: " + FromUtf8(error.what()));
        return kNothingUsable;
    }
}

#ifdef MAPWEAVE_LEAVE_TO_THE_END
// The process's memory goes with it, so the statics are left as they are rather than destroyed one by one:
// the font catalogue alone, with every face and pattern that it holds, costs a run of one text more than all
// else at its end. What the end must still do is done here: the buffered lines written out, and the
// temporary folder that the run made taken away.
[[noreturn]] void EndWithoutFreeing(int status) {
    std::cout.flush();
    std::fflush(nullptr);
    RemoveTemporaryPaths();
    _exit(status);
}
#endif

}  // namespace
}  // namespace cli

int main(int argc, char** argv) {
#ifdef MAPWEAVE_MIMALLOC
    // A large drawing is millions of small blocks. This allocator, with large pages, halves its time. The option
    // reaches the regions made from here on; the first, made for the statics, is advised by the marker command
    // when its input is large (platform/runtime/LargePages.h).
    mi_option_enable(mi_option_large_os_pages);
#endif
    const int status = cli::RunProgram(argc, argv);
    cli::EndWithOwnStatus();
#ifdef MAPWEAVE_LEAVE_TO_THE_END
    cli::EndWithoutFreeing(status);
#endif
    return status;
}

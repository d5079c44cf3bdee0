#include <CLI/CLI.hpp>

#include "host/Library.h"
#include "host/cli/Command.h"
#include "platform/mapping/MappingErrors.h"

#ifdef MAPWEAVE_MIMALLOC
#include <mimalloc.h>
#endif

namespace cli {
namespace {

enum ExitStatus { kConverted = 0, kNothingUsable = 1, kWrongUsage = 2 };

void AddParameter(CLI::App& app, const Parameter& parameter, bool required) {
    CLI::Option* option = app.add_option(parameter.name, parameter.description)->required(required);
    if (parameter.repeatable) option->take_all();
    if (parameter.repeatable && option->get_positional()) option->expected(1, -1)->allow_extra_args();
}

void AddCommand(CLI::App& program, const Command& command) {
    CLI::App& app = *program.add_subcommand(command.name, command.description);
    AddParameter(app, command.input, true);
    AddParameter(app, {"--out", command.outDescription}, true);
    for (const Parameter& option : command.options) AddParameter(app, option, false);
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
    Invocation invocation{ValuesOf(app, command.input.name), ValuesOf(app, "--out").at(0)};
    for (const Parameter& option : command.options) {
        if (app.count(option.name) > 0) invocation.options[option.name] = ValuesOf(app, option.name);
    }
    const host::Library library;
    command.run(invocation);
    for (const auto& message : MappingErrorUtil::TakeErrorMessages()) Report(message.text);
}

int RunProgram(int argc, char** argv) {
    CLI::App program("Converts the documents, symbols and pictures of an older GIS object model into CIM.",
                     "mapweave");
    program.set_version_flag("--version", "mapweave " MAPWEAVE_VERSION);
    program.require_subcommand(0, 1);
    for (const auto& [name, command] : Commands()) AddCommand(program, command);

    try {
        program.parse(argc, argv);
        if (program.get_subcommands().empty()) throw UsageError("a command is needed; --help lists them");
        RunCommand(*program.get_subcommands().front());
        return kConverted;
    } catch (const CLI::ParseError& error) {
        return program.exit(error) == 0 ? EXIT_SUCCESS : int{kWrongUsage};
    } catch (const std::exception& error) {
        Report(u"mapweave: " + FromUtf8(error.what()));
        return dynamic_cast<const UsageError*>(&error) ? kWrongUsage : kNothingUsable;
    }
}

}  // namespace
}  // namespace cli

int main(int argc, char** argv) {
#ifdef MAPWEAVE_MIMALLOC
    // A large drawing is millions of small blocks. This allocator, with large pages, halves its time.
    mi_option_enable(mi_option_large_os_pages);
#endif
    return cli::RunProgram(argc, argv);
}

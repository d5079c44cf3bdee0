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

std::vector<String> ValuesOf(const CLI::App& app, const std::string& name) {
    std::vector<String> values;
    for (const std::string& value : app.get_option(name)->results()) values.push_back(FromUtf8(value));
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

// tarvo: a command-line host over the route engine library.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/lookup/engine_texts.h"
#include "tools/lookup/lookup_error.h"
#include "tools/tarvo/chart_command.h"
#include "tools/tarvo/command.h"
#include "tools/tarvo/info_command.h"
#include "tools/tarvo/isochrone_command.h"
#include "tools/tarvo/nearest_command.h"
#include "tools/tarvo/places_command.h"
#include "tools/tarvo/route_command.h"
#include "tools/tarvo/standard_output.h"
#ifdef TARVO_SERVE
#include "tools/tarvo/serve_command.h"
#endif

namespace {

using tarvo::cli::Command;

// Shown below the help of the program and of each command. The status returned comes from kDone,
// kFailed and kBadUsage, not from this text, so the two must be kept in step by hand.
constexpr char kExitStatus[] =
    "Places are found by the start of their name; letter case, accents and punctuation do not matter.\n"
    "Exit status: 0 done; 1 the work could not be done (a network, file, place, road or route);\n"
    "2 the command line was wrong, and nothing was done.";

// The empty filter makes CLI11 return all the commands declared; called without an argument, as in
// Answer, get_subcommands returns those found on the command line.
std::string CommandNames(const CLI::App& app) {
    std::string names;
    for (const CLI::App* command : app.get_subcommands({})) names += (names.empty() ? "" : ", ") + command->get_name();
    return names;
}

/// Says what was wrong with the command line, or shows the help or the
/// version asked for; returns the exit status.
int Answer(const CLI::App& app, const CLI::ParseError& error) {
    // CLI11 reports --help and --version as parse errors too, with the exit code for success;
    // app.exit prints the text asked for.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
        app.exit(error);
        return tarvo::cli::kDone;
    }
    std::string command = "tarvo";
    std::vector<std::string> unread = app.remaining(true);
    // Adds the chosen command to the name, so that the hint at the end points to its own help,
    // such as "tarvo info --help".
    for (const CLI::App* chosen : app.get_subcommands()) {
        command += " " + chosen->get_name();
        const std::vector<std::string> more = chosen->remaining(true);
        unread.insert(unread.end(), more.begin(), more.end());
    }
    // CLI11 checks for missing arguments before unknown ones; an unknown
    // option or command explains the missing argument, so it comes first.
    std::string what = error.what();
    // An empty argument is no obstacle: a[0] of an empty string is the null character, which does
    // not match.
    const auto option = std::find_if(unread.begin(), unread.end(), [](const std::string& a) { return a[0] == '-'; });
    // An unknown option takes precedence over an unknown command. For "tarvo inf" no command was
    // chosen and "inf" is left unread, so the message names it and lists the commands.
    if (option != unread.end()) {
        what = "there is no option " + *option;
    } else if (app.get_subcommands().empty() && !unread.empty()) {
        what = "there is no command \"" + unread.front() + "\"; the commands are " + CommandNames(app);
    }
    std::fprintf(stderr, "%s: %s\nSee '%s --help'.\n", command.c_str(), what.c_str(), command.c_str());
    return tarvo::cli::kBadUsage;
}

/// Runs the command and turns what went wrong into a message and the exit
/// status.
int Run(Command& command) {
    try {
        return command.Run() ? tarvo::cli::kDone : tarvo::cli::kFailed;
    } catch (const tarvo::cli::CommandError& e) {
        std::fprintf(stderr, "tarvo: %s\n", e.what());
    } catch (const tarvo::cli::LookupError& e) {
        std::fprintf(stderr, "tarvo: %s\n", e.what());
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "tarvo: %s\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvo: %s\n", tarvo::cli::InPlainWords(e).c_str());
    }
    return tarvo::cli::kFailed;
}

/// The exit status once standard output is closed: a command whose answer
/// did not all reach standard output failed. A command that failed already
/// has said why.
int Finished(int status) {
    const std::optional<std::string> failure = tarvo::cli::CloseStandardOutput();
    if (failure && status == tarvo::cli::kDone) {
        std::fprintf(stderr, "tarvo: cannot write the answer on standard output: %s\n", failure->c_str());
        return tarvo::cli::kFailed;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("Routes, places, isochrones and mileage charts on a road network.", "tarvo");
    app.set_version_flag("--version", std::string("tarvo ") + TARVO_VERSION, "Show the version and exit");
    app.require_subcommand(1);
    app.fallthrough();
    app.footer(kExitStatus);

    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<tarvo::cli::InfoCommand>());
    commands.push_back(std::make_unique<tarvo::cli::PlacesCommand>());
    commands.push_back(std::make_unique<tarvo::cli::RouteCommand>(false));
    commands.push_back(std::make_unique<tarvo::cli::RouteCommand>(true));
    commands.push_back(std::make_unique<tarvo::cli::IsochroneCommand>());
    commands.push_back(std::make_unique<tarvo::cli::ChartCommand>());
    commands.push_back(std::make_unique<tarvo::cli::NearestCommand>());
#ifdef TARVO_SERVE
    commands.push_back(std::make_unique<tarvo::cli::ServeCommand>());
#endif
    std::vector<std::pair<CLI::App*, Command*>> chosen;
    for (const auto& command : commands) {
        CLI::App* subcommand = app.add_subcommand(command->Name(), command->Synopsis());
        subcommand->footer(kExitStatus);
        command->Setup(*subcommand);
        // A network named without an extension is its .NET file, as for
        // tarvo-build, tarvo-index and the C interface.
        if (CLI::Option* network = subcommand->get_option_no_throw("NETWORK")) {
            network->transform(CLI::Validator(
                [](std::string& name) {
                    if (!std::filesystem::path(name).has_extension()) name += ".NET";
                    return std::string();
                },
                ""));
        }
        chosen.emplace_back(subcommand, command.get());
    }

    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && arguments.front() == "help") {
        // "tarvo help COMMAND" is "tarvo COMMAND --help"; "tarvo help" alone
        // is "tarvo --help".
        arguments.erase(arguments.begin());
        if (arguments.size() > 1) arguments.resize(1);
        const std::vector<CLI::App*> all = app.get_subcommands({});
        if (!arguments.empty() && std::none_of(all.begin(), all.end(), [&](const CLI::App* command) {
                return command->get_name() == arguments.front();
            })) {
            std::fprintf(stderr, "tarvo: there is no command \"%s\"; the commands are %s\nSee 'tarvo --help'.\n",
                         arguments.front().c_str(), CommandNames(app).c_str());
            return tarvo::cli::kBadUsage;
        }
        arguments.push_back("--help");
    }

    try {
        app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
    } catch (const CLI::ParseError& e) {
        return Finished(Answer(app, e));
    }
    for (const auto& [subcommand, command] : chosen) {
        if (subcommand->parsed()) return Finished(Run(*command));
    }
    return Finished(tarvo::cli::kBadUsage);
}

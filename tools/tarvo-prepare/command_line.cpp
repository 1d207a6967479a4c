/*
 * Turns the words given to the tool into a filled CommandLine, or throws xUsage with a plain
 * reason. Parse binds the options to the fields of a local CommandLine, lets ToolArguments read
 * the words with Explain as its error callback, and then refuses leftovers and completes the file
 * name. Help declares the same options on a line it throws away, so the help text and the parser
 * cannot drift apart.
 */
#include "tools/tarvo-prepare/command_line.h"

#include <CLI/CLI.hpp>

#include "tools/arguments/exit_status.h"

namespace tarvo::prepare {

namespace {

constexpr char kNames[] = "one network";

arguments::ToolArguments Arguments() {
    return arguments::ToolArguments(
        "tarvo-prepare", "Orders and contracts the turns of a network and writes its hierarchy file (.CCH) beside it.");
}

// The options store into `line` by reference, so `line` must stay alive and in place until
// `arguments` has finished parsing.
void Describe(arguments::ToolArguments& arguments, CommandLine& line) {
    CLI::App& app = arguments.App();
    app.add_option("NETWORK", line.definition,
                   "The network definition file (a name without an extension is tried as name.NET, then name.net); "
                   "its .NOD and .LNK files are read and the .CCH file written")
        ->required()
        ->option_text(" ");
    app.add_flag("-q,--quiet", line.quiet, "Show no progress");
    // Words CLI11 cannot place are kept in app.remaining() instead of raising its own error, so
    // that RefuseExtras can word the refusal.
    app.allow_extras();
    app.footer(arguments::ExitStatusText("the hierarchy file was written",
                                         "the network cannot be read, its banned turns cannot be followed or "
                                         "the file cannot be written"));
}

/// CLI11's errors in plain words.
void Explain(const CLI::ParseError& error, const CLI::App& app, const std::vector<std::string>& given) {
    if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
        // The text is searched because the message quotes the user's value: "--quiet=maybe" splits
        // into "--quiet" and "maybe". An argument without '=' equals its own name and is passed
        // over.
        for (const std::string& argument : given) {
            const std::string name = argument.substr(0, argument.find('='));
            if (name != argument && (name == "--quiet" || name == "-q"))
                throw CommandLine::xUsage(name + " takes no value, not \"" + argument.substr(name.size() + 1) + "\"");
        }
        throw CommandLine::xUsage("--quiet takes no value");
    }
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        // Leftovers come first: with a mistyped option and no network, the unknown word is the
        // more useful thing to report.
        arguments::ToolArguments::RefuseExtras(app.remaining(), kNames);
        throw CommandLine::xUsage("give the network to prepare");
    }
}

/// As the engine finds a network: a name without an extension is tried as
/// name.NET, then name.net.
std::filesystem::path WithExtension(const std::filesystem::path& definition) {
    if (definition.has_extension()) return definition;
    std::filesystem::path upper = definition;
    std::filesystem::path lower = definition;
    upper += ".NET";
    lower += ".net";
    // When both files or neither exist the result is the .NET name, so the path returned need not
    // exist.
    return !std::filesystem::exists(upper) && std::filesystem::exists(lower) ? lower : upper;
}

}  // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& given) {
    CommandLine line;
    arguments::ToolArguments arguments = Arguments();
    Describe(arguments, line);
    line.request =
        arguments.Parse(given, [&](const CLI::ParseError& error, const CLI::App& app) { Explain(error, app, given); });
    // A request for help or the version needs no network, so its leftovers and its possibly empty
    // definition are not looked at.
    if (line.request != Request::kWork) return line;
    arguments::ToolArguments::RefuseExtras(arguments.App().remaining(), kNames);
    line.definition = WithExtension(line.definition);
    return line;
}

std::string CommandLine::Help() {
    CommandLine line;
    arguments::ToolArguments arguments = Arguments();
    Describe(arguments, line);
    return arguments.Help();
}

std::string CommandLine::Version() { return Arguments().Version(); }

}  // namespace tarvo::prepare

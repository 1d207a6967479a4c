/*
 * Declares the console's options with CLI11, parses the arguments into the caller's structure and
 * reduces the outcome to "go on" (no value) or an exit code. Options are bound by reference, so a
 * field whose option is not given keeps what the caller put there.
 */
#include "tools/telvane-console/console_options.h"

#include <CLI/CLI.hpp>

namespace telvane::console {

namespace {

// An empty file name would silently mean "none"; say so instead.
std::string NotEmpty(const std::string& value) { return value.empty() ? "a file name is required" : ""; }

}  // namespace

std::optional<int> ParseCommandLine(int argc, const char* const* argv, ConsoleOptions& options, std::ostream& out,
                                    std::ostream& err) {
    CLI::App app(
        "A demo host for the call-list control: registers the module, creates the control by its ProgID "
        "and drives it from the keyboard, logging the events it fires.",
        "telvane-console");
    app.set_version_flag("--version", "telvane-console " TARVO_VERSION);
    // The default is captured at this call, so options.module must already be filled in for --help
    // to show it.
    app.add_option("--module", options.module, "The module to register and load")
        ->type_name("PATH")
        ->check(NotEmpty)
        ->capture_default_str();
    app.add_option("--registry", options.registry, "The registry file (default: $TELVANE_REGISTRY, else the usual one)")
        ->type_name("PATH")
        ->check(NotEmpty);
    // An empty state path means that no state is kept, so NotEmpty stops --state "" from switching
    // saving off unnoticed.
    app.add_option("--state", options.state,
                   "Where the control's rows and settings are kept between runs (default: "
                   "$XDG_STATE_HOME/telvane/console.state, else ~/.local/state/telvane/console.state)")
        ->type_name("FILE")
        ->check(NotEmpty);
    CLI::Option* script =
        app.add_flag("--script", options.script, "Play a short sequence of calls, starting from an empty list");
    CLI::Option* screenshot =
        app.add_option("--screenshot", options.screenshot, "Play the script, save the window as a PNG file and exit")
            ->type_name("FILE.png")
            ->check(NotEmpty);
    // The script starts by clearing the list, which would defeat printing the restored rows, so
    // the parser refuses these combinations.
    app.add_flag("--print-rows", options.printRows,
                 "Print the rows restored from the state file, top first (extension, trunk, caller, tab-separated), "
                 "and exit without changing the file")
        ->excludes(script)
        ->excludes(screenshot);
    app.footer(
        "Exit codes:\n"
        "  0  success\n"
        "  1  failure: the module could not be registered, the control not created, the screenshot, the state\n"
        "     file or standard output not written\n"
        "  2  usage error: an unknown option, a missing value\n"
        "An unreadable or damaged state file is reported and the control starts from its defaults.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 prints the help, version or error text here and returns its own code. Help gives
        // 0; an unknown option gives 109, which becomes 2 like every other nonzero code.
        const int code = app.exit(error, out, err);
        return code == 0 ? kExitSuccess : kExitUsage;
    }
    // A screenshot given without --script still plays the script. This has to follow the parse,
    // when the path is known.
    if (!options.screenshot.empty()) {
        options.script = true;
    }
    return std::nullopt;
}

}  // namespace telvane::console

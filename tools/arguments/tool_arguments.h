#pragma once

#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace tarvo::arguments {

/// What a tool's arguments ask for: its work, its help or its version.
enum class Request { kWork, kHelp, kVersion };

/// The part of a tool's command line that every tool shares: its name and
/// description, -h/--help and --version, the exit status in the help, and
/// CLI11's parse turned into a Request or an xUsage in plain words. The tool
/// adds its own options and names to App().
class ToolArguments {
public:
    /// Turns a CLI11 error the tool words better into an xUsage; errors it
    /// returns from are reported in CLI11's words.
    using Explain = std::function<void(const CLI::ParseError& error, const CLI::App& app)>;

    ToolArguments(const std::string& program, const std::string& description);

    CLI::App& App() { return m_app; }
    /// "PROGRAM X.Y.Z", as --version prints it.
    std::string Version() const;
    std::string Help() const { return m_app.help(); }

    /// Parses the arguments after the program's name.
    /// @throws xUsage for wrong arguments.
    Request Parse(const std::vector<std::string>& arguments, const Explain& explain = {});

    /// Refuses what the parse left over: "there is no option -x" for an
    /// option, else "give `wanted`, not also "x"".
    /// @throws xUsage unless `extras` is empty.
    static void RefuseExtras(const std::vector<std::string>& extras, const std::string& wanted);

private:
    std::string m_program;
    CLI::App m_app;
};

}  // namespace tarvo::arguments

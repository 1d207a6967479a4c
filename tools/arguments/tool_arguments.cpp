/*
 * Turns CLI11's exceptions into a Request or an xUsage. The constructor registers the help and
 * version flags, and Parse catches what they raise. RefuseExtras is a separate step for names left
 * over after a successful parse.
 */
#include "tools/arguments/tool_arguments.h"

#include "tools/arguments/usage_error.h"

namespace tarvo::arguments {

ToolArguments::ToolArguments(const std::string& program, const std::string& description)
    : m_program(program), m_app(description, program) {
    m_app.set_help_flag("-h,--help", "Print this help and exit");
    m_app.set_version_flag("--version", Version(), "Print the version and exit");
}

std::string ToolArguments::Version() const { return m_program + " " + TARVO_VERSION; }

Request ToolArguments::Parse(const std::vector<std::string>& arguments, const Explain& explain) {
    // CLI11 derives its help and version exceptions from ParseError, so their handlers must stand
    // before the general one.
    try {
        // CLI11 takes the arguments last first.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        m_app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return Request::kHelp;
    } catch (const CLI::CallForVersion&) {
        return Request::kVersion;
    } catch (const CLI::ParseError& error) {
        if (explain) explain(error, m_app);
        throw xUsage(error.what());
    }
    return Request::kWork;
}

void ToolArguments::RefuseExtras(const std::vector<std::string>& extras, const std::string& wanted) {
    if (extras.empty()) return;
    const std::string& first = extras.front();
    // A lone "-" has size 1 and is reported as a surplus name, while "-x" is reported as an
    // unknown option.
    if (first.size() > 1 && first[0] == '-') throw xUsage("there is no option " + first);
    throw xUsage("give " + wanted + ", not also \"" + first + "\"");
}

}  // namespace tarvo::arguments

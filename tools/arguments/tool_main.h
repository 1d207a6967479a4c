#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/arguments/exit_status.h"
#include "tools/arguments/tool_arguments.h"
#include "tools/arguments/usage_error.h"

namespace tarvo::arguments {

/// A tool's main: reads the command line with `Line::Parse`, prints the
/// help or the version when asked, else runs `work`; says what was wrong
/// with the arguments on standard error. Returns the exit status.
template <class Line>
int ToolMain(const char* program, int argc, char** argv, const std::function<bool(Line&)>& work) {
    Line line;
    try {
        line = Line::Parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const xUsage& error) {
        std::fprintf(stderr, "%s: %s\nTry %s --help for the arguments.\n", program, error.what(), program);
        return kBadUsage;
    }
    switch (line.request) {
        case Request::kHelp:
            std::fputs(Line::Help().c_str(), stdout);
            return kDone;
        case Request::kVersion:
            std::printf("%s\n", Line::Version().c_str());
            return kDone;
        case Request::kWork:
            break;
    }
    return work(line) ? kDone : kFailed;
}

}  // namespace tarvo::arguments

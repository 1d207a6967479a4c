#pragma once

#include <stdexcept>
#include <string>

#include "tools/arguments/exit_status.h"

namespace CLI {
class App;
}

namespace tarvo::cli {

using arguments::kBadUsage;
using arguments::kDone;
using arguments::kFailed;

/// One subcommand of the tool. Setup declares the arguments and their checks
/// (CLI11 parses and checks them; nothing is opened); Run does the work.
class Command {
public:
    virtual ~Command() = default;

    /// The word that selects the command.
    virtual std::string Name() const = 0;
    /// One line for the help.
    virtual std::string Synopsis() const = 0;
    virtual void Setup(CLI::App& app) = 0;
    /// True when the work was done. Says why on standard error when it was
    /// not, or throws CommandError for main to say it.
    virtual bool Run() = 0;
};

/// A failure of the work, in words a user understands; the program exits
/// with kFailed.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tarvo::cli

#pragma once

#include <exception>
#include <string>

namespace tarvo::cli {

/// What an error of the route engine means, in words a user understands. The
/// engine's own texts are written for its developers ("Routeing Engine is
/// invalid"); a text this tool does not know is passed on, marked as the
/// engine's.
std::string InPlainWords(const std::exception& error);

}  // namespace tarvo::cli

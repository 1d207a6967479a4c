#include "tools/tarvo/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarvo::cli {

std::optional<std::string> CloseStandardOutput() {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    int reason = errno;
    // A write that failed earlier leaves the stream's error mark even when
    // nothing is left to flush.
    const bool unmarked = std::ferror(stdout) == 0;
    const bool closed = std::fclose(stdout) == 0;
    if (reason == 0) reason = errno;
    if (flushed && unmarked && closed) return std::nullopt;
    return reason != 0 ? std::strerror(reason) : "a write failed";
}

}  // namespace tarvo::cli

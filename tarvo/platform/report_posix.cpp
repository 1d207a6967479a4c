/*
 * Writes a text to standard error without buffering, going on after a partial write or a signal
 * and dropping the rest on other errors.
 */
#include "tarvo/platform/report.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace tarvo {

void WriteReport(const char* text) noexcept {
    if (text == nullptr) return;
    const char* p = text;
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace tarvo

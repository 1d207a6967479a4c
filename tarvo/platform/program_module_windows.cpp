/*
 * Asks Windows for the program's path and for entries of its string table resource. A null module
 * name stands for the program's executable in both lookups, so the library's own path and
 * resources are not used.
 */
#include "tarvo/platform/program_module.h"

#include <vector>

#include <windows.h>

namespace tarvo {

namespace {
constexpr std::size_t kMaxHostStringLength = 255;
}

std::string ProgramPath() {
    // The module of the process's program, not this library's.
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        // A path that does not fit is cut and n equals the buffer size, so only a smaller n proves
        // it complete.
        if (n < buffer.size()) return std::string(buffer.data(), n);
        if (buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::string ProgramDirectory() {
    const std::string path = ProgramPath();
    if (path.empty()) return {};
    const std::size_t separator = path.find_last_of("\\/");
    if (separator == std::string::npos) return "\\";
    return path.substr(0, separator + 1);
}

std::string HostString(unsigned id) {
    // One char beyond the limit leaves room for the null that LoadStringA writes.
    char text[kMaxHostStringLength + 1] = {};
    const int n = ::LoadStringA(::GetModuleHandleA(nullptr), id, text, static_cast<int>(sizeof text));
    if (n <= 0) return {};
    return std::string(text, static_cast<std::size_t>(n));
}

}  // namespace tarvo

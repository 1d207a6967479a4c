/*
 * Finds the running program through /proc/self/exe and derives its directory and its string
 * table's name from that path. HostString only adds ".strings" and leaves the search to
 * StringTableEntry, which reads the file from the top on each call. Failures come back as empty
 * strings.
 */
#include "tarvo/platform/program_module.h"

#include <charconv>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace tarvo {

namespace {
constexpr std::size_t kMaxHostStringLength = 255;
}

std::string ProgramPath() {
    std::vector<char> buffer(512);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        // readlink cuts long text silently and adds no null, so a completely filled buffer may
        // hold a shortened path and is retried at double size.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        }
        if (buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::string ProgramDirectory() {
    const std::string path = ProgramPath();
    if (path.empty()) return {};
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "/";
    return path.substr(0, slash + 1);
}

std::string StringTableEntry(const std::string& tableFile, unsigned id) {
    std::ifstream table(tableFile);
    std::string line;
    while (std::getline(table, line)) {
        if (line.empty() || line.front() == '#') continue;
        unsigned lineId = 0;
        const char* first = line.data();
        const char* last = line.data() + line.size();
        const auto [end, error] = std::from_chars(first, last, lineId);
        if (error != std::errc{} || lineId != id) continue;
        // A line with the id alone is a match with empty text, and the search ends there.
        if (end == last) return {};
        // The number must end at a blank or tab: for id 12, "12abc" is passed over.
        if (*end != ' ' && *end != '\t') continue;
        std::string text(end + 1, last);
        // Drops the carriage return that a file with Windows line ends leaves behind.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.size() > kMaxHostStringLength) text.resize(kMaxHostStringLength);
        return text;
    }
    return {};
}

std::string HostString(unsigned id) {
    const std::string program = ProgramPath();
    if (program.empty()) return {};
    return StringTableEntry(program + ".strings", id);
}

}  // namespace tarvo

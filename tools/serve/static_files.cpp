/*
 * Answers a request path with a file from a mounted folder. Find tries the mounts in the order
 * Mount added them, and whatever rules one out, from another prefix to a file that does not open,
 * only moves it on to the next. The file is read whole into the answer, so its size is checked
 * first.
 */
#include "tools/serve/static_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tarvo::cli {

namespace {

// The largest file served (bytes): Leaflet's script is some 150 KiB.
constexpr std::uintmax_t kLargestFile = 4 * 1024 * 1024;

std::string TypeOf(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    if (extension == ".js") return "text/javascript; charset=utf-8";
    if (extension == ".css") return "text/css; charset=utf-8";
    if (extension == ".png") return "image/png";
    if (extension == ".svg") return "image/svg+xml";
    if (extension == ".html") return "text/html; charset=utf-8";
    if (extension == ".json" || extension == ".map") return "application/json; charset=utf-8";
    return "application/octet-stream";
}

}  // namespace

bool StaticFiles::Mount(const std::string& prefix, const std::string& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return false;
    // The added '/' keeps "/leaflet" from matching "/leafletter.js".
    m_mounted.push_back({prefix + "/", folder});
    return true;
}

std::optional<HttpAnswer> StaticFiles::Find(const std::string& path) const {
    for (const Mounted& mounted : m_mounted) {
        if (path.compare(0, mounted.prefix.size(), mounted.prefix) != 0) continue;
        const std::filesystem::path relative(path.substr(mounted.prefix.size()));
        bool climbs = relative.empty();
        for (const std::filesystem::path& part : relative) climbs = climbs || part == "..";
        // After "/leaflet/", the path "/leaflet//a.js" leaves "/a.js"; joining an absolute path
        // would replace the folder instead of extending it.
        if (climbs || relative.is_absolute()) continue;
        const std::filesystem::path file = std::filesystem::path(mounted.folder) / relative;
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) continue;
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        if (error || size > kLargestFile) continue;
        std::ifstream in(file, std::ios::binary);
        std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that failed to open has its fail bit set without end of file, and is passed over
        // here.
        if (!in.good() && !in.eof()) continue;
        return HttpAnswer{200, std::move(body), TypeOf(file), {}};
    }
    return std::nullopt;
}

}  // namespace tarvo::cli

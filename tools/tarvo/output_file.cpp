/*
 * Tests a path by really opening it, so that the verdict and its reason come from the system.
 */
#include "tools/tarvo/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tools/tarvo/command.h"

namespace tarvo::cli {

void CheckWritable(const std::string& path, const std::string& kind) {
    std::error_code unknown;
    const bool existed = std::filesystem::exists(path, unknown);
    // Append mode creates a missing file but keeps what an existing one holds.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) throw CommandError("cannot write the " + kind + " " + path + ": " + std::strerror(errno));
    std::fclose(file);
    if (!existed) std::remove(path.c_str());
}

}  // namespace tarvo::cli

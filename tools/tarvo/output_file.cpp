#include "tools/tarvo/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "tools/tarvo/command.h"

namespace tarvo::cli {

void CheckWritable(const std::string& path, const std::string& kind) {
    const bool existed = ::access(path.c_str(), F_OK) == 0;
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) throw CommandError("cannot write the " + kind + " " + path + ": " + std::strerror(errno));
    std::fclose(file);
    if (!existed) std::remove(path.c_str());
}

}  // namespace tarvo::cli

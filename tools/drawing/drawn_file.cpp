/*
 * Opens and closes an output stream, turning a failure into an exception with the system's reason.
 */
#include "tools/drawing/drawn_file.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tarvo::cli {

std::ofstream CreatedFile(const std::string& fileName, const std::string& kind) {
    std::ofstream out(fileName);
    if (!out.is_open())
        throw std::runtime_error("cannot create the " + kind + " " + fileName + ": " + std::strerror(errno));
    return out;
}

void FinishFile(std::ofstream& out, const std::string& fileName, const std::string& kind) {
    out.close();
    // Closing flushes the buffer, and the stream keeps earlier write errors, so this one check
    // covers both.
    if (out.fail()) throw std::runtime_error("cannot write the " + kind + " " + fileName + ": " + std::strerror(errno));
}

}  // namespace tarvo::cli

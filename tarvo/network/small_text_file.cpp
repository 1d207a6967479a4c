/*
 * Reads a whole file through BinaryFile, checking its size against the caller's limit before
 * memory is taken for the text.
 */
#include "tarvo/network/small_text_file.h"

#include "tarvo/network/binary_file.h"

namespace tarvo {

std::optional<std::string> ReadSmallTextFile(const std::string& path, std::size_t largest) {
    BinaryFile file(path);
    if (!file.IsOpen()) return std::nullopt;
    const std::optional<std::uint64_t> size = file.Size();
    if (!size || *size > largest) return std::nullopt;
    std::string text(static_cast<std::size_t>(*size), '\0');
    // An empty file yields an empty string, not nullopt.
    if (!text.empty() && !file.ReadAt(0, text.data(), text.size())) return std::nullopt;
    return text;
}

}  // namespace tarvo

/*
 * Gives the fuzz targets real files to open and packs two files into one input. SplitTwoFiles
 * undoes JoinTwoFiles, so a seed made by one is read back by the other. The views it returns point
 * into the caller's input and hold no bytes of their own, so they must not outlive it.
 */
#include "fuzz/fuzz_input.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace tarvo::fuzz {

namespace fs = std::filesystem;

ScratchFolder& ScratchFolder::Instance() {
    static ScratchFolder folder;
    return folder;
}

ScratchFolder::ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "tarvo-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern must be a writable string and afterwards
    // holds the real folder name.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
    m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
    // The error_code overload does not report failures by throwing, which matters in a destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string ScratchFolder::Write(const std::string& name, std::string_view bytes) const {
    const fs::path path = m_path / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test after flushing
    // covers them all.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

TwoFiles SplitTwoFiles(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return {std::string_view(reinterpret_cast<const char*>(data), size), {}};
    // The top byte is widened before the shift because 0x80 or more shifted by 24 would not fit an
    // int. Bytes 05 01 00 00 give 5 + 256 = 261.
    const std::size_t firstLength = data[0] | (data[1] << 8) | (data[2] << 16) | (std::size_t{data[3]} << 24);
    const std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);
    if (firstLength >= rest.size()) return {rest, {}};
    return {rest.substr(0, firstLength), rest.substr(firstLength)};
}

std::string JoinTwoFiles(std::string_view first, std::string_view second) {
    std::string bytes;
    const auto n = static_cast<std::uint32_t>(first.size());
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((n >> shift) & 0xFF));
    bytes.append(first);
    bytes.append(second);
    return bytes;
}

}  // namespace tarvo::fuzz

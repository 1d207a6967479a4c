/*
 * Reads, writes and applies the manifest that binds the files of one network build together. Read
 * loads the text and passes it to Parse, which accepts the layout Text writes; both hash
 * everything before the last line. Check compares the listed files with their entries, using
 * Measure for the content, and CompleteSwitch uses Measure to decide which staged files may be
 * moved into place. CheckCompletingSwitch joins the two: it checks, moves staged files if
 * something did not match, and checks again if any moved.
 */
#include "tarvo/network/network_manifest.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "tarvo/network/binary_file.h"
#include "tarvo/network/content_hash.h"
#include "tarvo/network/small_text_file.h"

namespace tarvo {

namespace {

/// Files are hashed in pieces of this many bytes.
constexpr std::size_t kReadPiece = 256 * 1024;

// Pads with zeros to 16 digits, the exact length ParseHex demands; the 17th character is the
// terminator.
std::string Hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// Takes exactly 16 digits, lower case only, as Hex writes them. Each digit shifts the value four
// bits up: a text ending in "2f" after zeros gives 2, then 2 * 16 + 15 = 47. On failure value may
// hold a partial result.
bool ParseHex(const std::string& text, std::uint64_t& value) {
    if (text.size() != 16) return false;
    value = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return false;
        }
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return true;
}

std::uint64_t TextHash(const std::string& text) {
    ContentHash hash;
    hash.Add(text.data(), text.size());
    return hash.Value();
}

// The limit of 19 digits rules out overflow: the largest such number, 9999999999999999999, is
// below 2^64, about 1.8 * 10^19. Signs and spaces are refused.
bool ParseDecimal(const std::string& text, std::uint64_t& value) {
    if (text.empty() || text.size() > 19) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

/// A plain file name: no folder, nothing hidden, no way out of the folder.
bool PlainName(const std::string& name) {
    // Names are appended to a folder path, so separators and colons are refused; the test for a
    // leading dot also stops "." and "..".
    return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find(':') == std::string::npos;
}

}  // namespace

NetworkManifest NetworkManifest::Parse(const std::string& text, const std::string& path) {
    const auto fail = [&](const std::string& what) { return xManifestError("Network manifest " + path + " " + what); };
    // The last line checks the text before it, so that a manifest cut at a
    // line's end, or damaged anywhere, is refused as a whole.
    const std::size_t last = text.size() < 2 ? std::string::npos : text.rfind('\n', text.size() - 2);
    std::uint64_t check = 0;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It also disposes of an empty text before text.back() is called below.
    if (text.rfind(std::string(kHeading) + "\n", 0) != 0) throw fail("is not a network manifest");
    // The last line starts at last + 1; "check " takes six characters, so the hash starts at last
    // + 7 and runs up to the final newline. With last = 99 the text must be 124 characters long:
    // 124 - 99 - 8 leaves the 16 digits.
    if (last == std::string::npos || text.back() != '\n' || text.compare(last + 1, 6, "check ") != 0 ||
        !ParseHex(text.substr(last + 7, text.size() - last - 8), check) ||
        check != TextHash(text.substr(0, last + 1))) {
        throw fail("is damaged: its last line does not check the text before it");
    }
    std::istringstream lines(text.substr(0, last + 1));
    std::string line;
    // Skips the heading, which was compared above; counting from 1 keeps the line numbers in the
    // errors true to the file.
    std::getline(lines, line);
    NetworkManifest manifest;
    int number = 1;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream fields(line);
        std::string word;
        fields >> word;
        std::string rest;
        // Only the first stamp line is taken here. A second one falls through to the file branch
        // and is refused there, as is an empty line or an unknown word.
        if (word == "stamp" && manifest.m_stamp.empty()) {
            if (!(fields >> manifest.m_stamp) || fields >> rest)
                throw fail("line " + std::to_string(number) + " is damaged");
            continue;
        }
        Entry entry;
        std::string size;
        std::string hash;
        // Reading into rest must fail: a further word on the line means damage. For the same
        // reason a file name containing a space cannot be listed.
        if (word != "file" || !(fields >> entry.name >> size >> hash) || fields >> rest || !PlainName(entry.name) ||
            !ParseDecimal(size, entry.size) || !ParseHex(hash, entry.hash)) {
            throw fail("line " + std::to_string(number) + " is damaged");
        }
        manifest.m_entries.push_back(entry);
    }
    if (manifest.m_stamp.empty() || manifest.m_entries.empty()) throw fail("is incomplete");
    return manifest;
}

std::optional<NetworkManifest> NetworkManifest::Read(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // Absent: a network written without one. Anything else there that is no
    // regular file (a folder, a FIFO) makes a damaged network.
    if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
    // A status that could not be determined is not not_found, so it ends here as an error and is
    // not taken for an absent manifest.
    if (status.type() != std::filesystem::file_type::regular)
        throw xManifestError("Network manifest " + path + " is not a regular file");
    const std::optional<std::string> text = ReadSmallTextFile(path, kLargestText);
    if (!text) throw xManifestError("Network manifest " + path + " cannot be read");
    return Parse(*text, path);
}

// The entry's name is the path as given, not a listed name, so callers compare only size and hash.
// An empty file gives size 0 and the hash of no bytes.
std::optional<NetworkManifest::Entry> NetworkManifest::Measure(const std::string& path) {
    BinaryFile file(path);
    const std::optional<std::uint64_t> size = file.Size();
    if (!file.IsOpen() || !size) return std::nullopt;
    ContentHash hash;
    std::vector<unsigned char> piece(kReadPiece);
    std::uint64_t done = 0;
    while (done < *size) {
        // The last piece is shortened to what remains: 600000 bytes are read as 262144, 262144 and
        // 75712.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), *size - done));
        if (!file.ReadAt(done, piece.data(), want)) return std::nullopt;
        hash.Add(piece.data(), want);
        done += want;
    }
    return Entry{path, *size, hash.Value()};
}

std::string NetworkManifest::Text() const {
    std::string text = std::string(kHeading) + "\nstamp " + m_stamp + "\n";
    for (const Entry& entry : m_entries)
        text += "file " + entry.name + " " + std::to_string(entry.size) + " " + Hex(entry.hash) + "\n";
    // The hash covers the newline of the last file line too, the same span Parse cuts off before
    // comparing.
    return text + "check " + Hex(TextHash(text)) + "\n";
}

// Looks at the last four characters only, ignoring the case of ASCII letters, so "roads.cch" and
// "ROADS.CCH" both match.
bool NetworkManifest::CheckedElsewhere(const std::string& name) {
    if (name.size() < 4) return false;
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return extension == ".CCH";
}

std::vector<NetworkManifest::FileCheck> NetworkManifest::Check(const std::string& folder) const {
    std::vector<FileCheck> checks;
    for (const Entry& entry : m_entries) {
        if (CheckedElsewhere(entry.name)) continue;
        FileCheck check;
        check.path = folder + entry.name;
        BinaryFile file(check.path);
        const std::optional<std::uint64_t> size = file.Size();
        if (!file.IsOpen() || !size) {
            check.verdict = FileCheck::Verdict::kMissing;
            check.problem = "is missing or is not a regular file";
        } else if (*size != entry.size) {
            check.size = *size;
            check.verdict = FileCheck::Verdict::kWrongSize;
            check.problem = "is " + std::to_string(*size) + " bytes long; the manifest says " +
                            std::to_string(entry.size) + " (a truncated file, or one from another build)";
        } else {
            // Measure opens the file for itself, so this handle is given up first. A file that
            // then cannot be read counts as wrong content.
            file.Close();
            check.size = *size;
            const std::optional<Entry> found = Measure(check.path);
            if (!found || found->hash != entry.hash) {
                check.verdict = FileCheck::Verdict::kWrongContent;
                check.problem =
                    "does not match its checksum in the manifest (a damaged file, or one from "
                    "another build)";
            }
        }
        checks.push_back(check);
    }
    return checks;
}

}  // namespace tarvo

namespace tarvo {

// The leading dot keeps the folder's name apart from listed files, since PlainName refuses such
// names.
std::string NetworkManifest::StagingFolderName(const std::string& definitionFileName, const std::string& stamp) {
    return "." + definitionFileName + "." + stamp + ".build";
}

// Can be repeated after an interruption: a file already moved is no longer in staging, so Measure
// finds nothing and the loop goes on.
bool NetworkManifest::CompleteSwitch(const std::string& folder, const std::string& definitionFileName) const {
    const std::filesystem::path here = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    const std::filesystem::path staging = here / StagingFolderName(definitionFileName, m_stamp);
    std::error_code error;
    if (!std::filesystem::is_directory(staging, error)) return false;
    bool moved = false;
    // Hierarchy files are not skipped here as they are in Check, so they move with the rest.
    for (const Entry& entry : m_entries) {
        const std::filesystem::path staged = staging / entry.name;
        const std::optional<Entry> found = Measure(staged.string());
        if (!found || found->size != entry.size || found->hash != entry.hash) continue;
        // A failed rename only sets error and leaves the other files their turn; a success clears
        // it, so each file is judged on its own.
        std::filesystem::rename(staged, here / entry.name, error);
        moved = moved || !error;
    }
    return moved;
}

std::vector<NetworkManifest::FileCheck> NetworkManifest::CheckCompletingSwitch(
    const std::string& folder, const std::string& definitionFileName) const {
    std::vector<FileCheck> checks = Check(folder);
    const bool whole = std::all_of(checks.begin(), checks.end(),
                                   [](const FileCheck& check) { return check.verdict == FileCheck::Verdict::kGood; });
    // A network that checks out never touches staging, and the second full check runs only if a
    // file was moved.
    if (!whole && CompleteSwitch(folder, definitionFileName)) checks = Check(folder);
    return checks;
}

}  // namespace tarvo

/*
 * Reads a network's definition file, and names the network's other files after it. Read takes six
 * numbers from the text, then splits the path and remembers its drive, directory, base name and
 * the letter case of its extension. FileName joins those parts with the extension for the wanted
 * kind, so it needs a successful Read first; after Reset the parts are empty.
 */
#include "tarvo/network/network_definition.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

#include "tarvo/network/small_text_file.h"
#include "tarvo/platform/paths.h"

namespace tarvo {

namespace {

const char* Extension(NetworkFileKind kind) {
    switch (kind) {
        case NetworkFileKind::Definition:
            return "NET";
        case NetworkFileKind::Nodes:
            return "NOD";
        case NetworkFileKind::Links:
            return "LNK";
        case NetworkFileKind::LinkText:
            return "TXT";
        case NetworkFileKind::LinkTextIndex:
            return "TDX";
        case NetworkFileKind::Tokens:
            return "TOK";
        case NetworkFileKind::GazetteerData:
            return "GAZ";
        case NetworkFileKind::GazetteerIndex:
            return "GDX";
        case NetworkFileKind::Importance:
            return "IMP";
        case NetworkFileKind::RoadNames:
            return "RNS";
        case NetworkFileKind::RoadNumbers:
            return "RNM";
        case NetworkFileKind::Manifest:
            return "MAN";
    }
    return "";
}

/// Six numbers and what a writer adds after them; a longer file is not a
/// definition.
constexpr std::size_t kLargestDefinition = 4096;

// Needs at least one letter and no capital: "net" passes, while "Net", "123" and an empty
// extension do not, and so give upper-case names.
bool AllLowerCase(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); }) &&
           std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isupper(c); });
}

}  // namespace

NetworkDefinition::NetworkDefinition(const std::string& path) {
    Reset();
    if (!Read(path)) throw std::logic_error("Unable to open network definition file" + path);
}

void NetworkDefinition::Reset() {
    m_directory.clear();
    m_drive.clear();
    m_baseName.clear();
    m_lowerCaseExtensions = false;
    m_metric = 0;
    m_reserved2 = 0;
    m_textFormat = 0;
    m_generatorFlag = 1;
    m_reserved5 = 0;
    m_reserved6 = 0;
}

bool NetworkDefinition::Read(const std::string& path) {
    const std::optional<std::string> text = ReadSmallTextFile(path, kLargestDefinition);
    std::istringstream file(text.value_or(std::string()));
    if (text) {
        file >> m_metric >> m_reserved2 >> m_textFormat >> m_generatorFlag >> m_reserved5 >> m_reserved6;
    }
    // Extraction fails on a missing, malformed or out-of-range number, such as 70000 for the
    // 16-bit fifth one. Reaching the end of the text straight after the sixth is no failure, and
    // text after it is ignored. Reset clears the numbers already taken, so a failed read leaves no
    // mixture.
    if (!text || !file) {
        Reset();
        return false;
    }
    const PathParts parts = SplitPath(path);
    m_drive = parts.drive;
    m_directory = parts.directory;
    m_baseName = parts.baseName;
    m_lowerCaseExtensions = AllLowerCase(parts.extension);
    return true;
}

std::string NetworkDefinition::FileName(NetworkFileKind kind) const {
    std::string extension = std::string(".") + Extension(kind);
    if (m_lowerCaseExtensions) {
        // The lambda takes unsigned char because std::tolower is undefined for negative values
        // other than EOF.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    return JoinPath({m_drive, m_directory, m_baseName, extension});
}

}  // namespace tarvo

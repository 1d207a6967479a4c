#pragma once

#include <cstdint>
#include <string>

namespace tarvo {

/// The files of one network, each named after the definition file with its
/// own extension.
enum class NetworkFileKind {
    Definition,      // NET
    Nodes,           // NOD
    Links,           // LNK
    LinkText,        // TXT
    LinkTextIndex,   // TDX
    Tokens,          // TOK
    GazetteerData,   // GAZ
    GazetteerIndex,  // GDX
    Importance,      // IMP
    RoadNames,       // RNS
    RoadNumbers,     // RNM
    Manifest,        // MAN: the build's stamp, each file's size and checksum
};

/// The network definition file: six numbers that say how the network is to be
/// read, and the directory and base name from which every other file of the
/// network is named.
///
/// @throws std::logic_error "Unable to open network definition file<path>"
///         from the constructor when the file cannot be read.
class NetworkDefinition {
public:
    explicit NetworkDefinition(const std::string& path);

    /// Restores the defaults: every number 0 except generatorFlag, which is 1.
    void Reset();
    /// Reads the six numbers; false (and the defaults) when the file cannot be
    /// opened or does not hold six valid numbers.
    bool Read(const std::string& path);

    /// The name of one of the network's files. The extension takes the letter
    /// case of the definition file's own: ROADS.NET gives ROADS.NOD, roads.net
    /// gives roads.nod.
    std::string FileName(NetworkFileKind kind) const;

    std::int32_t Metric() const { return m_metric; }
    std::int32_t Reserved2() const { return m_reserved2; }
    std::int32_t TextFormat() const { return m_textFormat; }
    std::int32_t GeneratorFlag() const { return m_generatorFlag; }
    std::uint16_t Reserved5() const { return m_reserved5; }
    std::uint32_t Reserved6() const { return m_reserved6; }

    const std::string& Directory() const { return m_directory; }
    const std::string& BaseName() const { return m_baseName; }

private:
    std::string m_directory;
    std::string m_drive;
    std::string m_baseName;
    bool m_lowerCaseExtensions = false;
    std::int32_t m_metric = 0;  ///< 0: miles; otherwise kilometres
    std::int32_t m_reserved2 = 0;
    std::int32_t m_textFormat = 0;     ///< which route text generator: 0 or 1
    std::int32_t m_generatorFlag = 1;  ///< handed to the route text generator
    std::uint16_t m_reserved5 = 0;
    std::uint32_t m_reserved6 = 0;
};

}  // namespace tarvo

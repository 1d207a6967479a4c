#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvo {

/// The manifest of a network (`.MAN` beside the definition file): the stamp
/// of the build that wrote the network, and the name, size and checksum of
/// each of its files. It ties the files into one set, so that a file from
/// another build, a truncated one or a damaged one is refused when the
/// network opens. A network without a manifest (written by another tool)
/// is read as its files are.
///
/// The text, one item a line:
///
///     tarvo network manifest 1
///     stamp 3f9a0c12d4e5b6a7
///     file ROADS.NET 12 9c3e6a1f0b2d4c58
///     check 5d0f3b7e9a214c66
///
/// each file by its name in the network's folder, its size in bytes
/// (decimal) and its 64-bit content hash (16 hexadecimal digits); the last
/// line is the content hash of all the lines before it. The hierarchy file
/// (NAME.CCH) is listed as the others are, so that it switches with them,
/// but it is not checked at open (CheckedElsewhere).
class NetworkManifest {
public:
    /// A manifest that cannot be read or is not one.
    class xManifestError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    struct Entry {
        std::string name;  ///< the file's name, without a folder
        std::uint64_t size = 0;
        std::uint64_t hash = 0;
    };

    /// What the check of one listed file found.
    struct FileCheck {
        enum class Verdict { kGood, kMissing, kWrongSize, kWrongContent };
        std::string path;
        Verdict verdict = Verdict::kGood;
        std::uint64_t size = 0;  ///< as found (0 when missing)
        std::string problem;     ///< "is 120 bytes long; the manifest says 240", empty when good
    };

    /// The first line of every manifest.
    static constexpr char kHeading[] = "tarvo network manifest 1";
    /// A manifest longer than this is not one (a network has a dozen files).
    static constexpr std::size_t kLargestText = 64 * 1024;

    NetworkManifest() = default;
    NetworkManifest(std::string stamp, std::vector<Entry> entries)
        : m_stamp(std::move(stamp)), m_entries(std::move(entries)) {}

    /// @throws xManifestError naming the manifest and the fault.
    static NetworkManifest Parse(const std::string& text, const std::string& path);
    /// The manifest at path, or nothing when there is none.
    /// @throws xManifestError when it is there but cannot be read or is not
    ///         a manifest.
    static std::optional<NetworkManifest> Read(const std::string& path);

    /// The size and content hash of a regular file, or nothing when it
    /// cannot be opened as one or read to its end.
    static std::optional<Entry> Measure(const std::string& path);

    std::string Text() const;
    const std::string& Stamp() const { return m_stamp; }
    const std::vector<Entry>& Entries() const { return m_entries; }

    /// Checks every listed file in the folder (a path ending in a
    /// separator, or empty for the current folder), in the manifest's
    /// order, but those checked elsewhere. Sizes are compared before any
    /// content is read, so that a huge file is refused without being read.
    std::vector<FileCheck> Check(const std::string& folder) const;

    /// A file the network opens without, listed so that a switch moves it
    /// with the rest but left out of Check: the hierarchy (NAME.CCH), which
    /// its reader checks against the network's records by its own stamp,
    /// and which may be deleted or prepared anew after the build.
    static bool CheckedElsewhere(const std::string& name);

    /// The staging folder in which the network builder writes the files
    /// of the build with this stamp, beside the definition file
    /// (".ROADS.NET.<stamp>.build").
    static std::string StagingFolderName(const std::string& definitionFileName, const std::string& stamp);

    /// Completes a switch to this manifest's build that was cut short (the
    /// builder killed after it put the manifest in place) or is under way:
    /// each file still in the staging folder named by the stamp, and of the
    /// size and checksum listed, is moved into the folder. A file moved by
    /// someone else meanwhile is passed over. True when any was moved.
    bool CompleteSwitch(const std::string& folder, const std::string& definitionFileName) const;

    /// Check, after completing a switch when some file does not match.
    std::vector<FileCheck> CheckCompletingSwitch(const std::string& folder,
                                                 const std::string& definitionFileName) const;

private:
    std::string m_stamp;
    std::vector<Entry> m_entries;
};

}  // namespace tarvo

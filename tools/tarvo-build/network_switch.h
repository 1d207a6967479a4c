#pragma once

#include <filesystem>
#include <string>

namespace tarvo::build {

/// Puts a newly written network in place of the old one so that the engine
/// never opens a mix of the two.
///
/// The files are written into a staging folder beside the network
/// (`.ROADS.NET.<stamp>.build`), under their final names, and flushed to
/// disk. Commit then writes the manifest (every file's size and checksum and
/// the build's stamp), renames it into place (the moment the new network
/// becomes the network), renames the other files after it, removes files of
/// the old network that the new one lacks, and removes the staging folder.
/// Before the manifest's rename a reader finds the old network whole, after
/// the last file's the new one. In between, a reader that opens the network
/// finds files that do not match the manifest and the staging folder its
/// stamp names, and moves the rest in itself (NetworkManifest::
/// CompleteSwitch), so it too opens the new network whole; the builder
/// passes over a file moved that way. The polite stop signals wait until
/// the switch is done.
///
/// A build that fails or is stopped before Commit leaves the old network as
/// it was: the destructor (or the stop signal's handler) removes the staging
/// folder. One that is killed leaves its staging folder, which the next
/// build removes; killed inside the switch, the first open or the next
/// build completes it.
class NetworkSwitch {
public:
    /// Makes the staging folder, after completing a switch that a kill cut
    /// short and removing what killed builds left.
    /// @throws xOutputFolder when the network exists and overwrite is false,
    ///         or when the staging folder cannot be made.
    NetworkSwitch(const std::filesystem::path& definitionPath, bool overwrite);
    ~NetworkSwitch();
    NetworkSwitch(const NetworkSwitch&) = delete;
    NetworkSwitch& operator=(const NetworkSwitch&) = delete;

    /// Where the writers put the definition file; its siblings go beside it.
    std::filesystem::path StagedDefinition() const { return m_staging / m_definition.filename(); }

    /// Flushes the staged files, writes the manifest and switches.
    /// @throws xOutputFolder naming the file and the system's reason; once
    ///         the manifest is in place, what is still staged stays for the
    ///         first open or the next build to move in.
    void Commit();

    /// The staging folder's name for a network and a stamp.
    static std::string StagingName(const std::filesystem::path& definitionPath, const std::string& stamp);

private:
    void Recover() const;

    std::filesystem::path m_definition;
    std::filesystem::path m_folder;
    std::string m_stamp;
    std::filesystem::path m_staging;
    bool m_switched = false;  ///< the manifest is in place
};

}  // namespace tarvo::build

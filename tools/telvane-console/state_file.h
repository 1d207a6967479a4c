#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace telvane::console {

// The file the console keeps its state in between runs. Reads take the
// whole file; writes go to a temporary file beside it that is flushed to
// disk and then renamed over it, so a crash leaves the old state or the new
// one, never half of either. The folder is made (owner only) when missing.
class StateFile {
public:
    explicit StateFile(std::string path) : m_path(std::move(path)) {}

    // $XDG_STATE_HOME/telvane/console.state, else
    // ~/.local/state/telvane/console.state; empty when neither is known.
    static std::string DefaultPath();

    const std::string& Path() const { return m_path; }
    bool Exists() const;
    // Null, with the reason in `error`, when the file cannot be read.
    std::optional<std::vector<std::uint8_t>> Read(std::string& error) const;
    // False, with the reason in `error`, when the state was not written; the
    // file then still holds what it held before.
    bool Write(const std::vector<std::uint8_t>& bytes, std::string& error) const;
    // Removes the temporary files of writers that were killed before they
    // could finish or clean up (".NAME.PID.XXXXXX" beside the file, PID no
    // longer running). Another console's file while it writes is kept.
    void RemoveLeftovers() const;

private:
    // ".NAME.": how this file's temporary files begin.
    std::string LeftoverPrefix() const;
    bool WriteInPlace(const std::vector<std::uint8_t>& bytes, std::string& error) const;

    std::string m_path;
};

}  // namespace telvane::console

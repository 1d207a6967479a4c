#pragma once

#include <fstream>
#include <ostream>
#include <string>

namespace tarvo::output {

/// A file a tool writes for its user, which never leaves half a file where
/// the user looks. A target that is missing or a regular file is written
/// under a temporary name in the same folder (".NAME.part-XXXXXXXX.EXT",
/// keeping the extension), flushed to the disk, closed and only then
/// renamed over the target; when anything fails, the temporary file is
/// removed and the target is as it was. A target that is something else (a
/// link, a device such as /dev/stdout, a FIFO) is written in place and is
/// never removed, whatever happens; a folder is refused. An existing file
/// this process may not write to is refused rather than replaced.
///
/// Every failure is an OutputError "cannot write the KIND PATH: REASON",
/// with the target's path and the system's reason.
class ReplacedFile {
public:
    enum class Mode {
        kBinary,
        kText,  ///< line ends as the system writes them (CR LF on Windows)
    };

    /// Checks that an output can be written at the target before any work
    /// is done, so that a mistyped folder is found at once; leaves nothing
    /// behind and opens no target that is not a regular file (a FIFO would
    /// wait for a reader).
    /// @throws OutputError
    static void CheckWritable(const std::string& target, const std::string& kind);

    /// Makes the temporary file, or chooses to write the target in place.
    /// @throws OutputError
    ReplacedFile(std::string target, std::string kind, Mode mode = Mode::kBinary);
    /// Removes the temporary file unless the file was committed.
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    /// Where the bytes go: the temporary file, or the target itself when it
    /// is written in place. For a writer that opens files by name.
    const std::string& Path() const { return m_path; }
    bool InPlace() const { return m_inPlace; }
    /// A stream on Path(), opened on first use.
    /// @throws OutputError when it cannot be opened.
    std::ostream& Stream();
    /// Closes the stream, flushes the file to the disk and renames it over
    /// the target.
    /// @throws OutputError; the temporary file is removed first.
    void Commit();

private:
    [[noreturn]] void Fail(int error);

    std::string m_target;
    std::string m_kind;
    std::string m_path;
    Mode m_mode;
    bool m_inPlace = false;
    bool m_replacesFile = false;  ///< the target is an existing regular file
    bool m_finished = false;
    std::ofstream m_stream;
};

}  // namespace tarvo::output

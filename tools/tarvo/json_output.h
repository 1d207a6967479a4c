#pragma once

#include <string>

namespace CLI {
class App;
}

namespace tarvo::cli {

/// Where a command writes its answer as JSON: on standard output instead of
/// the text (--format json), to a file (--json FILE), both or neither. The
/// whole text is made before any of it is written, so a command that fails
/// writes no JSON at all.
struct JsonOutput {
    std::string format = "text";
    std::string file;

    /// Declares --format text|json and --json FILE.
    void AddOptions(CLI::App& app);
    bool Wanted() const { return OnStandardOutput() || !file.empty(); }
    /// The JSON takes the place of the text on standard output.
    bool OnStandardOutput() const;
    /// @throws output::OutputError when the file cannot be written.
    void CheckWritable() const;
    /// Writes an answer made as JSON text. The file replaces what was there
    /// only once it is whole (output::ReplacedFile).
    /// @throws output::OutputError, or CommandError for standard output,
    ///         with the system's reason when the answer cannot be written.
    void WriteText(const std::string& text) const;
};

}  // namespace tarvo::cli

/*
 * Sends a finished JSON answer to a file, to standard output or to both, as the options ask.
 */
#include "tools/tarvo/json_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

#include <CLI/CLI.hpp>

#include "tools/output/replaced_file.h"
#include "tools/tarvo/command.h"

namespace tarvo::cli {

namespace {

constexpr char kJson[] = "json";
constexpr char kKind[] = "JSON file";

}  // namespace

void JsonOutput::AddOptions(CLI::App& app) {
    app.add_option("--format", format, "The answer on standard output: text, or json instead of the text")
        ->capture_default_str()
        ->check(CLI::IsMember({"text", kJson}, CLI::ignore_case));
    app.add_option("--json", file, "Also write the answer as JSON to FILE")->type_name("FILE");
}

// The option accepts any letter case, so the value is lowered before it is compared: "JSON" counts
// as json.
bool JsonOutput::OnStandardOutput() const { return CLI::detail::to_lower(format) == kJson; }

void JsonOutput::CheckWritable() const {
    if (!file.empty()) output::ReplacedFile::CheckWritable(file, kKind);
}

void JsonOutput::WriteText(const std::string& answer) const {
    const std::string text = answer + "\n";
    // The file comes first: if writing it throws, nothing has reached standard output.
    if (!file.empty()) {
        output::ReplacedFile out(file, kKind);
        out.Stream() << text;
        out.Commit();
    }
    if (OnStandardOutput()) {
        // The flush is checked too, because fwrite may only fill the buffer and a full disk can
        // show up first when it is emptied.
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
            throw CommandError(std::string("cannot write the answer on standard output: ") + std::strerror(errno));
    }
}

}  // namespace tarvo::cli

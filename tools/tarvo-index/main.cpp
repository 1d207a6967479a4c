// tarvo-index NETWORK: writes the gazetteer index (GDX) of a network from
// its gazetteer data file (GAZ), both beside the definition file.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#include "tarvo/gazetteer/place_record.h"
#include "tools/netwriter/file_error.h"
#include "tools/netwriter/gazetteer_writer.h"
#include "tools/netwriter/network_writer.h"

namespace {

// The exit statuses that the help footer promises to scripts.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsageError = 2;
/// The width of the network's files, which its node file's type bytes tell;
/// a network without a readable node file is taken as narrow.
tarvo::NetworkWidth WidthOf(const std::filesystem::path& nodeFile) {
    char header[8] = {};
    std::ifstream file(nodeFile, std::ios::binary);
    // The four type bytes follow the first four bytes of the file. A missing file or one shorter
    // than 8 bytes fails the read and falls through to narrow.
    if (file.read(header, sizeof header) && std::string(header + 4, 4) == "NODW") return tarvo::NetworkWidth::kWide;
    return tarvo::NetworkWidth::kNarrow;
}

/// Indexes one network's gazetteer: checks the data file before the index
/// is touched, so that a damaged data file leaves the old index as it was.
class IndexCommand {
public:
    explicit IndexCommand(std::filesystem::path definition) : m_definition(std::move(definition)) {
        // Only a name without an extension gets one, so "city" becomes "city.NET" and a name with
        // another extension stays as given.
        if (!m_definition.has_extension()) m_definition += ".NET";
    }

    // Works out the sibling files and the record size, checks the data file's size and only then
    // builds the index. Exceptions thrown inside the try block end here as one line on standard
    // error and a false result, which main turns into the failure status.
    bool Run() const {
        const std::filesystem::path data = tarvo::netwriter::SiblingFile(m_definition, "GAZ");
        const std::filesystem::path index = tarvo::netwriter::SiblingFile(m_definition, "GDX");
        const tarvo::NetworkWidth width = WidthOf(tarvo::netwriter::SiblingFile(m_definition, "NOD"));
        // Bytes of one gazetteer record; record 0 is the blank one.
        const std::uintmax_t recordSize = tarvo::PlaceRecordSize(width);
        try {
            // Opening the file shows that it can be read, which its size alone would not. The
            // stream is a temporary and is closed again before the index is built.
            if (!std::ifstream(data, std::ios::binary))
                throw std::runtime_error(tarvo::netwriter::FileError("read", data));
            std::error_code error;
            const std::uintmax_t size = std::filesystem::file_size(data, error);
            if (error) throw std::runtime_error(tarvo::netwriter::FileError("read", data, error.value()));
            // With records of 100 bytes, 300 bytes pass as two places, 100 are refused as a blank
            // record alone and 250 as a broken last record. The first test also refuses an empty
            // file, which the remainder test would let through.
            if (size < 2 * recordSize || size % recordSize != 0) {
                throw std::runtime_error(data.string() + " is not a gazetteer: it should hold a blank record and " +
                                         "at least one place, " + std::to_string(recordSize) +
                                         " bytes each, and holds " + std::to_string(size) + " bytes");
            }
            tarvo::netwriter::BuildGazetteerIndex(data, index, width);
            // One record is taken off because the blank one is not a place.
            std::printf("%s: %ju places indexed\n", index.string().c_str(), size / recordSize - 1);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "tarvo-index: %s\n", error.what());
            return false;
        }
        return true;
    }

private:
    std::filesystem::path m_definition;
};

}  // namespace

// Parses the arguments, answers help and version requests, and reports wrong arguments in the
// program's own words before any file is touched.
int main(int argc, char** argv) {
    CLI::App app{
        "Builds the gazetteer index (.GDX) of a network from its gazetteer data file (.GAZ), so that "
        "a network whose files were written by other tools opens.",
        "tarvo-index"};
    app.set_help_flag("-h,--help", "Print this help and exit");
    app.set_version_flag("--version", std::string("tarvo-index ") + TARVO_VERSION, "Print the version and exit");
    std::string definition;
    app.add_option("NETWORK", definition,
                   "The network definition file (.NET is added when the name has no extension); the .GAZ file "
                   "beside it is read and the .GDX file written")
        ->required()
        ->option_text(" ");
    // Surplus words and unknown options are kept in remaining() instead of being refused by the
    // parser, so that the checks after parsing can name the first of them.
    app.allow_extras();
    app.footer(
        "Exit status: 0 when the index was written, 1 when the gazetteer cannot be read or is damaged or "
        "the index cannot be written, 2 for wrong arguments.");
    try {
        // CLI11 takes a vector of arguments last one first, hence the reversed range; it stops
        // short of argv[0], the program name.
        app.parse(
            std::vector<std::string>(std::make_reverse_iterator(argv + argc), std::make_reverse_iterator(argv + 1)));
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return kSuccess;
    } catch (const CLI::CallForVersion& version) {
        std::printf("%s\n", version.what());
        return kSuccess;
    } catch (const CLI::ParseError&) {
        // Nothing left over means that the network itself is missing. With leftovers, as in
        // "tarvo-index --fast", control goes on to the check below, which names the unknown option
        // instead.
        if (app.remaining().empty()) {
            std::fprintf(stderr, "tarvo-index: give the network whose gazetteer to index\n");
            return kUsageError;
        }
    }
    if (!app.remaining().empty()) {
        const std::string first = app.remaining().front();
        // A lone "-" counts as a surplus name, not as an option.
        if (first.size() > 1 && first[0] == '-') {
            std::fprintf(stderr, "tarvo-index: there is no option %s\n", first.c_str());
        } else {
            std::fprintf(stderr, "tarvo-index: give one network, not also \"%s\"\n", first.c_str());
        }
        std::fputs("Try tarvo-index --help for the arguments.\n", stderr);
        return kUsageError;
    }
    return IndexCommand(definition).Run() ? kSuccess : kFailure;
}

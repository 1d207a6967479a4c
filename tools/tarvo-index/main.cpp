// tarvo-index NETWORK: writes the gazetteer index (GDX) of a network from
// its gazetteer data file (GAZ), both beside the definition file.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tarvo/gazetteer/place_record.h"
#include "tools/arguments/exit_status.h"
#include "tools/arguments/tool_arguments.h"
#include "tools/arguments/tool_main.h"
#include "tools/arguments/usage_error.h"
#include "tools/netwriter/file_error.h"
#include "tools/netwriter/gazetteer_writer.h"
#include "tools/netwriter/network_writer.h"

namespace {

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

/// The arguments of tarvo-index: one network definition file.
struct IndexLine {
    tarvo::arguments::Request request = tarvo::arguments::Request::kWork;
    std::string definition;

    static tarvo::arguments::ToolArguments Arguments() {
        return tarvo::arguments::ToolArguments(
            "tarvo-index",
            "Builds the gazetteer index (.GDX) of a network from its gazetteer data file (.GAZ), so that "
            "a network whose files were written by other tools opens.");
    }

    static void Describe(tarvo::arguments::ToolArguments& arguments, IndexLine& line) {
        CLI::App& app = arguments.App();
        app.add_option("NETWORK", line.definition,
                       "The network definition file (.NET is added when the name has no extension); the .GAZ "
                       "file beside it is read and the .GDX file written")
            ->required()
            ->option_text(" ");
        app.allow_extras();
        app.footer(tarvo::arguments::ExitStatusText(
            "the index was written", "the gazetteer cannot be read or is damaged or the index cannot be written"));
    }

    /// @throws xUsage without a network, or with more than one.
    static IndexLine Parse(const std::vector<std::string>& given) {
        IndexLine line;
        tarvo::arguments::ToolArguments arguments = Arguments();
        Describe(arguments, line);
        constexpr char kNames[] = "one network";
        line.request = arguments.Parse(given, [&](const CLI::ParseError&, const CLI::App& app) {
            tarvo::arguments::ToolArguments::RefuseExtras(app.remaining(), kNames);
            throw tarvo::arguments::xUsage("give the network whose gazetteer to index");
        });
        if (line.request == tarvo::arguments::Request::kWork) {
            tarvo::arguments::ToolArguments::RefuseExtras(arguments.App().remaining(), kNames);
        }
        return line;
    }

    static std::string Help() {
        IndexLine line;
        tarvo::arguments::ToolArguments arguments = Arguments();
        Describe(arguments, line);
        return arguments.Help();
    }

    static std::string Version() { return Arguments().Version(); }
};

}  // namespace

int main(int argc, char** argv) {
    return tarvo::arguments::ToolMain<IndexLine>("tarvo-index", argc, argv,
                                                 [](IndexLine& line) { return IndexCommand(line.definition).Run(); });
}

#include "tools/tarvo-build/command_line.h"

#include <cctype>

#include <CLI/CLI.hpp>

namespace tarvo::build {

namespace {

/// The gazetteer takes the last word of a record as its region, and keeps at
/// most this many characters of it.
constexpr std::size_t kLongestRegion = 20;

/// The options and names of the command, bound to `line`.
void Describe(CLI::App& app, CommandLine& line) {
    app.description("Builds a road network from an OpenStreetMap extract.");
    app.set_help_flag("-h,--help", "Print this help and exit");
    app.set_version_flag("--version", CommandLine::Version(), "Print the version and exit");
    app.add_option("EXTRACT", line.extract, "The extract to read: .osm.pbf, .osm, .osm.bz2 or .osm.gz")
        ->required()
        ->option_text(" ");
    app.add_option("NETWORK", line.definition,
                   "The network definition file to write (.NET is added when the name has no extension); "
                   "the other files go beside it")
        ->required()
        ->option_text(" ");
    app.add_flag("--miles", line.settings.miles, "Distances in tenths of a mile (default: of a kilometre)");
    app.add_option("--region", line.settings.region,
                   "One word written after every place name in the gazetteer (default: the extract's name, "
                   "such as Andorra for andorra.osm.pbf)")
        ->option_text("WORD");
    app.add_option("--speeds", line.speeds,
                   "A speeds file: the speed of each road class on open roads and in built-up areas, and the "
                   "delays at junctions (default: the built-in table, see docs/network-builder.md)")
        ->option_text("FILE");
    app.add_flag("--wide", line.settings.wide,
                 "Write the wide network files (32-bit numbers) even when the region fits the narrow ones");
    app.add_flag("-q,--quiet", line.quiet, "No progress on standard error");
    app.add_flag("--overwrite", line.overwrite,
                 "Replace the network when NETWORK exists already (the old one stays whole until the new one "
                 "is complete)");
    app.allow_extras();
    app.footer(
        "Exit status: 0 when the network was written, 1 when the extract cannot be read, the region is too "
        "large, a file cannot be written or NETWORK exists without --overwrite, 2 for wrong arguments.");
}

/// The first argument CLI11 could not place, in plain words.
void RefuseExtras(const std::vector<std::string>& extras) {
    if (extras.empty()) return;
    const std::string& first = extras.front();
    if (first.size() > 1 && first[0] == '-') throw CommandLine::xUsage("there is no option " + first);
    throw CommandLine::xUsage("give one extract and one network, not also \"" + first + "\"");
}

void CheckRegion(const std::string& region) {
    if (region.empty() || region.find(' ') != std::string::npos || region.size() > kLongestRegion) {
        throw CommandLine::xUsage("--region takes one word of at most 20 characters");
    }
}

/// NETWORK must name a file of its own: "maps/" names only a folder, and
/// ".NET" would make hidden files.
void CheckNetworkName(const std::filesystem::path& definition) {
    const std::string name = definition.filename().string();
    if (name.empty() || name == "." || name == "..") {
        throw CommandLine::xUsage("NETWORK names a folder; give the network a name too, such as " +
                                  (definition / "andorra").string());
    }
    if (name[0] == '.') {
        throw CommandLine::xUsage("NETWORK \"" + name + "\" has no name before its extension, such as andorra.NET");
    }
}

/// The region word when none is given: the extract's name up to its first
/// dot, capitalised, spaces and punctuation turned into hyphens
/// ("andorra.osm.pbf" gives "Andorra"), so that every place has a region
/// and no name is shown with an empty one after its comma.
std::string RegionOf(const std::filesystem::path& extract) {
    const std::string file = extract.filename().string();
    std::string region;
    std::size_t characters = 0;
    for (const char c : file.substr(0, file.find('.'))) {
        const auto byte = static_cast<unsigned char>(c);
        const bool continuation = (byte & 0xC0) == 0x80;
        if (!continuation && characters == kLongestRegion) break;
        if (!continuation) ++characters;
        region += byte >= 0x80 || std::isalnum(byte) != 0 ? c : '-';
    }
    if (region.empty()) return "Map";
    region[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(region[0])));
    return region;
}

}  // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    CLI::App app;
    Describe(app, line);
    try {
        app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
    } catch (const CLI::CallForHelp&) {
        line.request = Request::kHelp;
        return line;
    } catch (const CLI::CallForVersion&) {
        line.request = Request::kVersion;
        return line;
    } catch (const CLI::ConversionError&) {
        // Only a flag given a value it cannot read as on or off ends here.
        for (const std::string& argument : arguments) {
            const std::string name = argument.substr(0, argument.find('='));
            if (name != argument && (name == "--miles" || name == "--quiet" || name == "-q" || name == "--overwrite")) {
                throw xUsage(name + " takes no value, not \"" + argument.substr(name.size() + 1) + "\"");
            }
        }
        throw xUsage("--miles and --quiet take no value");
    } catch (const CLI::ArgumentMismatch&) {
        for (const std::string& argument : arguments) {
            if (argument == "--speeds") throw xUsage("--speeds needs a file after it");
        }
        throw xUsage("--region needs a word after it");
    } catch (const CLI::RequiredError&) {
        RefuseExtras(app.remaining());
        throw xUsage("give the extract to read and the network to write");
    } catch (const CLI::ParseError& error) {
        throw xUsage(error.what());
    }
    RefuseExtras(app.remaining());
    if (app.count("--region") != 0) {
        CheckRegion(line.settings.region);
    } else {
        line.settings.region = RegionOf(line.extract);
    }
    CheckNetworkName(line.definition);
    if (!line.definition.has_extension()) line.definition += ".NET";
    return line;
}

std::string CommandLine::Help() {
    CommandLine line;
    CLI::App app{"", "tarvo-build"};
    Describe(app, line);
    return app.help();
}

std::string CommandLine::Version() { return std::string("tarvo-build ") + TARVO_VERSION; }

}  // namespace tarvo::build

#include "tools/tarvo-build/command_line.h"

#include <algorithm>
#include <cctype>

#include <CLI/CLI.hpp>

#include "tools/arguments/exit_status.h"
#include "tools/arguments/tool_arguments.h"

namespace tarvo::build {

namespace {

/// The gazetteer takes the last word of a record as its region, and keeps at
/// most this many characters of it.
constexpr std::size_t kLongestRegion = 20;

/// The options and names of the command, bound to `line`.
void Describe(arguments::ToolArguments& arguments, CommandLine& line) {
    CLI::App& app = arguments.App();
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
                   "One word written after every place name in the gazetteer, where name and word share 32 "
                   "characters (default: from the extract's name, the initials of its words, such as NB for "
                   "north-bayreuth.osm.pbf, or the first three letters of one word, such as AND for "
                   "andorra.osm.pbf)")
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
    app.add_flag("--no-hierarchy", line.noHierarchy,
                 "Write no hierarchy file (.CCH) for the fast exact queries; tarvo-prepare can make it later");
    app.allow_extras();
    app.footer(arguments::ExitStatusText("the network was written",
                                         "the extract cannot be read, the region is too large, a file "
                                         "cannot be written or NETWORK exists without --overwrite"));
}

constexpr char kNames[] = "one extract and one network";

arguments::ToolArguments Arguments() {
    return arguments::ToolArguments("tarvo-build", "Builds a road network from an OpenStreetMap extract.");
}

/// CLI11's errors in plain words.
void Explain(const CLI::ParseError& error, const CLI::App& app, const std::vector<std::string>& given) {
    if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
        // Only a flag given a value it cannot read as on or off ends here.
        for (const std::string& argument : given) {
            const std::string name = argument.substr(0, argument.find('='));
            if (name != argument && (name == "--miles" || name == "--quiet" || name == "-q" || name == "--overwrite" ||
                                     name == "--no-hierarchy")) {
                throw CommandLine::xUsage(name + " takes no value, not \"" + argument.substr(name.size() + 1) + "\"");
            }
        }
        throw CommandLine::xUsage("--miles and --quiet take no value");
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        for (const std::string& argument : given) {
            if (argument == "--speeds") throw CommandLine::xUsage("--speeds needs a file after it");
        }
        throw CommandLine::xUsage("--region needs a word after it");
    }
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        arguments::ToolArguments::RefuseExtras(app.remaining(), kNames);
        throw CommandLine::xUsage("give the extract to read and the network to write");
    }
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

/// Characters of the region word made from the extract's name. A place
/// text holds the name, a space and the region in 32 characters, so each
/// character of the region is one the name loses: four leave it 27.
constexpr std::size_t kLongestDefaultRegion = 4;

/// The region word when none is given, made from the extract's name up to
/// its first dot: the initials of its words in capitals when it has several
/// ("north-bayreuth.osm.pbf" gives "NB"), else its first three letters in
/// capitals ("andorra.osm.pbf" gives "AND"), so that every place has a
/// short region and no name is shown with an empty one after its comma.
std::string RegionOf(const std::filesystem::path& extract) {
    const std::string file = extract.filename().string();
    const std::string stem = file.substr(0, file.find('.'));
    // Words: runs of letters, digits and UTF-8 sequences; each a sequence of
    // whole characters, its bytes.
    std::vector<std::vector<std::string>> words;
    bool inWord = false;
    for (std::size_t i = 0; i < stem.size();) {
        const auto byte = static_cast<unsigned char>(stem[i]);
        std::size_t length = 1;
        if (byte >= 0xC0) {
            while (i + length < stem.size() && (static_cast<unsigned char>(stem[i + length]) & 0xC0) == 0x80) ++length;
        }
        if (byte >= 0x80 || std::isalnum(byte) != 0) {
            if (!inWord) words.emplace_back();
            words.back().push_back(stem.substr(i, length));
            inWord = true;
        } else {
            inWord = false;
        }
        i += length;
    }
    std::vector<std::string> characters;
    if (words.size() == 1) {
        characters.assign(words[0].begin(), words[0].begin() + std::min<std::size_t>(3, words[0].size()));
    } else {
        for (const auto& word : words) {
            if (characters.size() == kLongestDefaultRegion) break;
            characters.push_back(word.front());
        }
    }
    if (characters.empty()) return "Map";
    std::string region;
    for (const std::string& character : characters) {
        if (character.size() == 1) {
            region += static_cast<char>(std::toupper(static_cast<unsigned char>(character[0])));
        } else {
            region += character;
        }
    }
    return region;
}

}  // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& given) {
    CommandLine line;
    arguments::ToolArguments arguments = Arguments();
    Describe(arguments, line);
    line.request =
        arguments.Parse(given, [&](const CLI::ParseError& error, const CLI::App& app) { Explain(error, app, given); });
    if (line.request != Request::kWork) return line;
    const CLI::App& app = arguments.App();
    arguments::ToolArguments::RefuseExtras(app.remaining(), kNames);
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
    arguments::ToolArguments arguments = Arguments();
    Describe(arguments, line);
    return arguments.Help();
}

std::string CommandLine::Version() { return Arguments().Version(); }

}  // namespace tarvo::build

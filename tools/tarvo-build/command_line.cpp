#include "tools/tarvo-build/command_line.h"

namespace tarvo::build {

const char* CommandLine::Usage() {
    return "Usage: tarvo-build [--miles] [--region WORD] [--quiet] EXTRACT NETWORK\n"
           "Builds a road network from an OpenStreetMap extract (.osm.pbf or .osm).\n"
           "  EXTRACT        the extract to read\n"
           "  NETWORK        the network definition file to write (.NET is added when\n"
           "                 the name has no extension); the other files go beside it\n"
           "  --miles        distances in tenths of a mile (default: of a kilometre)\n"
           "  --region WORD  one word written after every place name in the gazetteer\n"
           "  --quiet        no progress on standard error\n";
}

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else if (argument == "--miles") {
            line.settings.miles = true;
        } else if (argument == "--quiet" || argument == "-q") {
            line.quiet = true;
        } else if (argument == "--region") {
            if (i + 1 == arguments.size()) throw xUsage("--region needs a word");
            line.settings.region = arguments[++i];
            // The gazetteer takes the last word of a record as its region.
            if (line.settings.region.empty() || line.settings.region.find(' ') != std::string::npos ||
                line.settings.region.size() > 20) {
                throw xUsage("--region takes one word of at most 20 characters");
            }
        } else if (argument.size() > 1 && argument[0] == '-') {
            throw xUsage("unknown option " + argument);
        } else {
            names.push_back(argument);
        }
    }
    if (line.help) return line;
    if (names.size() != 2) throw xUsage("give the extract and the network to write");
    line.extract = names[0];
    line.definition = names[1];
    if (!line.definition.has_extension()) line.definition += ".NET";
    return line;
}

}  // namespace tarvo::build

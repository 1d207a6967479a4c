/*
 * Turns an exception into words for a user. InPlainWords walks kTranslations in order and takes
 * the first entry whose text begins the exception's what(). It then adds the exception's detail,
 * or else the whole engine text when that holds a path. A text that matches no entry comes back
 * behind a fixed lead-in.
 */
#include "tools/lookup/engine_texts.h"

#include <array>
#include <string_view>

#include "tarvo/engine/routeing_engine.h"

namespace tarvo::cli {

namespace {

// Entries match by prefix and the first match wins, so a longer text must stand before a shorter
// one that begins it: "Out of memory opening the Routeing Network" comes before "Out of memory".
struct Translation {
    std::string_view engineText;  ///< the start of the engine's text
    // A fragment without a capital or full stop, since EngineSession puts it after "cannot open
    // the network ...: ".
    const char* plainWords;
};

// The texts the engine throws from opening a network and from its operations.
constexpr std::array<Translation, 23> kTranslations{{
    {"Empty network filename specified", "no network was named"},
    {"Unable to open routeing network", "the network cannot be found"},
    {"Unable to open network definition file", "its definition file cannot be read"},
    {"Invalid text format specified in .NET file", "its definition file names a directions format that does not exist"},
    {"Out of memory opening the Routeing Network", "there is not enough memory to open it"},
    {"Could not create BuiltNetwork", "its nodes and links cannot be read (missing or damaged files)"},
    {"Failed to open roads table", "its road names cannot be read (missing or damaged files)"},
    {"Failed to open routeing text files", "its direction texts cannot be read (damaged files)"},
    {"Unable to open Gazetteer", "its place names (gazetteer) cannot be read (missing or damaged files)"},
    {"Unable to open Importance File", "its node importance file cannot be read (missing or damaged)"},
    {"Failed to read importance index", "its node importance file is damaged"},
    {"Unable to generate route text", "the directions could not be written (damaged direction texts)"},
    {"Routeing Engine is invalid", "the network is incomplete: some of its files are missing or damaged"},
    {"Isochrone is invalid", "the isochrone needs a place on the network and a limit above 0"},
    {"Route is invalid", "the route needs a start and a destination"},
    {"Unable to create binary output file", "cannot create the chart's working file beside the output"},
    {"Unrecognised output filename extension", "the output name must end in .csv or .bin"},
    {"No RequireColumn has been specified", "no table was asked for: --columns needs D, T or C"},
    {"Failed to open binary chart data", "cannot read back the chart's working file"},
    {"Failed to open CSV output file", "cannot create the CSV file"},
    {"Binary chart data is incomplete", "the chart's working file came out incomplete (is the disk full?)"},
    {"Failed to write CSV output file", "cannot write the CSV file (is the disk full?)"},
    {"Out of memory", "there is not enough memory"},
}};

}  // namespace

std::string InPlainWords(const std::exception& error) {
    const std::string_view text = error.what();
    // Null for an exception of another type, so each use of the detail tests the pointer first.
    const auto* withDetail = dynamic_cast<const RouteingEngine::xRouteingEngineStr*>(&error);
    for (const Translation& translation : kTranslations) {
        if (!text.starts_with(translation.engineText)) continue;
        // The detail names the damaged file, when the engine knows it.
        if (withDetail != nullptr && !withDetail->Detail().empty())
            return std::string(translation.plainWords) + ": " + withDetail->Detail();
        // A text longer than the fixed one names the file and its fault.
        if (text.size() > translation.engineText.size() + 1 && text.find_first_of("/\\") != std::string_view::npos)
            return std::string(translation.plainWords) + ": " + std::string(text);
        // Reached without a detail, when the text holds no path or runs at most one character past
        // the entry, as with a final full stop.
        return translation.plainWords;
    }
    // The parameter takes any std::exception, so errors of the standard library also end here
    // unless their text begins like an entry.
    std::string words = "the route engine failed: ";
    words += text;
    if (withDetail != nullptr) words += " " + withDetail->Detail();
    return words;
}

}  // namespace tarvo::cli

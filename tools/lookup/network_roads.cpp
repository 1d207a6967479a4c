/*
 * Loads a network's road names once and checks typed names against them. The names stay in
 * Windows-1252, as the table gives them; typed UTF-8 is converted before comparing, and
 * suggestions are converted back. Resolve tries the exact spelling, then one without letter case,
 * and otherwise throws with what Nearest finds.
 */
#include "tools/lookup/network_roads.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "tarvo/network/network_definition.h"
#include "tarvo/network/road_name_table.h"
#include "tools/codepage/windows1252.h"
#include "tools/lookup/closest_names.h"
#include "tools/lookup/display_text.h"
#include "tools/lookup/lookup_error.h"

namespace tarvo::cli {

namespace {

constexpr std::size_t kNearest = 5;

/// A road name as a user compares it: without letter case, and without the
/// spaces a name cut to eight characters may end in.
std::string Compared(std::string text) {
    // For text that is empty or all spaces, find_last_not_of gives npos, and adding 1 wraps to 0,
    // so everything is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    // Accented letters are bytes above 0x7F, negative where char is signed, which toupper must not
    // be given.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

NetworkRoads::NetworkRoads(const std::string& definitionPath) {
    RoadNameTable table;
    try {
        table.LoadNames(NetworkDefinition(definitionPath).FileName(NetworkFileKind::RoadNames));
    } catch (const std::exception&) {
        throw LookupError("cannot read the road names of the network " + definitionPath);
    }
    // Codes start at 1. The counter is wider than the 16-bit code so that it can pass 65535 and
    // end the loop.
    for (std::uint32_t code = 1; code <= table.Count(); ++code) {
        RoadEntry entry;
        if (table.GetEntry(static_cast<std::uint16_t>(code), entry) && !entry.Name().empty())
            m_names.push_back(entry.Name());
    }
}

NetworkRoads::~NetworkRoads() = default;

std::string NetworkRoads::Resolve(const std::string& typed) const {
    const std::string wanted = codepage::ToWindows1252(typed);
    // The exact spelling goes first, so of two names that differ only in case the one typed wins.
    if (std::find(m_names.begin(), m_names.end(), wanted) != m_names.end()) return wanted;
    const auto sameLetters = std::find_if(m_names.begin(), m_names.end(),
                                          [&](const std::string& name) { return Compared(name) == Compared(wanted); });
    if (sameLetters != m_names.end()) return *sameLetters;
    std::string text = "the network has no road called \"" + typed + "\"";
    const std::vector<std::string> nearest = Nearest(typed);
    if (!nearest.empty()) text += "; did you mean " + QuotedChoices(nearest) + "?";
    throw LookupError(text);
}

std::vector<std::string> NetworkRoads::Nearest(const std::string& typed) const {
    const std::string wanted = Compared(codepage::ToWindows1252(typed));
    ClosestNames nearest(kNearest);
    std::set<std::string> offered;
    for (const std::string& name : m_names) {
        // Names that differ only in letter case are one name to a user.
        const std::string compared = Compared(name);
        // The insert succeeds only for the first spelling met, which is the one offered. Distances
        // compare Windows-1252 text, where an accented letter is one byte and so one edit.
        if (offered.insert(compared).second)
            nearest.Offer(codepage::FromWindows1252(name.substr(0, name.find_last_not_of(' ') + 1)),
                          EditDistance(wanted, compared));
    }
    return nearest.Names();
}

}  // namespace tarvo::cli

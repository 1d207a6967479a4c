#include "tools/lookup/place_finder.h"

#include <algorithm>
#include <limits>

#include "tarvo/engine/routeing_engine.h"
#include "tarvo/gazetteer/gazetteer_manager.h"
#include "tarvo/gazetteer/name_key.h"
#include "tarvo/gazetteer/place_record.h"
#include "tools/codepage/windows1252.h"
#include "tools/lookup/closest_names.h"
#include "tools/lookup/display_text.h"
#include "tools/lookup/engine_session.h"
#include "tools/lookup/folded_name.h"
#include "tools/lookup/lookup_error.h"

namespace tarvo::cli {

namespace {

constexpr std::size_t kSuggestions = 5;
/// Shorter names are inside too many typed names to be worth offering.
constexpr std::size_t kShortestContainedName = 4;

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

/// The key characters of a name, without the spaces that fill the key.
std::string KeyStart(const std::string& name) {
    const NameKey key(name);
    const std::string_view text = key.Text();
    return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

/// A record holds 32 characters of name, space and region; a name that
/// fills it (less a space dropped at the cut) may have been cut short.
bool MayHaveBeenCut(const Place& place) {
    const std::size_t text = place.name.size() + (place.region.empty() ? 0 : 1 + place.region.size());
    return text + 2 >= kPlaceTextLength;
}

bool StartsLike(const Place& place, const std::string& folded) {
    const std::string name = FoldedName(place.name);
    return name.starts_with(folded) || (MayHaveBeenCut(place) && !name.empty() && folded.starts_with(name));
}

/// How far typed (folded) is from the start of one of the name's words.
std::size_t DistanceToWords(const std::string& name, const std::string& folded) {
    std::size_t best = std::numeric_limits<std::size_t>::max();
    for (const std::string& fromWord : FoldedFromEachWord(name)) {
        if (fromWord.starts_with(folded)) return 0;
        // The words of the name and more: "Escaldes-Engordany" for "les Escaldes".
        if (fromWord.size() >= kShortestContainedName && folded.starts_with(fromWord))
            best = std::min<std::size_t>(best, 1);
        // The same number of characters, one fewer or one more: slips that
        // drop or double a letter are as near as those that change one.
        for (std::size_t length = folded.size() - 1; length <= folded.size() + 1; ++length)
            best = std::min(best, EditDistance(folded, std::string_view(fromWord).substr(0, length)));
    }
    return best;
}

}  // namespace

GazetteerManager& PlaceFinder::Gazetteer() const { return *m_session.Engine().Gazetteer(); }

std::vector<Place> PlaceFinder::Matching(const std::string& typed, std::size_t count) const {
    const std::string wanted = codepage::ToWindows1252(Trimmed(typed));
    const std::string folded = FoldedName(wanted);
    const std::string keyStart = KeyStart(wanted);
    std::vector<Place> places;
    if (folded.empty()) return places;
    // The gazetteer keeps its places in the order of their keys and lands on
    // the first at or after the key of what was typed.
    GazetteerManager& gazetteer = Gazetteer();
    const Place* place = gazetteer.FindEntry(wanted, nullptr);
    while (place != nullptr && places.size() < count && KeyStart(place->name).starts_with(keyStart)) {
        if (StartsLike(*place, folded)) places.push_back(*place);
        place = gazetteer.NextByName();
    }
    return places;
}

Place PlaceFinder::Find(const std::string& typed) const {
    const std::vector<Place> places = Matching(typed, 1);
    if (places.empty()) throw LookupError(NothingMatches(typed));
    return places.front();
}

std::string PlaceFinder::NothingMatches(const std::string& typed) const {
    std::string text = "no place name starts with \"" + typed + "\"";
    const std::vector<std::string> names = Suggestions(typed);
    if (!names.empty()) text += "; did you mean " + QuotedChoices(names) + "?";
    return text;
}

std::vector<std::string> PlaceFinder::Suggestions(const std::string& typed) const {
    const std::string folded = FoldedName(codepage::ToWindows1252(Trimmed(typed)));
    ClosestNames closest(kSuggestions);
    if (folded.empty()) return {};
    const std::size_t slips = TypingSlips(folded.size());
    GazetteerManager& gazetteer = Gazetteer();
    for (const Place* place = gazetteer.FindEntry("", nullptr); place != nullptr; place = gazetteer.NextByName()) {
        const std::size_t distance = DistanceToWords(place->name, folded);
        if (distance <= slips) closest.Offer(codepage::FromWindows1252(place->name), distance);
    }
    return closest.Names();
}

}  // namespace tarvo::cli

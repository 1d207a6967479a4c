#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tarvo/gazetteer/place.h"

namespace tarvo {
class GazetteerManager;
}  // namespace tarvo

namespace tarvo::cli {

class EngineSession;

/// Finds places by what a user types (UTF-8): by the start of their name,
/// with case, accents and punctuation set aside as the gazetteer's name keys
/// set them aside.
class PlaceFinder {
public:
    explicit PlaceFinder(const EngineSession& session) : m_session(session) {}

    /// The places whose name starts like typed, in the gazetteer's name
    /// order, at most count of them. A name that was cut short to fit its
    /// record is found by the whole name too.
    std::vector<Place> Matching(const std::string& typed, std::size_t count) const;

    /// The first place whose name starts like typed.
    /// @throws LookupError saying that none does, with the closest names.
    Place Find(const std::string& typed) const;

    /// Says that no place name starts like typed, and offers the closest
    /// names when there are any.
    std::string NothingMatches(const std::string& typed) const;

    /// Up to five names (UTF-8) near typed: first those with a word that
    /// starts like it ("Escaldes" gives "les Escaldes"), then those a slip
    /// of the fingers away or whose words typed holds and more
    /// ("Escaldes-Engordany" gives "les Escaldes").
    std::vector<std::string> Suggestions(const std::string& typed) const;

private:
    /// The open network's gazetteer; its place cursor is the engine's.
    GazetteerManager& Gazetteer() const;

    const EngineSession& m_session;
};

}  // namespace tarvo::cli

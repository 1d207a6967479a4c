/*
 * Measures how far apart two texts are, and collects names with their distances to return the
 * nearest few.
 */
#include "tools/lookup/closest_names.h"

#include <algorithm>

namespace tarvo::cli {

// Levenshtein distance in bytes, kept in two rows: previous[j] is the cost of turning the first i
// - 1 bytes of a into the first j of b. "Ulm" to "Elm" gives 1.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> previous(b.size() + 1);
    std::vector<std::size_t> current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, change});
        }
        std::swap(previous, current);
    }
    // The last swap left the finished row in previous; with an empty a it is still the starting
    // row, giving b's length.
    return previous[b.size()];
}

// Whole division: 5 gives 1, 9 gives 3, and short lengths still allow 1.
std::size_t TypingSlips(std::size_t length) { return std::max<std::size_t>(1, length / 3); }

void ClosestNames::Offer(const std::string& name, std::size_t distance) {
    const auto known =
        std::find_if(m_candidates.begin(), m_candidates.end(), [&](const Candidate& c) { return c.name == name; });
    if (known == m_candidates.end()) {
        m_candidates.push_back({name, distance});
    } else {
        known->distance = std::min(known->distance, distance);
    }
}

std::vector<std::string> ClosestNames::Names() const {
    std::vector<Candidate> ranked = m_candidates;
    // Stable, so names equally far away keep the order in which they were first offered.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    std::vector<std::string> names;
    for (std::size_t i = 0; i < ranked.size() && i < m_wanted; ++i) names.push_back(ranked[i].name);
    return names;
}

}  // namespace tarvo::cli

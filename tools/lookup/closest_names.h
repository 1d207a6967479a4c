#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::cli {

/// How many characters must be put in, taken out or changed to turn a into b.
std::size_t EditDistance(std::string_view a, std::string_view b);

/// The largest edit distance at which a typed text of this many characters
/// still looks like a slip of the fingers rather than another name.
std::size_t TypingSlips(std::size_t length);

/// The names nearest to something typed, for "did you mean": candidates are
/// offered with their distance, and the few nearest come back, each once,
/// nearest first and in the order offered among equals.
class ClosestNames {
public:
    explicit ClosestNames(std::size_t wanted) : m_wanted(wanted) {}

    void Offer(const std::string& name, std::size_t distance);
    std::vector<std::string> Names() const;

private:
    struct Candidate {
        std::string name;
        std::size_t distance;
    };
    std::size_t m_wanted;
    std::vector<Candidate> m_candidates;
};

}  // namespace tarvo::cli

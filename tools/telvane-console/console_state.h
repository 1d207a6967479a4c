#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace telvane::console {

// One line of the simulated exchange, as the console last reported it.
struct ConsoleLine {
    std::string trunk;
    std::string caller;
    std::string extension;
    int status = 0;
    int priority = 0;

    friend bool operator==(const ConsoleLine&, const ConsoleLine&) = default;
};

// What the console keeps between runs: the control's own saved state, which
// only the control reads, and the console's lines, so that its keys go on
// answering and holding the calls the control shows.
struct ConsoleState {
    std::vector<std::uint8_t> control;
    std::vector<ConsoleLine> lines;
    int nextTrunk = 31;

    friend bool operator==(const ConsoleState&, const ConsoleState&) = default;

    std::vector<std::uint8_t> Encode() const;
    // Null for bytes that are not a whole console state of this version:
    // another file, truncated, trailing bytes, or a line the console never
    // reports (a status above 3, a trunk it has not numbered).
    static std::optional<ConsoleState> Decode(const std::vector<std::uint8_t>& bytes);
};

}  // namespace telvane::console

#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvo::build {

/// Gives every distinct road label (a way's ref, or its name when it has
/// none) a road number, 1 upwards in the order first met. Numbers of 40,000
/// and above name no road and 0x7FFF is never a road, so at most 39,998
/// labels get a number; later ones, and ways without a label, get road 0.
class RoadNumbers {
public:
    /// The largest road number that can carry a name, plus one.
    static constexpr std::uint16_t kFirstUnnamed = 40000;

    /// The road number of a label (Windows-1252); 0 for an empty label or
    /// when the numbers have run out.
    std::uint16_t NumberOf(const std::string& label);

    /// Labels by road number: labels[n - 1] is the label of road n (blank
    /// at 0x7FFF, which names no road).
    const std::vector<std::string>& Labels() const { return m_labels; }
    /// How many labels got no number.
    std::size_t Unnumbered() const { return m_unnumbered; }

private:
    std::unordered_map<std::string, std::uint16_t> m_numbers;
    std::vector<std::string> m_labels;
    std::size_t m_unnumbered = 0;
};

/// A name or ref as a driver should read it: the first of `;`-separated
/// values, without surrounding blanks; empty when that is a placeholder or
/// a note to mappers ("FIXME", "fixme", "unknown", "?") rather than what the
/// sign says.
std::string SignValue(const std::string& value);

/// The label of a road: the first entry of `ref` ("CG-1;E-9" gives "CG-1"),
/// else the first name, both UTF-8 as tagged and cleaned by SignValue; empty
/// when the way has neither.
std::string RoadLabel(const std::string& ref, const std::string& name);

}  // namespace tarvo::build

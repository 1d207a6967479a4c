/*
 * Hands out road numbers by label and cleans the tag values that labels are made from. RoadLabel
 * picks ref or name through SignValue, and NumberOf looks the label up or appends it, keeping the
 * map and the label list in step.
 */
#include "tools/tarvo-build/road_numbers.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tarvo::build {

namespace {

constexpr std::uint16_t kNeverARoad = 0x7FFF;

/// Values mappers leave where they did not know the name or number.
constexpr std::array<const char*, 4> kPlaceholders{"fixme", "unknown", "?", "none"};

bool IsPlaceholder(const std::string& value) {
    std::string lower(value);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(kPlaceholders.begin(), kPlaceholders.end(),
                       [&](const char* placeholder) { return lower == placeholder; });
}

}  // namespace

std::uint16_t RoadNumbers::NumberOf(const std::string& label) {
    if (label.empty()) return 0;
    const auto found = m_numbers.find(label);
    if (found != m_numbers.end()) return found->second;
    // Keeps labels[n - 1] the label of road n across the gap at 0x7FFF.
    if (m_labels.size() + 1 == kNeverARoad) m_labels.emplace_back();
    // With 32,766 labels held, the blank takes 32,767 and the new label gets 32,768.
    const std::size_t number = m_labels.size() + 1;
    if (number >= kFirstUnnamed) {
        ++m_unnumbered;
        // Storing 0 makes a repeat of this label return early, so it is counted once.
        m_numbers.emplace(label, 0);
        return 0;
    }
    m_labels.push_back(label);
    m_numbers.emplace(label, static_cast<std::uint16_t>(number));
    return static_cast<std::uint16_t>(number);
}

std::string SignValue(const std::string& value) {
    // Without a semicolon the whole value is kept; a leading one leaves nothing, and later values
    // are not tried.
    const std::string first = value.substr(0, value.find(';'));
    const auto begin = first.find_first_not_of(' ');
    if (begin == std::string::npos) return {};
    const std::string trimmed = first.substr(begin, first.find_last_not_of(' ') - begin + 1);
    return IsPlaceholder(trimmed) ? std::string() : trimmed;
}

std::string RoadLabel(const std::string& ref, const std::string& name) {
    const std::string cleanRef = SignValue(ref);
    return cleanRef.empty() ? SignValue(name) : cleanRef;
}

}  // namespace tarvo::build

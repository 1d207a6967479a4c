#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace tarvo::json {

/// A document's compact text, keys sorted. Text that is not UTF-8 (a place
/// name typed so) shows as U+FFFD rather than failing the answer.
std::string CompactText(const nlohmann::json& value);

}  // namespace tarvo::json

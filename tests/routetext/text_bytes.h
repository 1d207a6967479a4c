#pragma once

#include <string>

#include "tarvo/routetext/text_data.h"

namespace tarvo::test {

/// A TextData holding the bytes of a string (no zero byte added).
inline TextData Bytes(const std::string& bytes) { return TextData(bytes.data(), bytes.size()); }

/// The bytes of a TextData as a string.
inline std::string AsString(const TextData& text) {
    return text.hasData() ? std::string(reinterpret_cast<const char*>(text.bytes()), text.length()) : std::string();
}

}  // namespace tarvo::test

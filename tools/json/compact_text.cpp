/*
 * Serialises JSON through dump, where indent -1 means no line breaks.
 */
#include "tools/json/compact_text.h"

namespace tarvo::json {

std::string CompactText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tarvo::json

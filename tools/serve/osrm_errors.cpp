/*
 * Writes the JSON body of a refusal from its code and the exception's message.
 */
#include "tools/serve/osrm_errors.h"

#include "tools/json/json_text.h"

namespace tarvo::cli {

std::string OsrmError::Body() const {
    json::JsonText text(64 + std::string(what()).size());
    text.BeginObject().Key("code").String(m_code).Key("message").String(what()).EndObject();
    return text.Take();
}

}  // namespace tarvo::cli

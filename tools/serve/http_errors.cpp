/*
 * Builds an error's JSON body and wraps it, as compact text, in an answer with its status.
 */
#include "tools/serve/http_errors.h"

#include "tools/json/compact_text.h"

namespace tarvo::cli {

nlohmann::json HttpError::Body() const { return {{"error", {{"code", m_code}, {"message", what()}}}}; }

HttpAnswer HttpError::Answer() const {
    return {m_status, json::CompactText(Body()), "application/json; charset=utf-8", {}};
}

}  // namespace tarvo::cli

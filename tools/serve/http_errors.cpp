#include "tools/serve/http_errors.h"

namespace tarvo::cli {

nlohmann::json HttpError::Body() const { return {{"error", {{"code", m_code}, {"message", what()}}}}; }

}  // namespace tarvo::cli

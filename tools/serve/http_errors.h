#pragma once

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/serve/http_answer.h"

namespace tarvo::cli {

/// Why a request of the HTTP service has no answer: the status, a code a
/// program can test and a message a person can read (UTF-8).
class HttpError : public std::runtime_error {
public:
    HttpError(int status, std::string code, const std::string& message)
        : std::runtime_error(message), m_status(status), m_code(std::move(code)) {}

    /// Malformed or out-of-range input: 400 with the code given.
    static HttpError BadRequest(const std::string& code, const std::string& message) {
        return HttpError(400, code, message);
    }
    /// The request itself is not one the service reads: BadHttp.
    static HttpError BadHttp(int status, const std::string& message) { return HttpError(status, "BadHttp", message); }

    int Status() const { return m_status; }
    const std::string& Code() const { return m_code; }
    /// {"error": {"code": …, "message": …}}
    nlohmann::json Body() const;
    /// The error as the service answers it, in JSON.
    HttpAnswer Answer() const;

private:
    int m_status;
    std::string m_code;
};

}  // namespace tarvo::cli

#pragma once

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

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

    int Status() const { return m_status; }
    const std::string& Code() const { return m_code; }
    /// {"error": {"code": …, "message": …}}
    nlohmann::json Body() const;

private:
    int m_status;
    std::string m_code;
};

}  // namespace tarvo::cli

#pragma once

#include <stdexcept>
#include <string>

namespace tarvo::cli {

/// Why a request of the version 1 routing endpoints has no answer, in the
/// shape their clients read: {"code": …, "message": …}. The codes are those
/// clients test for: InvalidUrl, InvalidQuery (does not parse),
/// InvalidOptions (parses, but the parameters disagree), InvalidValue (a
/// value out of range), NoSegment (no road near a coordinate), TooBig (more
/// coordinates than allowed), NotImplemented, all with status 400, and
/// NoRoute with status 200.
class OsrmError : public std::runtime_error {
public:
    OsrmError(std::string code, const std::string& message) : std::runtime_error(message), m_code(std::move(code)) {}

    const std::string& Code() const { return m_code; }
    /// 200 for NoRoute, 400 for every other code.
    int Status() const { return m_code == "NoRoute" ? 200 : 400; }
    /// The answer's body: {"code":…,"message":…}.
    std::string Body() const;

    /// A query that does not parse, at a position of the text after the
    /// profile (coordinates, then "?" and the parameters).
    static OsrmError Malformed(std::size_t position) {
        return OsrmError("InvalidQuery", "Query string malformed close to position " + std::to_string(position));
    }

private:
    std::string m_code;
};

}  // namespace tarvo::cli

#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tarvo::cli {

/// The query parameters of one request, read and checked. Every fault is an
/// HttpError 400 whose message names the parameter: a parameter the endpoint
/// does not know, one given twice, one missing, a number that is not one or
/// is out of range.
class HttpParameters {
public:
    using Values = std::multimap<std::string, std::string>;

    /// @throws HttpError for a parameter not in known, or given more than
    ///         once.
    HttpParameters(const Values& values, const std::set<std::string>& known);

    /// @throws HttpError when the parameter is missing or empty.
    std::string Required(const std::string& name) const;
    std::optional<std::string> Optional(const std::string& name) const;
    /// "1" or "true" is on, "0" or "false" or absent is off.
    /// @throws HttpError for anything else.
    bool Flag(const std::string& name) const;
    /// A decimal number from low to high, or fallback when absent.
    /// @throws HttpError for text that is not a finite number, or one out of
    ///         range.
    double Number(const std::string& name, double low, double high, double fallback) const;
    /// A whole number from low to high, or fallback when absent.
    long WholeNumber(const std::string& name, long low, long high, long fallback) const;
    /// Items separated by the separator (";" for stops, "," for numbers),
    /// none of them empty, at most most of them.
    /// @throws HttpError for an empty item or too many.
    std::vector<std::string> List(const std::string& name, char separator, std::size_t most) const;

private:
    std::map<std::string, std::string> m_values;
};

/// A decimal number, the whole text (no spaces, no "nan" or "inf").
std::optional<double> ReadNumber(const std::string& text);

}  // namespace tarvo::cli

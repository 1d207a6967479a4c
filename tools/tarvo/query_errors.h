#pragma once

#include <utility>

#include "tarvo/engine/route_queries.h"
#include "tools/codepage/windows1252.h"
#include "tools/tarvo/command.h"

namespace tarvo::cli {

/// The answer of a query, with the reason it has none told as a command
/// error (the engine's own failures go on to be reported as such).
template <typename Query>
auto Answered(Query&& query) {
    try {
        return std::forward<Query>(query)();
    } catch (const RouteQueries::xQuery& e) {
        throw CommandError(codepage::FromWindows1252(e.what()));
    }
}

}  // namespace tarvo::cli

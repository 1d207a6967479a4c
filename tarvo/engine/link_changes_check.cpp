/*
 * Turns a query's closed links and changed times into a LinkChanges, or throws a BadRequest at the
 * first entry that does not fit the network. List lengths are tested before any entry is looked
 * at, then the closed links, then the times, which are converted from seconds to the records'
 * tenths of a minute.
 */
#include "tarvo/engine/link_changes_check.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tarvo/network/built_network.h"
#include "tarvo/network/network_records.h"

namespace tarvo {

namespace {

using Kind = RouteQueries::xQuery::Kind;

constexpr double kSecondsPerTenthOfMinute = 6.0;
/// The largest time a link record holds, in tenths of a minute.
constexpr double kLargestTenths = 65535.0;

// The range test must come first: only a number from 1 to the link count may be used to fetch the
// record that tells whether it is a ban.
void CheckLink(const BuiltNetwork& network, std::uint32_t link, const char* what) {
    if (link == 0 || link > network.LinkCount()) {
        throw RouteQueries::xQuery(Kind::BadRequest, std::string(what) + " " + std::to_string(link) +
                                                         " is not a link of the network (1 to " +
                                                         std::to_string(network.LinkCount()) + ")");
    }
    if (network.Link(link).IsBan()) {
        throw RouteQueries::xQuery(Kind::BadRequest,
                                   std::string(what) + " " + std::to_string(link) + " is a banned turn, not a road");
    }
}

}  // namespace

LinkChanges CheckLinkChanges(const BuiltNetwork& network, const QueryOptions& options) {
    if (options.closedLinks.size() > kMostChangedLinks) {
        throw RouteQueries::xQuery(Kind::BadRequest,
                                   "at most " + std::to_string(kMostChangedLinks) + " links may be closed");
    }
    if (options.changedTimes.size() > kMostChangedLinks) {
        throw RouteQueries::xQuery(Kind::BadRequest,
                                   "at most " + std::to_string(kMostChangedLinks) + " links may have other times");
    }
    for (const std::uint32_t link : options.closedLinks) CheckLink(network, link, "closed link");
    std::vector<LinkChanges::Time> times;
    times.reserve(options.changedTimes.size());
    for (const LinkTime& change : options.changedTimes) {
        CheckLink(network, change.link, "link");
        const double tenths = change.seconds / kSecondsPerTenthOfMinute;
        // Finiteness is tested first, so lround never sees a NaN or an infinity. The upper limit
        // applies to the rounded tenths: 393,210 s gives 65,535 and passes, 393,216 s gives 65,536
        // and is refused.
        if (!std::isfinite(change.seconds) || change.seconds <= 0.0 || std::lround(tenths) > kLargestTenths) {
            throw RouteQueries::xQuery(
                Kind::BadRequest, "the time of link " + std::to_string(change.link) +
                                      " must be a number of seconds above 0 and at most " +
                                      std::to_string(static_cast<long>(kLargestTenths * kSecondsPerTenthOfMinute)));
        }
        // Any time above 0 costs at least a tenth, as the network's do.
        const long rounded = std::max(1L, std::lround(tenths));
        // 100 s is 16.67 tenths and becomes 17; 2 s would round to 0 and is raised to 1. The test
        // above keeps the value within 16 bits, so the cast loses nothing.
        times.push_back({change.link, static_cast<std::uint16_t>(rounded)});
    }
    return LinkChanges(options.closedLinks, std::move(times));
}

}  // namespace tarvo

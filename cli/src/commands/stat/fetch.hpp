#pragma once
// Refreshes the statistics snapshot from the four statistics endpoints.
#include <boost/asio/awaitable.hpp>
#include <string_view>

#include "commands/stat/snapshot.hpp"
#include "net/http_client.hpp"

namespace corvane::cli::stat {

// Asks /admin/stats, /admin/stats/latency, /admin/stats/errors and
// /admin/backends one after another and stores every answer that arrives
// whole; a part whose endpoint fails keeps its previous value. `last_error`
// and `last_error_brief` become the first failure, or none. Returns how many
// endpoints failed. Cancelling it (an ending key) cancels the request under
// way; the parts already stored stay.
boost::asio::awaitable<size_t> fetch_stats_snapshot(StatsSnapshot& snapshot,
                                                    net::HttpClient& client,
                                                    std::string_view admin_url);

}  // namespace corvane::cli::stat

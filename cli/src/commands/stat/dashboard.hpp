#pragma once
// The live dashboard of `stat`: the terminal taken over, drawn, refreshed at
// an interval and on 'r', and given back on every way out. The ending keys
// are read during a refresh too, so the dashboard ends at once whatever the
// admin API does.
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <string>

#include "net/http_client.hpp"
#include "util/error.hpp"

namespace corvane::cli::stat {

// The refresh interval of an --interval text; one second when it is no duration.
std::chrono::nanoseconds dashboard_interval(std::string_view text);

boost::asio::awaitable<Result<void>> run_dashboard(net::HttpClient& client, std::string admin_url,
                                                   std::chrono::nanoseconds interval);

}  // namespace corvane::cli::stat

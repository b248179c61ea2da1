#pragma once
// `stat --format json`: the answer of /admin/stats once, as sorted pretty JSON.
#include <boost/asio/awaitable.hpp>
#include <string_view>

#include "net/http_client.hpp"
#include "util/error.hpp"

namespace corvane::cli::stat {

boost::asio::awaitable<Result<void>> print_stats_json(net::HttpClient& client,
                                                      std::string_view admin_url);

}  // namespace corvane::cli::stat

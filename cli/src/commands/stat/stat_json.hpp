#pragma once
// `stat --format json`: the answer of /admin/stats once, as sorted pretty JSON.
#include <boost/asio/awaitable.hpp>
#include <string>
#include <string_view>

#include "config/engine/value.hpp"
#include "net/http_client.hpp"
#include "util/error.hpp"

namespace corvane::cli::stat {

// The value with the members of every table in ascending byte order of their
// keys; of a key given twice, the last value stays.
config::Value sorted_by_key(const config::Value& v);

boost::asio::awaitable<Result<void>> print_stats_json(net::HttpClient& client,
                                                      std::string_view admin_url);

}  // namespace corvane::cli::stat

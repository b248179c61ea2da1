#pragma once
// The launch sub-commands. Each prints its report on standard output and
// returns success, or the error for the final report.
#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>

#include "net/http_client.hpp"
#include "util/error.hpp"

namespace corvane::cli {

using LaunchBody = boost::asio::awaitable<Result<void>>;

struct LaunchStartOptions {
    std::optional<std::string> urls_file;
    std::optional<std::string> sitemap;
    std::optional<std::string> urls;
    std::optional<bool> auto_complete;
};

LaunchBody start_launch(LaunchStartOptions options, std::string admin_url, net::HttpClient& client);
LaunchBody show_launch_status(std::string admin_url, net::HttpClient& client);
LaunchBody watch_launch(std::string admin_url, net::HttpClient& stream_client);
LaunchBody complete_launch(std::string admin_url, net::HttpClient& client);
LaunchBody abort_launch(std::optional<std::string> reason, std::string admin_url,
                        net::HttpClient& client);

}  // namespace corvane::cli

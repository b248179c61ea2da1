#pragma once
// The bodies of the admin sub-commands. Each sends its request(s) on the call
// client, prints its result on standard output and returns success or the
// error for the final report.
#include <boost/asio/awaitable.hpp>
#include <string>

#include "net/http_client.hpp"
#include "util/error.hpp"

namespace corvane::cli::admin {

using Body = boost::asio::awaitable<Result<void>>;

Body print_admin_status(net::HttpClient& client, std::string admin_url);
Body print_backend_health(net::HttpClient& client, std::string admin_url, std::string name);
Body purge_url(net::HttpClient& client, std::string admin_url, std::string url);
Body ban_tag(net::HttpClient& client, std::string admin_url, std::string tag);
Body list_bans(net::HttpClient& client, std::string admin_url);
Body list_backends(net::HttpClient& client, std::string admin_url);
Body list_dns_backends(net::HttpClient& client, std::string admin_url);
Body refresh_dns(net::HttpClient& client, std::string admin_url, std::string name);
Body clear_cache(net::HttpClient& client, std::string admin_url, bool confirm);
Body reload_config(net::HttpClient& client, std::string admin_url);
Body create_snapshot(net::HttpClient& client, std::string admin_url);

}  // namespace corvane::cli::admin

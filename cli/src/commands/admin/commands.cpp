// The admin sub-commands: each sends its request(s), then prints the decoded
// answer or ends with its failure text.
#include "commands/admin/commands.hpp"

#include <unistd.h>

#include <functional>
#include <iostream>
#include <optional>

#include "admin_api/answer_reader.hpp"
#include "admin_api/records.hpp"
#include "admin_api/request.hpp"
#include "base/color.hpp"
#include "commands/admin/confirm_prompt.hpp"
#include "commands/admin/reports.hpp"
#include "config/engine/writers.hpp"

namespace corvane::cli::admin {

namespace {
// {"<key>":"<value>","mode":"hard"}: the URL or tag exactly as typed.
std::string hard_purge_body(std::string_view key, const std::string& value) {
    config::Value body = config::Value::table();
    body.set(std::string(key), config::Value(value));
    body.set("mode", config::Value("hard"));
    return config::write_json(body, config::JsonStyle::Compact);
}

// A dimmed line (the progress line before a request), with the argument as
// typed after the label when there is one.
void dim_line(std::string_view label, std::optional<std::string_view> argument = std::nullopt) {
    std::cout << paint(label, sgr::dim);
    if (argument) std::cout << ' ' << *argument;
    std::cout << '\n' << std::flush;
}

// Sends the request (busy rule: with the busy retry), reads the success
// answer as R and prints `format` of it.
template <class R>
Body show_answer(net::HttpClient& client, const std::string& admin_url, AdminRequest req,
                 std::string_view failure, std::function<std::string(const R&)> format,
                 std::optional<BusyRule> busy = std::nullopt) {
    auto record = co_await fetch_answer<R>(client, admin_url, req, failure, busy);
    if (!record) co_return std::move(record).error();
    std::cout << format(*record) << std::flush;
    co_return Result<void>{};
}

// As `show_answer`, for answers that report their own outcome: one that says
// `success: false` is printed as it is and the command then fails (exit
// status 1) without a further message.
template <class R>
Body show_outcome(net::HttpClient& client, const std::string& admin_url, AdminRequest req,
                  std::string_view failure, std::function<std::string(const R&)> format,
                  BusyRule busy) {
    auto record = co_await fetch_answer<R>(client, admin_url, req, failure, busy);
    if (!record) co_return std::move(record).error();
    std::cout << format(*record) << std::flush;
    if (!record->success) co_return Error::already_reported(std::string(failure));
    co_return Result<void>{};
}

}  // namespace

Body print_admin_status(net::HttpClient& client, std::string admin_url) {
    const AdminRequest stats_req{"GET", "/admin/stats"};
    auto answer = co_await send_admin(client, admin_url, stats_req);
    if (!answer) co_return std::move(answer).error();
    if (!is_success(*answer))
        co_return Error("Failed to get stats: " + status_text(answer->status));
    auto stats = decode_answer<CacheStats>(*answer, "Failed to parse stats");
    if (!stats) co_return std::move(stats).error();

    // Only a success status of the health endpoint counts as healthy; any
    // failure there just marks the server unhealthy.
    net::Request health_req = build_admin_request(admin_url, AdminRequest{"GET", "/admin/health"});
    auto health = co_await client.send(std::move(health_req));
    const bool healthy = health && is_success(*health);

    std::cout << format_admin_status(*stats, healthy) << std::flush;
    co_return Result<void>{};
}

Body print_backend_health(net::HttpClient& client, std::string admin_url, std::string name) {
    AdminRequest req{"GET", "/admin/backends/detail", {{"name", name}}};
    co_return co_await show_answer<BackendDetail>(
        client, admin_url, std::move(req), "Failed to get backend health", format_backend_health);
}

Body list_backends(net::HttpClient& client, std::string admin_url) {
    AdminRequest req{"GET", "/admin/backends"};
    co_return co_await show_answer<BackendListResponse>(
        client, admin_url, std::move(req), "Failed to get backends", format_backend_table);
}

Body purge_url(net::HttpClient& client, std::string admin_url, std::string url) {
    dim_line("Purging:", url);
    const AdminRequest req{"POST", "/admin/purge/url", {}, hard_purge_body("url", url)};
    auto answer = co_await send_with_busy_retry(client, admin_url, req);
    if (!answer) co_return std::move(answer).error();
    if (!is_success(*answer))
        co_return Error(purge_failure_message(answer->status, answer->body, url));
    auto purged = decode_answer<PurgeResponse>(*answer);
    if (!purged) co_return std::move(purged).error();
    std::cout << format_purge_result(*purged, url) << std::flush;
    co_return Result<void>{};
}

Body ban_tag(net::HttpClient& client, std::string admin_url, std::string tag) {
    dim_line("Invalidating tag:", tag);
    AdminRequest req{"POST", "/admin/purge/tag", {}, hard_purge_body("tag", tag)};
    std::function<std::string(const PurgeResponse&)> format = [&tag](const PurgeResponse& r) {
        return format_ban_result(r, tag);
    };
    co_return co_await show_answer<PurgeResponse>(client, admin_url, std::move(req),
                                                  "Tag purge failed", format, BusyRule::standard);
}

Body list_bans(net::HttpClient& client, std::string admin_url) {
    AdminRequest req{"GET", "/admin/bans"};
    co_return co_await show_answer<BanListResponse>(client, admin_url, std::move(req),
                                                    "Failed to get bans", format_ban_table);
}

Body list_dns_backends(net::HttpClient& client, std::string admin_url) {
    AdminRequest req{"GET", "/admin/discovery"};
    co_return co_await show_answer<DnsDiscoveryListResponse>(
        client, admin_url, std::move(req), "Failed to get DNS discovery list", format_dns_list);
}

Body refresh_dns(net::HttpClient& client, std::string admin_url, std::string name) {
    dim_line("Refreshing DNS for:", name);
    AdminRequest req{"POST", "/admin/discovery/refresh", {{"name", name}}};
    co_return co_await show_outcome<DnsRefreshResponse>(client, admin_url, std::move(req),
                                                        "DNS refresh failed", format_dns_refresh,
                                                        BusyRule::standard);
}

Body clear_cache(net::HttpClient& client, std::string admin_url, bool confirm) {
    if (!confirm) co_return Error("refusing to clear the entire cache without --confirm");
    if (::isatty(STDIN_FILENO) == 1) {
        auto yes = confirm_cache_clear();
        if (!yes) co_return std::move(yes).error();
        if (!*yes) {
            dim_line("Aborted.");
            co_return Result<void>{};
        }
    }
    dim_line("Clearing cache...");
    AdminRequest req{"POST", "/admin/cache/clear", {}, std::string(R"({"confirm":true})")};
    co_return co_await show_answer<CacheClearResponse>(client, admin_url, std::move(req),
                                                       "Cache clear failed", format_cache_cleared,
                                                       BusyRule::standard);
}

Body reload_config(net::HttpClient& client, std::string admin_url) {
    dim_line("Reloading configuration...");
    const AdminRequest req{"POST", "/admin/config/reload"};
    auto answer = co_await send_with_busy_retry(client, admin_url, req, BusyRule::reload);
    if (!answer) co_return std::move(answer).error();
    if (!is_success(*answer)) co_return status_failure("Config reload failed", *answer);
    std::cout << paint("OK", sgr::bold_green) << " Configuration reloaded\n" << std::flush;
    co_return Result<void>{};
}

Body create_snapshot(net::HttpClient& client, std::string admin_url) {
    dim_line("Creating cache snapshot...");
    AdminRequest req{"POST", "/admin/snapshot", {}, std::string("{}")};
    co_return co_await show_outcome<SnapshotResponse>(
        client, admin_url, std::move(req), "Snapshot failed", format_snapshot, BusyRule::standard);
}

}  // namespace corvane::cli::admin

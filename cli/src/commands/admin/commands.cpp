// The admin sub-commands: each sends its request(s), then prints the decoded
// answer or ends with its failure text.
#include "commands/admin/commands.hpp"

#include <unistd.h>

#include <iostream>

#include "commands/admin/answer_reader.hpp"
#include "commands/admin/confirm_prompt.hpp"
#include "commands/admin/records.hpp"
#include "commands/admin/reports.hpp"
#include "commands/admin/request.hpp"
#include "commands/utils/color.hpp"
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
}  // namespace

Body print_admin_status(net::HttpClient& client, std::string admin_url) {
    const AdminRequest stats_req{"GET", "/admin/stats"};
    auto answer = co_await send_admin(client, admin_url, stats_req);
    if (!answer) co_return std::move(answer).error();
    if (!is_success(*answer)) co_return Error("Failed to get stats: " + status_text(answer->status));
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
    auto detail = co_await fetch_answer<BackendDetail>(client, admin_url, req, "Failed to get backend health");
    if (!detail) co_return std::move(detail).error();
    std::cout << format_backend_health(*detail) << std::flush;
    co_return Result<void>{};
}

Body list_backends(net::HttpClient& client, std::string admin_url) {
    const AdminRequest req{"GET", "/admin/backends"};
    auto list = co_await fetch_answer<BackendListResponse>(client, admin_url, req, "Failed to get backends");
    if (!list) co_return std::move(list).error();
    std::cout << format_backend_table(*list) << std::flush;
    co_return Result<void>{};
}

Body purge_url(net::HttpClient& client, std::string admin_url, std::string url) {
    std::cout << paint("Purging:", sgr::dim) << ' ' << url << '\n' << std::flush;
    const AdminRequest req{"POST", "/admin/purge/url", {}, hard_purge_body("url", url)};
    auto answer = co_await send_with_busy_retry(client, admin_url, req);
    if (!answer) co_return std::move(answer).error();
    if (!is_success(*answer)) co_return Error(purge_failure_message(answer->status, answer->body, url));
    auto purged = decode_answer<PurgeResponse>(*answer);
    if (!purged) co_return std::move(purged).error();
    std::cout << format_purge_result(*purged, url) << std::flush;
    co_return Result<void>{};
}

Body ban_tag(net::HttpClient& client, std::string admin_url, std::string tag) {
    std::cout << paint("Invalidating tag:", sgr::dim) << ' ' << tag << '\n' << std::flush;
    const AdminRequest req{"POST", "/admin/purge/tag", {}, hard_purge_body("tag", tag)};
    auto purged = co_await fetch_answer<PurgeResponse>(client, admin_url, req, "Tag purge failed", BusyRule::standard);
    if (!purged) co_return std::move(purged).error();
    std::cout << paint("OK", sgr::bold_green) << " Purged " << purged->purged << " entries with tag '" << tag
              << "'\n"
              << std::flush;
    co_return Result<void>{};
}

Body list_bans(net::HttpClient& client, std::string admin_url) {
    const AdminRequest req{"GET", "/admin/bans"};
    auto list = co_await fetch_answer<BanListResponse>(client, admin_url, req, "Failed to get bans");
    if (!list) co_return std::move(list).error();
    std::cout << format_ban_table(*list) << std::flush;
    co_return Result<void>{};
}

Body list_dns_backends(net::HttpClient& client, std::string admin_url) {
    const AdminRequest req{"GET", "/admin/discovery"};
    auto list =
        co_await fetch_answer<DnsDiscoveryListResponse>(client, admin_url, req, "Failed to get DNS discovery list");
    if (!list) co_return std::move(list).error();
    std::cout << format_dns_list(*list) << std::flush;
    co_return Result<void>{};
}

Body refresh_dns(net::HttpClient& client, std::string admin_url, std::string name) {
    std::cout << paint("Refreshing DNS for:", sgr::dim) << ' ' << name << '\n' << std::flush;
    AdminRequest req{"POST", "/admin/discovery/refresh", {{"name", name}}};
    auto answer = co_await fetch_answer<DnsRefreshResponse>(client, admin_url, req, "DNS refresh failed",
                                                            BusyRule::standard);
    if (!answer) co_return std::move(answer).error();
    std::cout << format_dns_refresh(*answer) << std::flush;
    co_return Result<void>{};
}

Body clear_cache(net::HttpClient& client, std::string admin_url, bool confirm) {
    if (!confirm) co_return Error("refusing to clear the entire cache without --confirm");
    if (::isatty(STDIN_FILENO) == 1) {
        auto yes = confirm_cache_clear();
        if (!yes) co_return std::move(yes).error();
        if (!*yes) {
            std::cout << paint("Aborted.", sgr::dim) << '\n' << std::flush;
            co_return Result<void>{};
        }
    }
    std::cout << paint("Clearing cache...", sgr::dim) << '\n' << std::flush;
    AdminRequest req{"POST", "/admin/cache/clear", {}, std::string(R"({"confirm":true})")};
    auto cleared =
        co_await fetch_answer<CacheClearResponse>(client, admin_url, req, "Cache clear failed", BusyRule::standard);
    if (!cleared) co_return std::move(cleared).error();
    std::cout << format_cache_cleared(*cleared) << std::flush;
    co_return Result<void>{};
}

Body reload_config(net::HttpClient& client, std::string admin_url) {
    std::cout << paint("Reloading configuration...", sgr::dim) << '\n' << std::flush;
    const AdminRequest req{"POST", "/admin/config/reload"};
    auto answer = co_await send_with_busy_retry(client, admin_url, req, BusyRule::reload);
    if (!answer) co_return std::move(answer).error();
    if (!is_success(*answer)) co_return status_failure("Config reload failed", *answer);
    std::cout << paint("OK", sgr::bold_green) << " Configuration reloaded\n" << std::flush;
    co_return Result<void>{};
}

Body create_snapshot(net::HttpClient& client, std::string admin_url) {
    std::cout << paint("Creating cache snapshot...", sgr::dim) << '\n' << std::flush;
    AdminRequest req{"POST", "/admin/snapshot", {}, std::string("{}")};
    auto snapshot =
        co_await fetch_answer<SnapshotResponse>(client, admin_url, req, "Snapshot failed", BusyRule::standard);
    if (!snapshot) co_return std::move(snapshot).error();
    std::cout << format_snapshot(*snapshot) << std::flush;
    co_return Result<void>{};
}

}  // namespace corvane::cli::admin

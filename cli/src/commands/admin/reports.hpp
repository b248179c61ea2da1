#pragma once
// The text each admin sub-command prints for a decoded answer. Pure functions
// of the record (and the colour decision); text that came from the server is
// escaped for the terminal.
#include <cstdint>
#include <string>
#include <string_view>

#include "admin_api/records.hpp"

namespace corvane::cli::admin {

std::string format_admin_status(const CacheStats& stats, bool healthy);
std::string format_backend_health(const BackendDetail& detail);

std::string format_ban_table(const BanListResponse& answer);
std::string format_backend_table(const BackendListResponse& answer);
// "59s", "1m", "23h", "2d": whole units, remainder dropped.
std::string age_text(uint64_t seconds);

std::string format_dns_list(const DnsDiscoveryListResponse& answer);
std::string format_dns_refresh(const DnsRefreshResponse& answer);

std::string format_purge_result(const PurgeResponse& answer, std::string_view url);
std::string format_ban_result(const PurgeResponse& answer, std::string_view tag);
// The error text of a purge answered with `status` and `body`: the refusal
// text when the body's `code` is "HOST_REQUIRED", else "Purge failed: {} - {}".
std::string purge_failure_message(uint16_t status, std::string_view body, std::string_view url);

std::string format_cache_cleared(const CacheClearResponse& answer);
std::string format_snapshot(const SnapshotResponse& answer);

}  // namespace corvane::cli::admin

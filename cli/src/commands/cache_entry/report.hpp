#pragma once
// The readable report of one cache entry looked up through the admin API.
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/cache_entry/cache_entry.hpp"

namespace corvane::cli {

// "1d 1h", "1h 0m", "1m 0s" or "59s".
std::string format_duration_secs(uint64_t secs);

// Why a lookup found nothing and how to repeat it; three lines, no final
// line break.
std::string format_lookup_hint(std::string_view host, std::string_view scheme);

// The report text; colours and dimming only when `color` is on. Text from
// the admin API is escaped before it is shown.
std::string format_cache_entry(const CacheEntryResponse& entry, std::string_view url,
                               std::string_view host, std::string_view method, bool color);

// Prints the report on standard output, coloured when colour output is on.
void print_cache_entry(const CacheEntryResponse& entry, std::string_view url, std::string_view host,
                       std::string_view method);

}  // namespace corvane::cli

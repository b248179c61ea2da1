#pragma once
// The bundle's manifest and its time stamps.
//
//   rfc3339_utc(t)      -> "2025-01-02T03:04:05.120+00:00" (fraction of 3, 6 or 9 digits, none when
//   zero) file_name_stamp(t)  -> "20250102T030405Z" manifest_json(url, when, sections) -> pretty
//   JSON, keys sorted, no final line feed
#include <chrono>
#include <string>
#include <vector>

#include "commands/bundle/sections.hpp"

namespace corvane::cli::bundle {

using TimePoint = std::chrono::system_clock::time_point;

std::string rfc3339_utc(TimePoint t);
std::string file_name_stamp(TimePoint t);
// Whole seconds since the Unix epoch; 0 before it.
uint64_t unix_seconds(TimePoint t);

std::string manifest_json(const std::string& admin_url, const std::string& collected_at,
                          const std::vector<BundleSection>& sections);

}  // namespace corvane::cli::bundle

#pragma once
// The answer of GET /admin/cache/entry as an admin API answer record, and its
// JSON output.
#include <string>
#include <string_view>

#include "admin_api/answer_reader.hpp"
#include "commands/cache_entry/cache_entry.hpp"

namespace corvane::cli {

// Pretty JSON of all 17 keys in declaration order, absent ones as null (no
// final line break).
std::string cache_entry_json(const CacheEntryResponse& entry);

}  // namespace corvane::cli

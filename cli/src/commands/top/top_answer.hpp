#pragma once
// The answer of GET /admin/stats/top as an admin API answer record, and its
// JSON output.
#include <string>
#include <string_view>

#include "admin_api/answer_reader.hpp"
#include "commands/top/top_records.hpp"
#include "config/engine/text_blocks.hpp"

namespace corvane::cli {

// Pretty JSON with the keys in declaration order (no final line break), in
// blocks of about a mebibyte: an answer of many URLs is written without its
// whole text in one string, nor the copies of that string's regrowth.
config::TextBlocks top_urls_json(const TopUrlsResponse& top);

}  // namespace corvane::cli

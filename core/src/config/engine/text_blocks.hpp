#pragma once
// A declared record (`record` points to one) written as TOML or JSON in a
// series of text blocks of about a mebibyte each, cut between tables: for a
// text too large to want in one piece (`config.show` on a large
// configuration). Joined, the blocks are the text `to_toml` / `to_json` give.
//
//   Result<TextBlocks> blocks = detail::write_record_toml_blocks(Config::record(), &config);
//   if (blocks) for (const std::string& b : *blocks) write(b);
#include <string>
#include <vector>

#include "config/engine/writers.hpp"
#include "util/error.hpp"

namespace corvane::config {

using TextBlocks = std::vector<std::string>;

namespace detail {
class RecordCore;
Result<TextBlocks> write_record_toml_blocks(const RecordCore& core, const void* record);
Result<TextBlocks> write_record_json_blocks(const RecordCore& core, const void* record,
                                            JsonStyle style);
}  // namespace detail

}  // namespace corvane::config

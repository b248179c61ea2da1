#pragma once
// The text of an error found while reading the merged configuration text,
// with the offending line quoted from that text.
#include <string>
#include <string_view>

#include "config/engine/read_error.hpp"

namespace corvane::config {

// "TOML parse error at line L, column C", the quoted line with a marker under
// the offending value, then the reader's message. Without a position, the
// message alone.
std::string describe_merged_text_error(const ReadError& error, std::string_view merged_text);

}  // namespace corvane::config

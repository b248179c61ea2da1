#pragma once
// Parses TOML text into a positioned value tree (config/engine/value.hpp).
//
//   ReadResult<Value> doc = parse_toml(text);
//   if (!doc) report(doc.error().message, doc.error().pos);
//
// Tables hold their members in ascending byte order of the keys; date-times
// become `Kind::DateTime` values holding their TOML text. A syntax error
// carries the parser's description and the position where it was found.
// This is the only place that sees the TOML library.
#include <string_view>

#include "config/engine/read_error.hpp"
#include "config/engine/value.hpp"

namespace corvane::config {

ReadResult<Value> parse_toml(std::string_view text);

}  // namespace corvane::config

#pragma once
// The one-line text of a configuration value in the `config.trace` listing:
//   string -> "\"as stored\""      (nothing escaped)
//   float  -> "1", "0.5", "100000000000000000000", "NaN", "-inf"
//   table  -> its TOML text on one line ("a = 1 b = 2 "), cut to 80 characters + "..."
//   array  -> "<unprintable>"
#include <string>

#include "config/engine/value.hpp"

namespace corvane::config {

std::string render_trace_value(const Value& v);

}  // namespace corvane::config

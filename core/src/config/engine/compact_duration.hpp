#pragma once
// A duration as one number with a unit suffix, the largest unit that keeps
// the number at least 1: "90s", "1.5s", "500ms", "2.5µs", "7ns" ("0ns" for
// zero). The fraction is exact and has no trailing zeros.
#include <string>

#include "config/engine/duration.hpp"

namespace corvane::config {

std::string format_compact_duration(Duration d);

}  // namespace corvane::config

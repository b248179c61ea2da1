#pragma once
// Start-up steps 3 to 5: the admin URL (flag or environment, else the
// `[admin]` address of the first candidate configuration that loads, else the
// default), its scheme check, and the plain-HTTP warning.
#include <optional>
#include <string>
#include <string_view>

#include "command/args.hpp"
#include "util/error.hpp"

namespace corvane::cli {

inline constexpr std::string_view kDefaultAdminUrl = "http://localhost:9000";

// Prints the dim "Using admin API at ..." note when a configuration gave it.
Result<std::string> resolve_admin_url(const ParsedArgs& args);

// Writes the three yellow warning lines on standard error for plain HTTP to a
// host that is not local.
void warn_if_plain_http(std::string_view url);

}  // namespace corvane::cli

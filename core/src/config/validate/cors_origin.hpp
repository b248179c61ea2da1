#pragma once
// One entry of `[admin].cors_allowed_origins`: "*" or a bare origin as a
// browser sends it (scheme, host, optional port).
#include <optional>
#include <string_view>

namespace corvane::config {

// Nothing when accepted, else the problem: "is empty", "contains whitespace",
// "has no scheme (...)", "has an invalid scheme", "has no host" or "is not a
// bare origin (...)".
std::optional<std::string_view> check_cors_origin(std::string_view entry);

}  // namespace corvane::config

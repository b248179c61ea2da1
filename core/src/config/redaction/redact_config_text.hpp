#pragma once
// A configuration file's text with every secret replaced, for the support
// bundle: read as TOML, else as JSON with comments, redacted, and written
// back with sorted keys (TOML: every table's plain entries before its nested
// ones; JSON: pretty, two-space indentation, no final line feed). Comments
// and the original layout are not kept.
//
//   std::optional<std::string> safe = redact_config_text(text);
//   if (!safe) ...  // neither syntax accepts the text: leave the file out
#include <optional>
#include <string>
#include <string_view>

namespace corvane::config {

std::optional<std::string> redact_config_text(std::string_view text);

}  // namespace corvane::config

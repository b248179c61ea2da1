#pragma once
#include <string>
#include <string_view>

namespace corvane::cli {

// `text` as a JSON string: quotation marks, backslashes and control characters
// escaped, every other character copied as UTF-8.
std::string json_quote(std::string_view text);

}  // namespace corvane::cli

#pragma once
// Styles of the launch reports that combine an attribute and a colour.
#include <string_view>

namespace corvane::cli::style {

inline constexpr std::string_view bold_green = "\x1b[1;32m";
inline constexpr std::string_view bold_red = "\x1b[1;31m";
inline constexpr std::string_view bold_cyan = "\x1b[1;36m";

}  // namespace corvane::cli::style

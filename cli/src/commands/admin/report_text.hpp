#pragma once
// Building blocks of the admin reports and tables: rules, label lines,
// headings and fixed-point numbers. Styles follow the process-wide colour
// decision (base/color.hpp); widths count characters.
#include <string>
#include <string_view>

namespace corvane::cli::admin {

std::string repeat(std::string_view unit, size_t n);

// `text` in bold, then a line end.
std::string bold_line(std::string_view text);

// "  {label} {value}\n" with the label dimmed.
std::string label_line(std::string_view label, std::string_view value);

// printf "%{width}.{decimals}f" (width 0: no padding); ties to even as the C
// library rounds.
std::string fixed(double value, int decimals, int width = 0);

// The head of a table: empty line, bold title, rule of 80 "═", the summary
// line indented by two blanks, empty line.
std::string table_head(std::string_view title, std::string_view summary);

}  // namespace corvane::cli::admin

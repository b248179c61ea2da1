#pragma once
// The table that `top` prints.
#include <string>

#include "commands/top/top_records.hpp"

namespace corvane::cli {

// The whole table text; colours and dimming only when `color` is on.
std::string format_top_table(const TopUrlsResponse& top, TopSortField sort, bool color);

// Prints the table on standard output, coloured when colour output is on.
void print_top_table(const TopUrlsResponse& top, TopSortField sort);

}  // namespace corvane::cli

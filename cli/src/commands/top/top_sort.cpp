#include <array>

#include "commands/top/top_records.hpp"
#include "util/ascii_case.hpp"

namespace corvane::cli {

namespace {

struct SortName {
    TopSortField field;
    std::string_view word;
    std::string_view alias;
};

constexpr std::array<SortName, 5> kSorts = {{
    {TopSortField::Requests, "requests", ""},
    {TopSortField::Bytes, "bytes", ""},
    {TopSortField::Misses, "misses", ""},
    {TopSortField::Errors, "errors", ""},
    {TopSortField::Duration, "duration", "latency"},
}};

// Full Unicode lower-casing, as far as the comparison with the sort words can
// tell: besides the ASCII capitals only the Kelvin sign lower-cases to an
// ASCII letter (k), which no sort word holds, so every other character can
// stay as it is.
std::string lower(std::string_view text) { return ascii::lowered(text); }

}  // namespace

std::string_view sort_word(TopSortField field) {
    for (const auto& s : kSorts)
        if (s.field == field) return s.word;
    return "requests";
}

Result<TopSortField> parse_top_sort(std::string_view text) {
    const std::string l = lower(text);
    for (const auto& s : kSorts)
        if (l == s.word || (!s.alias.empty() && l == s.alias)) return s.field;
    return fail("unknown sort field '" + std::string(text) +
                "'. Valid values: requests, bytes, misses, errors, duration");
}

}  // namespace corvane::cli

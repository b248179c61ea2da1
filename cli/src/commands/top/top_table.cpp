/*
 * Builds the text table that `top` prints. The lines come in order: a title, a dimmed header, a
 * rule, one line per URL, a second rule, the totals line and a blank line. Cells are padded to
 * fixed widths, counted in UTF-8 characters, before any colour is added. print_top_table writes
 * the finished string once, coloured as color_enabled() decides.
 */
#include "commands/top/top_table.hpp"

#include <cstdio>
#include <iostream>

#include "base/color.hpp"
#include "base/text.hpp"
#include "util/utf8.hpp"

namespace corvane::cli {

namespace {

// Right-aligned in `width` characters (never cut).
std::string right(const std::string& s, size_t width) {
    // Counts characters, not bytes. right("42", 8) gives six spaces and "42", and text longer than
    // the width comes back whole, which pushes the later columns to the right.
    const size_t n = utf8::count_chars(s);
    return n >= width ? s : std::string(width - n, ' ') + s;
}

std::string fixed1(double v) {
    char buf[512];
    // Rounds to one decimal, so 89.96 prints as "90.0".
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

std::string rule() {
    std::string r;
    // 80 box-drawing characters, each of them several bytes long.
    for (int i = 0; i < 80; ++i) r += "─";
    return r + "\n";
}

// The header template "{:>10} {:>10} {:>7} {:>8} {:>8} {:>8}  {}".
std::string columns(const std::string& a, const std::string& b, const std::string& c,
                    const std::string& d, const std::string& e, const std::string& f,
                    const std::string& g) {
    // Two spaces come before the last column, which is not padded.
    return right(a, 10) + " " + right(b, 10) + " " + right(c, 7) + " " + right(d, 8) + " " +
           right(e, 8) + " " + right(f, 8) + "  " + g + "\n";
}

}  // namespace

std::string format_top_table(const TopUrlsResponse& top, TopSortField sort, bool color) {
    auto style = [color](const std::string& text, TextStyle s) { return styled(text, s, color); };
    std::string out = "\n";
    out +=
        style("Top " + std::to_string(top.urls.size()) + " URLs by " + std::string(sort_word(sort)),
              sgr::bold) +
        " (last " + std::to_string(top.window_secs / 60) + " min, " +
        std::to_string(top.tracked_urls) + " tracked)\n\n";
    // Cells are padded before they are painted, so that the colour codes do
    // not count towards the widths.
    auto dim = [&](const std::string& t, size_t width) { return style(right(t, width), sgr::dim); };
    out += dim("REQUESTS", 10) + " " + dim("BYTES", 10) + " " + dim("HIT%", 7) + " " +
           dim("MISSES", 8) + " " + dim("ERRORS", 8) + " " + dim("AVG MS", 8) + "  " +
           dim("PATH", 0) + "\n";
    out += rule();
    for (const auto& u : top.urls) {
        // Six characters plus '%' fill the 7-wide HIT% column. The colour follows the unrounded
        // ratio, so 89.96 shows as 90.0 in yellow.
        const std::string hit = right(fixed1(u.hit_ratio), 6) + "%";
        const TextStyle hit_color =
            u.hit_ratio >= 90.0 ? sgr::green : (u.hit_ratio >= 70.0 ? sgr::yellow : sgr::red);
        const std::string misses = right(std::to_string(u.misses), 8);
        const std::string errors = right(std::to_string(u.errors), 8);
        // Control characters are escaped before the length check, so an escaped tab counts toward
        // the 40. A 41-character path becomes 37 characters followed by "...".
        std::string path = escape_control_chars(u.path);
        if (utf8::count_chars(path) > 40) path = truncate_with_ellipsis(path, 40);
        // Misses are dim at 0, yellow above 100 and plain from 1 to 100. Errors are dim at 0 and
        // red otherwise.
        out += right(std::to_string(u.requests), 10) + " " + right(format_bytes(u.bytes), 10) +
               " " + style(hit, hit_color) + " " +
               (u.misses == 0    ? style(misses, sgr::dim)
                : u.misses > 100 ? style(misses, sgr::yellow)
                                 : misses) +
               " " + (u.errors == 0 ? style(errors, sgr::dim) : style(errors, sgr::red)) + " " +
               right(std::to_string(u.avg_duration_ms), 8) + "  " + path + "\n";
    }
    out += rule();
    const UrlStats& t = top.totals;
    // The totals line puts TOTAL in the path column instead of totals.path, and its hit ratio is
    // not coloured.
    out += columns(std::to_string(t.requests), format_bytes(t.bytes), fixed1(t.hit_ratio) + "%",
                   std::to_string(t.misses), std::to_string(t.errors),
                   std::to_string(t.avg_duration_ms), style("TOTAL", sgr::bold));
    out += "\n";
    return out;
}

void print_top_table(const TopUrlsResponse& top, TopSortField sort) {
    std::cout << format_top_table(top, sort, color_enabled()) << std::flush;
}

}  // namespace corvane::cli

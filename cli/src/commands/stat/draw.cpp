#include "commands/stat/draw.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/text.hpp"
#include "commands/stat/term/layout.hpp"
#include "commands/stat/term/widgets.hpp"
#include "util/version.hpp"

namespace corvane::cli::stat {

using namespace term;

namespace {

std::string printf_text(const char* fmt, double v) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// "{:>12}": right-aligned in 12 columns, never cut.
std::string right12(const std::string& s) {
    const size_t w = text_width(s);
    return w >= 12 ? s : std::string(12 - w, ' ') + s;
}

Color gauge_color(double percent) {
    if (percent > 90.0) return Color::Green;
    if (percent > 70.0) return Color::Yellow;
    return Color::Red;
}

unsigned gauge_fill(double percent) {
    if (!(percent > 0.0)) return 0;  // NaN and negatives draw an empty bar
    return static_cast<unsigned>(std::min(percent, 100.0));
}

// A panel: all four borders in `color`, `title` on the top line. Returns the
// area inside the borders.
Rect draw_panel(Buffer& frame, Rect area, std::string title, Color color) {
    Block block;
    block.borders = Block::All;
    block.border_style = Style::fg_of(color);
    block.title = std::move(title);
    block.render(area, frame);
    return block.inner(area);
}

// The stale-data notice: the cause is shortened when the line would be
// wider than the status line, so that the keys that help stay in sight.
std::string stale_notice(const StatsSnapshot& snapshot, size_t width) {
    const std::string_view lead = "NOT LIVE — ", keys = "  ('r' retry, 'q' quit)";
    std::string cause =
        escape_control_chars(snapshot.last_error_brief.value_or(snapshot.last_error.value_or("")));
    const size_t fixed = text_width(lead) + text_width(keys);
    if (fixed + text_width(cause) > width && width > fixed + 3)
        cause = truncate_with_ellipsis(cause, width - fixed);
    return std::string(lead) + cause + std::string(keys);
}

}  // namespace

std::string format_with_separators(uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

void draw_dashboard(Buffer& frame, const StatsSnapshot& snapshot) {
    // The status line keeps its row first; below the full size the panels
    // shrink before the backends panel gives up its minimum, so that a
    // common 80x24 terminal still lists backends.
    const auto outer = split(frame.area().inner(1), Direction::Vertical,
                             {Constraint::min(0), Constraint::length(1)});
    const auto parts = split(
        outer[0], Direction::Vertical,
        {Constraint::length(3), Constraint::length(8), Constraint::length(6), Constraint::min(8)});
    const Rect status = outer[1];

    Block title_block;
    title_block.borders = Block::Bottom;
    title_block.render(parts[0], frame);
    Paragraph::from_text(
        std::string("Corvane v") + std::string(kVersion) + " - Live Statistics Dashboard",
        Style::fg_of(Color::Cyan).with_bold(), Alignment::Center)
        .render(title_block.inner(parts[0]), frame);

    draw_cache_panel(frame, parts[1], snapshot);
    draw_latency_panel(frame, parts[2], snapshot);
    draw_backends_table(frame, parts[3], snapshot);

    if (snapshot.last_error) {
        Paragraph::from_text(stale_notice(snapshot, status.width),
                             Style::fg_of(Color::Red).with_bold(), Alignment::Center)
            .render(status, frame);
    } else {
        Paragraph::from_text("Press 'q' to quit, 'r' to refresh", Style::fg_of(Color::DarkGray),
                             Alignment::Center)
            .render(status, frame);
    }
}

void draw_cache_panel(Buffer& frame, Rect area, const StatsSnapshot& snapshot) {
    const CacheStats& c = snapshot.cache;
    const auto columns =
        split(draw_panel(frame, area, " Cache ", Color::Blue), Direction::Horizontal,
              {Constraint::percentage(50), Constraint::percentage(50)});

    const auto left = split(columns[0], Direction::Vertical,
                            {Constraint::length(1), Constraint::length(1), Constraint::length(1),
                             Constraint::length(1)});
    const std::string lines[4] = {
        "  Entries: " + right12(format_with_separators(c.entries)),
        "  Memory:  " + right12(format_bytes(c.memory_used)),
        "  Hits:    " + right12(format_with_separators(c.hits)),
        "  Misses:  " + right12(format_with_separators(c.misses)),
    };
    for (size_t i = 0; i < 4; ++i) Paragraph::from_text(lines[i]).render(left[i], frame);

    const auto right =
        split(columns[1], Direction::Vertical, {Constraint::length(3), Constraint::length(1)});
    const double percent = c.hit_ratio * 100.0;
    Block gauge_block;
    gauge_block.title = "Hit Rate";
    gauge_block.render(right[0], frame);
    Gauge{gauge_fill(percent), printf_text("%.1f%%", percent), gauge_color(percent)}.render(
        gauge_block.inner(right[0]), frame);
    Paragraph::from_text("  Evictions: " + format_with_separators(c.evictions))
        .render(right[1], frame);
}

void draw_latency_panel(Buffer& frame, Rect area, const StatsSnapshot& snapshot) {
    const LatencyStats& l = snapshot.latency;
    const auto columns =
        split(draw_panel(frame, area, " Latency ", Color::Magenta), Direction::Horizontal,
              {Constraint::percentage(25), Constraint::percentage(25), Constraint::percentage(25),
               Constraint::percentage(25)});
    const struct {
        const char* label;
        double value;
        Color color;
    } cells[4] = {{"avg", l.avg_ms, Color::White},
                  {"p50", l.p50_ms, Color::Green},
                  {"p95", l.p95_ms, Color::Yellow},
                  {"p99", l.p99_ms, Color::Red}};
    for (size_t i = 0; i < 4; ++i)
        Paragraph::from_text(
            std::string(cells[i].label) + "\n" + printf_text("%.1fms", cells[i].value),
            Style::fg_of(cells[i].color), Alignment::Center)
            .render(columns[i], frame);
}

void draw_backends_table(Buffer& frame, Rect area, const StatsSnapshot& snapshot) {
    const BackendListResponse& list = snapshot.backends;
    const Rect inside = draw_panel(frame, area,
                                   " Backends (" + std::to_string(list.healthy) + "/" +
                                       std::to_string(list.total) + " healthy) ",
                                   Color::Green);

    Table table;
    table.widths_percent = {25, 15, 20, 20, 20};
    table.header = {{"NAME", "STATUS", "REQUESTS", "ERRORS", "AVG LATENCY"}, Style{}.with_bold()};
    table.header_gap = 1;
    for (const auto& b : list.backends) {
        table.rows.push_back(Table::Row{
            {std::string(b.healthy ? "●" : "○") + " " + escape_control_chars(b.name),
             escape_control_chars(b.status), format_with_separators(b.total_requests),
             format_with_separators(b.total_errors), printf_text("%.1fms", b.avg_response_ms)},
            Style::fg_of(b.healthy ? Color::Green : Color::Red)});
    }
    table.render(inside, frame);
}

}  // namespace corvane::cli::stat

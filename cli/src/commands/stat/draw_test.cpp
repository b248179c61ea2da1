#include "commands/stat/draw.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace corvane::cli::stat {
namespace {

using term::Buffer;
using term::Color;
using term::Rect;

std::vector<std::string> rows(const Buffer& b) {
    std::vector<std::string> out;
    for (uint16_t y = 0; y < b.area().height; ++y) {
        std::string r = b.row_text(y);
        while (!r.empty() && r.back() == ' ') r.pop_back();
        out.push_back(r);
    }
    return out;
}

Buffer draw(const StatsSnapshot& s, uint16_t w = 80, uint16_t h = 30) {
    Buffer b(Rect{0, 0, w, h});
    draw_dashboard(b, s);
    return b;
}

// Column of the first occurrence of `needle` in row y (by cells), or -1.
int find_in_row(const Buffer& b, uint16_t y, const std::string& needle) {
    for (uint16_t x = 0; x < b.area().width; ++x) {
        std::string tail;
        for (uint16_t k = x; k < b.area().width; ++k) tail += b.at(k, y).symbol;
        if (tail.rfind(needle, 0) == 0) return x;
    }
    return -1;
}

TEST(FormatWithSeparators, GroupsOfThree) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {std::numeric_limits<uint64_t>::max(), "18,446,744,073,709,551,615"}};
    for (const auto& [v, want] : cases) EXPECT_EQ(format_with_separators(v), want) << v;
}

TEST(Dashboard, FreshSnapshotFrame) {
    const auto b = draw(StatsSnapshot{});
    const std::vector<std::string> want = {
        "",
        "                   Corvane v1.9.0 - Live Statistics Dashboard",
        "",
        " ──────────────────────────────────────────────────────────────────────────────",
        " ┌ Cache ─────────────────────────────────────────────────────────────────────┐",
        " │  Entries:            0               Hit Rate                              │",
        " │  Memory:           0 B                                                     │",
        " │  Hits:               0                                0.0%                 │",
        " │  Misses:             0                 Evictions: 0                        │",
        " │                                                                            │",
        " │                                                                            │",
        " └────────────────────────────────────────────────────────────────────────────┘",
        " ┌ Latency ───────────────────────────────────────────────────────────────────┐",
        " │        avg                p50                p95                p99        │",
        " │       0.0ms              0.0ms              0.0ms              0.0ms       │",
        " │                                                                            │",
        " │                                                                            │",
        " └────────────────────────────────────────────────────────────────────────────┘",
        " ┌ Backends (0/0 healthy) ────────────────────────────────────────────────────┐",
        " │NAME               STATUS      REQUESTS       ERRORS          AVG LATENCY   │",
        " │                                                                            │",
        " │                                                                            │",
        " │                                                                            │",
        " │                                                                            │",
        " │                                                                            │",
        " │                                                                            │",
        " │                                                                            │",
        " └────────────────────────────────────────────────────────────────────────────┘",
        "                       Press 'q' to quit, 'r' to refresh",
        "",
    };
    EXPECT_EQ(rows(b), want);
    // Title cyan and bold, help text dark grey, empty red gauge.
    const int tx = find_in_row(b, 1, "Corvane");
    EXPECT_EQ(b.at(tx, 1).style.fg, Color::Cyan);
    EXPECT_TRUE(b.at(tx, 1).style.bold);
    EXPECT_EQ(b.at(find_in_row(b, 28, "Press"), 28).style.fg, Color::DarkGray);
    EXPECT_EQ(b.at(1, 4).style.fg, Color::Blue);
    EXPECT_EQ(b.at(1, 12).style.fg, Color::Magenta);
    EXPECT_EQ(b.at(1, 18).style.fg, Color::Green);
    EXPECT_TRUE(b.at(find_in_row(b, 19, "NAME"), 19).style.bold);
}

struct GaugeCase {
    double ratio;
    const char* label;
    Color color;
    unsigned filled_percent;
};

TEST(Dashboard, HitRateGauge) {
    const GaugeCase cases[] = {
        {0.9, "90.0%", Color::Yellow, 90},    {0.9001, "90.0%", Color::Green, 90},
        {0.7, "70.0%", Color::Red, 70},       {0.7001, "70.0%", Color::Yellow, 70},
        {1.25, "125.0%", Color::Green, 100},  {-0.1, "-10.0%", Color::Red, 0},
        {0.9999, "100.0%", Color::Green, 99}, {0.8734, "87.3%", Color::Yellow, 87},
    };
    for (const auto& c : cases) {
        StatsSnapshot s;
        s.cache.hit_ratio = c.ratio;
        // The gauge is 38 columns wide at this size; use 200 columns so that
        // a percent is 1.. cells and truncation shows.
        const auto b = draw(s, 200, 30);
        const uint16_t bar_top = 6, label_row = 7;
        EXPECT_NE(find_in_row(b, label_row, c.label), -1) << c.ratio;
        // Count the filled cells on the bar's first row, in the right column.
        int filled = 0, width = 0;
        for (uint16_t x = 100; x < 199; ++x) {
            const auto& cell = b.at(x, bar_top);
            if (cell.symbol == "│") break;
            ++width;
            if (cell.symbol == "█") {
                ++filled;
                EXPECT_EQ(cell.style.fg, c.color) << c.ratio;
            }
        }
        EXPECT_EQ(filled, static_cast<int>(width * c.filled_percent / 100)) << c.ratio;
        // The label's colour shows where the bar is not filled.
        if (c.filled_percent == 0) {
            EXPECT_EQ(b.at(find_in_row(b, label_row, c.label), label_row).style.fg, Color::Default);
        }
    }
}

TEST(Dashboard, LargeNumbersWidenTheFieldInsteadOfBeingCut) {
    StatsSnapshot s;
    s.cache.entries = 1234567;
    s.cache.hits = std::numeric_limits<uint64_t>::max();
    s.cache.memory_used = 1536;
    const auto r = rows(draw(s));
    EXPECT_NE(r[5].find("│  Entries:    1,234,567   "), std::string::npos);
    EXPECT_NE(r[7].find("  Hits:    18,446,744,073,709,551,615"), std::string::npos);
    EXPECT_NE(r[6].find("│  Memory:        1.5 KB  "), std::string::npos);
}

TEST(Dashboard, BackendsRowsColoursAndClipping) {
    StatsSnapshot s;
    s.backends.total = 5;
    s.backends.healthy = 3;
    for (int i = 0; i < 8; ++i)
        s.backends.backends.push_back(BackendSummary{"be" + std::to_string(i),
                                                     i % 2 ? "down" : "up", i % 2 == 0, 1234567,
                                                     static_cast<uint64_t>(i), 12.345});
    s.backends.backends[0].name = "evil\x1b[2Jname";
    const auto b = draw(s, 80, 30);
    const auto r = rows(b);
    EXPECT_NE(r[18].find("Backends (3/5 healthy)"), std::string::npos);
    EXPECT_EQ(r[21],
              " │● evil\\u{1b}[2Jnam up          1,234,567      0               12.3ms        │");
    EXPECT_EQ(b.at(3, 21).style.fg, Color::Green);
    EXPECT_EQ(b.at(3, 22).style.fg, Color::Red);
    EXPECT_NE(r[22].find("○ be1"), std::string::npos);
    // Six rows fit below the header and its gap; the rest is left out.
    EXPECT_NE(r[26].find("be5"), std::string::npos);
    EXPECT_EQ(r[27].find("be6"), std::string::npos);
}

TEST(Dashboard, StaleNoticeKeepsTheKeysInSight) {
    struct Case {
        std::optional<std::string> last_error, brief;
        std::string row;  // the status line at 80 columns, row 28 of 30
    };
    const std::string url = "http://opuser:[REDACTED]@127.0.0.1:9000/admin/stats";
    const Case cases[] = {
        {url + ": error sending request for url (" + url + "): no answer within 30 s",
         "/admin/stats: no answer within 30 s",
         "     NOT LIVE — /admin/stats: no answer within 30 s  ('r' retry, 'q' quit)"},
        {url + ": HTTP 503", "/admin/stats: HTTP 503",
         "            NOT LIVE — /admin/stats: HTTP 503  ('r' retry, 'q' quit)"},
        // Without a short form the full text stands, shortened to fit.
        {"http://127.0.0.1:1/admin/backends: HTTP 503" + std::string(200, 'x') + "\n", std::nullopt,
         " NOT LIVE — http://127.0.0.1:1/admin/backends: HTTP 5...  ('r' retry, 'q' quit)"},
        {"boom", std::nullopt, "                     NOT LIVE — boom  ('r' retry, 'q' quit)"},
    };
    for (const Case& c : cases) {
        StatsSnapshot s;
        s.last_error = c.last_error;
        s.last_error_brief = c.brief;
        const auto b = draw(s, 80, 30);
        const auto r = rows(b);
        EXPECT_EQ(r[28], c.row);
        EXPECT_EQ(r[29], "");
        EXPECT_EQ(b.at(c.row.find('N'), 28).style.fg, Color::Red);
        EXPECT_TRUE(b.at(c.row.find('N'), 28).style.bold);
    }
}

TEST(Dashboard, AnEightyByTwentyFourTerminalListsBackends) {
    StatsSnapshot s;
    for (int i = 0; i < 8; ++i)
        s.backends.backends.push_back(
            BackendSummary{"be" + std::to_string(i), "up", true, 1, 0, 1.0});
    s.last_error = "x";
    s.last_error_brief = "/admin/stats: connection refused";
    const auto r = rows(draw(s, 80, 24));
    std::string all;
    for (const auto& row : r) all += row + "\n";
    EXPECT_NE(all.find("Corvane v1.9.0"), std::string::npos) << all;
    EXPECT_NE(all.find("Entries:"), std::string::npos) << all;
    EXPECT_NE(all.find("p99"), std::string::npos) << all;
    EXPECT_NE(all.find("NAME"), std::string::npos) << all;
    EXPECT_NE(all.find("● be0"), std::string::npos) << all;
    EXPECT_NE(all.find("● be3"), std::string::npos) << all;
    EXPECT_NE(r[22].find("NOT LIVE — /admin/stats: connection refused  ('r' retry, 'q' quit)"),
              std::string::npos)
        << all;
}

TEST(Dashboard, TinyAndHugeTerminalsDoNotBreak) {
    StatsSnapshot s;
    s.backends.backends.push_back(BackendSummary{"名前", "up", true, 1, 0, 1.0});
    for (auto [w, h] :
         {std::pair<uint16_t, uint16_t>{0, 0}, {1, 1}, {3, 5}, {10, 10}, {400, 120}}) {
        Buffer b(Rect{0, 0, w, h});
        draw_dashboard(b, s);
    }
    // On a short terminal the status line keeps its row as long as possible.
    const auto r = rows(draw(StatsSnapshot{}, 80, 20));
    EXPECT_NE(r[18].find("Press 'q'"), std::string::npos);
}

}  // namespace
}  // namespace corvane::cli::stat

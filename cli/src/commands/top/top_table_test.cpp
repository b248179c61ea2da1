/*
 * Tests sort parsing and the `top` table. The plain layout is compared as a whole string. The
 * coloured output is searched for exact escape sequences around chosen cells. An empty URL list
 * must still produce the header, both rules and the totals line.
 */
#include "commands/top/top_table.hpp"

#include <gtest/gtest.h>

namespace corvane::cli {
namespace {

// Every row has 1500 requests, 1024 bytes (shown as "1.0 KB"), 10 hits and 42 ms, so only the
// path, ratio, misses and errors vary.
UrlStats row(std::string path, double hit, uint64_t misses, uint64_t errors) {
    return UrlStats{std::move(path), 1500, 1024, 10, misses, errors, hit, 42};
}

TEST(ParseTopSort, AcceptedTextsAndTheRefusal) {
    const std::pair<const char*, TopSortField> ok[] = {
        {"requests", TopSortField::Requests}, {"Bytes", TopSortField::Bytes},
        {"MISSES", TopSortField::Misses},     {"errors", TopSortField::Errors},
        {"duration", TopSortField::Duration}, {"LATENCY", TopSortField::Duration}};
    for (const auto& [text, want] : ok) {
        auto got = parse_top_sort(text);
        ASSERT_TRUE(got.ok()) << text;
        EXPECT_EQ(*got, want) << text;
    }
    // Nothing is trimmed or matched by prefix: a leading space, a shortened alias, empty text and
    // a trailing newline are all refused. The message quotes the text exactly as it was typed.
    for (const char* bad : {" bytes", "Latenc", "", "bytes\n"}) {
        auto got = parse_top_sort(bad);
        ASSERT_FALSE(got.ok()) << bad;
        EXPECT_EQ(got.error().message(),
                  std::string("unknown sort field '") + bad +
                      "'. Valid values: requests, bytes, misses, errors, duration");
    }
    EXPECT_EQ(sort_word(TopSortField::Duration), "duration");
}

TEST(TopTable, PlainLayout) {
    // The answer's own sort field says "requests", but the title follows the sort argument
    // (Bytes). 359 seconds show as "last 5 min".
    TopUrlsResponse top{359, 77, "requests", {}, {}};
    top.urls.push_back(row("/a", 100.0, 0, 0));
    // The tab is shown as an escape, 89.96 prints as 90.0, and 101 misses exceed the threshold of
    // 100.
    top.urls.push_back(row("/path/with\ttab", 89.96, 101, 1));
    // A 40-character path is kept whole, while the 41-character one is cut to 37 characters plus
    // "...".
    top.urls.push_back(row(std::string(40, 'x'), 70.0, 100, 0));
    top.urls.push_back(row(std::string(41, 'y'), 69.99, 5, 0));
    // The totals path is replaced by TOTAL, and 1023 bytes stay in bytes ("1023 B").
    top.totals = UrlStats{"ignored", 123456, 1023, 0, 7, 3, 95.0, 12};
    const std::string want =
        "\n"
        "Top 4 URLs by bytes (last 5 min, 77 tracked)\n"
        "\n"
        "  REQUESTS      BYTES    HIT%   MISSES   ERRORS   AVG MS  PATH\n" +
        [] {
            std::string r;
            for (int i = 0; i < 80; ++i) r += "─";
            return r + "\n";
        }() +
        "      1500     1.0 KB  100.0%        0        0       42  /a\n"
        "      1500     1.0 KB   90.0%      101        1       42  /path/with\\u{9}tab\n"
        "      1500     1.0 KB   70.0%      100        0       42  " +
        std::string(40, 'x') +
        "\n"
        "      1500     1.0 KB   70.0%        5        0       42  " +
        std::string(37, 'y') + "...\n" +
        [] {
            std::string r;
            for (int i = 0; i < 80; ++i) r += "─";
            return r + "\n";
        }() +
        "    123456     1023 B   95.0%        7        3       12  TOTAL\n"
        "\n";
    EXPECT_EQ(format_top_table(top, TopSortField::Bytes, false), want);
}

// The thresholds apply to the unrounded values: 90.0 is green, 89.96 is yellow although it shows
// 90.0, and 69.99 is red although it shows 70.0. Misses of 101 are yellow, 100 is plain, one error
// is red, and zeros are dim.
TEST(TopTable, ColoursFollowTheUnroundedValues) {
    TopUrlsResponse top{59, 1, "requests", {}, {}};
    top.urls.push_back(row("/g", 90.0, 0, 0));
    top.urls.push_back(row("/y", 89.96, 101, 1));
    top.urls.push_back(row("/r", 69.99, 100, 0));
    const std::string out = format_top_table(top, TopSortField::Requests, true);
    EXPECT_NE(out.find("\x1b[1mTop 3 URLs by requests\x1b[0m (last 0 min, 1 tracked)\n"),
              std::string::npos);
    // The padding sits inside the colour codes, so the header widths match the plain layout.
    EXPECT_NE(out.find("\x1b[2m  REQUESTS\x1b[0m \x1b[2m     BYTES\x1b[0m"), std::string::npos);
    EXPECT_NE(out.find("\x1b[32m  90.0%\x1b[0m \x1b[2m       0\x1b[0m \x1b[2m       0\x1b[0m"),
              std::string::npos);
    EXPECT_NE(out.find("\x1b[33m  90.0%\x1b[0m \x1b[33m     101\x1b[0m \x1b[31m       1\x1b[0m"),
              std::string::npos);
    EXPECT_NE(out.find("\x1b[31m  70.0%\x1b[0m      100 \x1b[2m       0\x1b[0m"),
              std::string::npos);
    EXPECT_NE(out.find("\x1b[1mTOTAL\x1b[0m\n"), std::string::npos);
}

// 300 seconds give "last 5 min". The title counts the URLs actually listed, here 0.
TEST(TopTable, EmptyListKeepsHeaderRulesAndTotals) {
    const std::string out =
        format_top_table(TopUrlsResponse{300, 0, "bytes", {}, {}}, TopSortField::Requests, false);
    std::string rules;
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 80; ++i) rules += "─";
        rules += "\n";
    }
    EXPECT_NE(out.find("Top 0 URLs by requests (last 5 min, 0 tracked)\n"), std::string::npos);
    // With no rows, the two rules follow the header directly, and then comes the totals line of
    // zeros.
    EXPECT_NE(out.find("PATH\n" + rules + "         0        0 B    0.0%"), std::string::npos);
}

}  // namespace
}  // namespace corvane::cli

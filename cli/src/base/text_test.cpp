#include "base/text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "util/utf8.hpp"

using namespace corvane;
using namespace corvane::cli;

TEST(FormatBytes, Boundaries) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1280, "1.2 KB"},
        {1331, "1.3 KB"},
        {1536, "1.5 KB"},
        {1048575, "1024.0 KB"},
        {1048576, "1.0 MB"},
        {1073741824, "1.0 GB"},
        {5ULL << 40, "5120.0 GB"},
        {std::numeric_limits<uint64_t>::max(), "17179869184.0 GB"},
    };
    for (auto [n, want] : cases) EXPECT_EQ(format_bytes(n), want) << n;
}

TEST(Truncate, CountsCharactersNotBytes) {
    std::string forty(40, 'x');
    EXPECT_EQ(truncate_with_ellipsis(forty, 40), forty);
    EXPECT_EQ(truncate_with_ellipsis(forty + "y", 40), std::string(37, 'x') + "...");
    std::string wide;
    for (int i = 0; i < 41; ++i) wide += "\xc3\xa9";
    std::string want;
    for (int i = 0; i < 37; ++i) want += "\xc3\xa9";
    EXPECT_EQ(truncate_with_ellipsis(wide, 40), want + "...");
    EXPECT_EQ(truncate_with_ellipsis("", 40), "");
}

TEST(EscapeControlChars, Table) {
    const std::pair<const char*, const char*> cases[] = {
        {"/a\nb\x1b", "/a\\u{a}b\\u{1b}"},
        {"x\ty", "x\\u{9}y"},
        {"evil\xe2\x80\xae.com", "evil\\u{202e}.com"},
        {"\xe2\x80\x8e\xe2\x81\xa6\xe2\x81\xa9", "\\u{200e}\\u{2066}\\u{2069}"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"\xe2\x80\xa8", "\xe2\x80\xa8"},
        {"\x7f\xc2\x9f", "\\u{7f}\\u{9f}"},
        {"back\\slash", "back\\slash"},
        {"raw\xff", "raw\\u{ff}"},
    };
    for (auto [in, want] : cases) EXPECT_EQ(escape_control_chars(in), want) << in;
}

// The raw-cursor form copies plain text sixteen bytes at a time: a character
// to escape or to copy whole is handled wherever it falls against those
// steps, and the characters it reports are those of the escaped text.
TEST(EscapeControlChars, EveryOffsetThroughTheRawCursor) {
    const std::pair<std::string, std::string> inserts[] = {
        {"\x1b", "\\u{1b}"},           {"\x7f", "\\u{7f}"},
        {"\xc3\xa9", "\xc3\xa9"},      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {"\xe2\x80\xae", "\\u{202e}"}, {"\xc2\x85", "\\u{85}"},
        {"\xff", "\\u{ff}"},           {"\xe2\x82", "\\u{e2}\\u{82}"},
    };
    for (const auto& [insert, escaped] : inserts) {
        for (size_t before : {0u, 1u, 7u, 14u, 15u, 16u, 17u, 31u, 32u}) {
            for (size_t after : {0u, 1u, 15u, 16u, 20u}) {
                const std::string in = std::string(before, 'a') + insert + std::string(after, 'b');
                const std::string want =
                    std::string(before, 'a') + escaped + std::string(after, 'b');
                std::string room(escaped_bound(in), '#');
                size_t chars = 1;  // added to
                char* end = write_escaped_control_chars(room.data(), in, chars);
                EXPECT_EQ(std::string(room.data(), end), want)
                    << before << " " << after << " " << escaped;
                EXPECT_EQ(chars, 1 + utf8::count_chars(want))
                    << before << " " << after << " " << escaped;
                EXPECT_EQ(escape_control_chars(in), want);
            }
        }
    }
}

// A long text is escaped a piece at a time: a character across the end of
// a piece is kept whole, stray continuation bytes are escaped one by one.
TEST(EscapeControlChars, LongTextAcrossPieces) {
    const std::pair<std::string, std::string> tails[] = {
        {"\xe2\x82\xac\x1b", "\xe2\x82\xac\\u{1b}"},
        {"\xf0\x9f\x98\x80\xe2\x80\xae", "\xf0\x9f\x98\x80\\u{202e}"},
        {"\x80\x80\x80\x80\x80", "\\u{80}\\u{80}\\u{80}\\u{80}\\u{80}"},
        {"\xe2\x82", "\\u{e2}\\u{82}"},
    };
    for (const auto& [tail, escaped] : tails) {
        for (size_t before = 4090; before <= 4097; ++before) {
            const std::string in = std::string(before, 'a') + tail + "z";
            EXPECT_EQ(escape_control_chars(in), std::string(before, 'a') + escaped + "z")
                << before << " " << escaped;
        }
    }
}

#include "util/ascii_scan.hpp"

#include <gtest/gtest.h>

#include <string>

namespace corvane::ascii {
namespace {

// `copy_run<true, '"', '\\'>` from `from`, reading only the text and then
// reading what its string holds behind it: the run copied, the offset it
// returns, and no byte written past the run's end plus the slack.
size_t checked_copy_run(const std::string& s, size_t from) {
    size_t ends[2];
    const size_t readable[2] = {s.size(), readable_bytes(s)};
    for (size_t k = 0; k < 2; ++k) {
        std::string room(s.size() - from + kCopySlack + 1, '#');
        char* to = room.data();
        ends[k] = copy_run<true, '"', '\\'>(s, from, to, readable[k]);
        EXPECT_EQ(size_t(to - room.data()), ends[k] - from);
        EXPECT_EQ(room.substr(0, ends[k] - from), s.substr(from, ends[k] - from));
        EXPECT_EQ(room.back(), '#') << "wrote past the slack";
    }
    EXPECT_EQ(ends[0], ends[1]);
    return ends[0];
}

// Each ending byte is found at every offset, whether it falls in the
// eight-byte steps, the sixteen-byte steps or the short tail, and only the
// first one counts.
TEST(AsciiRunEnd, FindsTheFirstEndingByteAtEveryOffset) {
    struct Case {
        char byte;
        bool ends_plain_ascii;  // run_end<true, '"', '\\'>
        bool ends_any_text;     // run_end<false, '"'>
    };
    const Case cases[] = {
        {'\0', true, true},  {'\x1f', true, true},  {'\n', true, true},    {'"', true, true},
        {'\\', true, false}, {'\x7f', true, false}, {'\x80', true, false}, {'\xff', true, false},
        {' ', false, false}, {'~', false, false},   {'a', false, false},
    };
    for (const Case& c : cases) {
        for (size_t len : {1u, 2u, 3u, 4u, 7u, 8u, 9u, 15u, 16u, 17u, 24u, 31u, 32u, 33u}) {
            for (size_t at = 0; at < len; ++at) {
                std::string s(len, 'x');
                s[at] = c.byte;
                if (at + 1 < len) s[at + 1] = '\x01';  // a later ending byte must not win
                const size_t want_ascii = c.ends_plain_ascii ? at : (at + 1 < len ? at + 1 : len);
                const size_t want_any = c.ends_any_text ? at : (at + 1 < len ? at + 1 : len);
                EXPECT_EQ((run_end<true, '"', '\\'>(s, 0)), want_ascii)
                    << int(c.byte) << " " << len << " " << at;
                EXPECT_EQ((run_end<false, '"'>(s, 0)), want_any)
                    << int(c.byte) << " " << len << " " << at;
                EXPECT_EQ(checked_copy_run(s, 0), want_ascii)
                    << int(c.byte) << " " << len << " " << at;
            }
        }
    }
    EXPECT_EQ((run_end<true>(std::string(20, 'a'), 3)), 20u);
    // `ascii_end` stops at the first byte from 0x80 up, in the eight-byte
    // steps and in the tail alike; control bytes and DEL are ASCII.
    for (size_t len : {1u, 7u, 8u, 9u, 16u, 17u}) {
        for (size_t at = 0; at < len; ++at) {
            std::string s(len, '\x7f');
            s[0] = '\0';
            s[at] = '\x80';
            if (at + 1 < len) s[at + 1] = '\xff';
            EXPECT_EQ(ascii_end(s, 0), at) << len << " " << at;
            EXPECT_EQ(ascii_end(s, at + 1 < len ? at + 2 : len), len) << len << " " << at;
        }
    }
    EXPECT_EQ((run_end<true>("abc", 3)), 3u);
    EXPECT_EQ(checked_copy_run(std::string(40, 'a'), 3), 40u);
    EXPECT_EQ(checked_copy_run("abc", 3), 3u);
}

}  // namespace
}  // namespace corvane::ascii

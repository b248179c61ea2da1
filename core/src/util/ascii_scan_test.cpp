#include "util/ascii_scan.hpp"

#include <gtest/gtest.h>

#include <string>

namespace corvane::ascii {
namespace {

// Each ending byte is found at every offset, whether it falls in the
// eight-byte steps or in the tail, and only the first one counts.
TEST(AsciiRunEnd, FindsTheFirstEndingByteAtEveryOffset) {
    struct Case {
        char byte;
        bool ends_plain_ascii;  // run_end<true, '"', '\\'>
        bool ends_any_text;     // run_end<false, '"'>
    };
    const Case cases[] = {
        {'\0', true, true},  {'\x1f', true, true}, {'\n', true, true},  {'"', true, true},
        {'\\', true, false}, {'\x7f', true, false}, {'\x80', true, false}, {'\xff', true, false},
        {' ', false, false}, {'~', false, false},  {'a', false, false},
    };
    for (const Case& c : cases) {
        for (size_t len : {1u, 7u, 8u, 9u, 17u, 24u}) {
            for (size_t at = 0; at < len; ++at) {
                std::string s(len, 'x');
                s[at] = c.byte;
                if (at + 1 < len) s[at + 1] = '\x01';  // a later ending byte must not win
                const size_t want_ascii = c.ends_plain_ascii ? at : (at + 1 < len ? at + 1 : len);
                const size_t want_any = c.ends_any_text ? at : (at + 1 < len ? at + 1 : len);
                EXPECT_EQ((run_end<true, '"', '\\'>(s, 0)), want_ascii) << int(c.byte) << " " << len << " " << at;
                EXPECT_EQ((run_end<false, '"'>(s, 0)), want_any) << int(c.byte) << " " << len << " " << at;
            }
        }
    }
    EXPECT_EQ((run_end<true>(std::string(20, 'a'), 3)), 20u);
    EXPECT_EQ((run_end<true>("abc", 3)), 3u);
}

}  // namespace
}  // namespace corvane::ascii

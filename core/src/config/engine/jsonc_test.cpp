#include "config/engine/jsonc.hpp"

#include <gtest/gtest.h>

namespace corvane::config {
namespace {

TEST(JsonComments, BlanksCommentsAndDropsTrailingCommas) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"[1, 2, ]", "[1, 2 ]"},
        {"{\"a\": 1,\n}", "{\"a\": 1\n}"},
        {"[1, /* x */ ]", "[1         ]"},
        {"{\"a\": \"x,}\"}", "{\"a\": \"x,}\"}"},
        {"[1],", "[1],"},
        {"[1], \n", "[1], \n"},
        {"\"a // b # c\"", "\"a // b # c\""},
        {"'x' // y\n1", "'x'     \n1"},
        {"1 # note\n2", "1       \n2"},
        {"a/*1\n2\n3*/b", "a         b"},
        {"1 // end", "1       "},
        {"\"\\\"//\"", "\"\\\"//\""},
    };
    for (const Case& c : cases) {
        auto r = strip_json_comments(c.in);
        ASSERT_TRUE(r) << c.in;
        EXPECT_EQ(*r, c.out) << c.in;
    }
}

TEST(JsonComments, RefusesUnfinishedComments) {
    for (const char* in : {"/* open", "\"open", "1 / 2", "[1] /", "/* x *"}) {
        auto r = strip_json_comments(in);
        ASSERT_FALSE(r) << in;
        EXPECT_EQ(r.error().message(), "JSONC comment stripping failed: invalid data");
    }
}

TEST(JsonComments, RemovedSiteSectionHint) {
    std::string hinted =
        add_removed_site_section_hint("unknown field `tls`, expected one of `a`, `b`");
    EXPECT_NE(
        hinted.find("\n\nIf this is inside a [[sites]] entry: [sites.tls] was REMOVED in 1.5.4."),
        std::string::npos);
    EXPECT_NE(hinted.find("while the global [tls] section applied"), std::string::npos);
    EXPECT_EQ(add_removed_site_section_hint("unknown field `tls_x`, expected `a`"),
              "unknown field `tls_x`, expected `a`");
    EXPECT_EQ(add_removed_site_section_hint("missing field `server`"), "missing field `server`");
}

}  // namespace
}  // namespace corvane::config

#include "config/types/error_pages.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;

namespace {

TEST(ErrorPagesTable, Defaults) {
    for (const std::string& text :
         {kServer, kServer + "[error_pages]\n", "error_pages = []\n" + kServer}) {
        LoadResult r = load_snippet(text);
        ASSERT_TRUE(r) << r.error().display();
        EXPECT_EQ(toml_table(show_toml(*r), "error_pages"),
                  "[error_pages]\nenabled = true\nenable_json_errors = true\nshow_backend_status = "
                  "false\n"
                  "brand_name = \"Corvane\"\n\n[error_pages.custom_pages]\n")
            << text;
        EXPECT_EQ(json_member(show_json(*r), "error_pages"),
                  "\"error_pages\": {\n    \"enabled\": true,\n    \"custom_pages\": {},\n"
                  "    \"enable_json_errors\": true,\n    \"show_backend_status\": false,\n"
                  "    \"brand_name\": \"Corvane\",\n    \"support_url\": null\n  }");
    }
}

TEST(ErrorPagesTable, StatusKeys) {
    // Keys are visited in byte order: "0404" before "404", so the later one wins.
    LoadResult r = load_snippet(kServer +
                                "[error_pages]\nsupport_url = \"https://help.example\"\n"
                                "[error_pages.custom_pages]\n404 = \"b.html\"\n\"0404\" = "
                                "\"a.html\"\n\"+503\" = \"c.html\"\n"
                                "99 = \"d.html\"\n0 = \"z.html\"\n");
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->error_pages.custom_pages.size(), 4u);
    EXPECT_EQ(r->error_pages.custom_pages.at(404), std::filesystem::path("b.html"));
    EXPECT_THAT(show_toml(*r),
                HasSubstr("[error_pages.custom_pages]\n0 = \"z.html\"\n99 = \"d.html\"\n"
                          "404 = \"b.html\"\n503 = \"c.html\"\n"));
    EXPECT_THAT(
        show_json(*r),
        HasSubstr("\"custom_pages\": {\n      \"0\": \"z.html\",\n      \"99\": \"d.html\",\n"));

    struct Case {
        const char* key;
        const char* message;
    };
    const Case cases[] = {
        {"\"\"", "cannot parse integer from empty string"},
        {"\"-1\"", "invalid digit found in string"},
        {"4xx", "invalid digit found in string"},
        {"\"+\"", "invalid digit found in string"},
        {"65536", "number too large to fit in target type"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(
            load_error(kServer + "[error_pages.custom_pages]\n" + c.key + " = \"x.html\"\n"),
            HasSubstr(c.message))
            << c.key;
    EXPECT_THAT(load_error(kServer + "[error_pages.custom_pages]\n404 = 1\n"),
                HasSubstr("invalid type: integer `1`, expected path string"));
    EXPECT_THAT(load_error(kServer + "[error_pages]\nbrand = \"x\"\n"),
                HasSubstr("unknown field `brand`, expected one of `enabled`, `custom_pages`, "
                          "`enable_json_errors`, "
                          "`show_backend_status`, `brand_name`, `support_url`"));
}

TEST(ErrorPagesTable, JsonFileKeysFollowTheSameRules) {
    TempTree tree;
    LoadResult ok =
        load_config(tree.write("ok.json",
                               "{\"server\": {\"listeners\": [{\"address\": \"127.0.0.1:8080\"}]}, "
                               "\"error_pages\": {\"custom_pages\": "
                               "{\"404\": \"a.html\", \"0404\": \"b.html\"}}}"),
                    true);
    ASSERT_TRUE(ok) << ok.error().display();
    // A JSON file loads as TOML values, whose keys go in byte order: "404" comes last.
    EXPECT_EQ(ok->error_pages.custom_pages.at(404), std::filesystem::path("a.html"));
    LoadResult bad =
        load_config(tree.write("bad.json",
                               "{\"server\": {\"listeners\": [{\"address\": "
                               "\"127.0.0.1:8080\"}]},\n \"error_pages\": {\"custom_pages\": "
                               "{\"70000\": \"a.html\"}}}"),
                    true);
    ASSERT_FALSE(bad);
    EXPECT_THAT(bad.error().display(), HasSubstr("bad.json:2:"));
    EXPECT_THAT(bad.error().display(), HasSubstr("number too large to fit in target type"));
}

}  // namespace

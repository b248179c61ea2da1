#include "config/types/policy.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/engine/record.hpp"
#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;

namespace {

// A present [policy] is an inert control: the checks accept it only when
// acknowledged.
const std::string kServerAcknowledged =
    kServer + "[security]\ni_understand_inert_controls = true\n";

TEST(PolicyTable, AbsentUnlessGiven) {
    LoadResult none = load_snippet(kServerAcknowledged);
    ASSERT_TRUE(none) << none.error().display();
    EXPECT_FALSE(none->policy);
    EXPECT_THAT(show_toml(*none), ::testing::Not(HasSubstr("[policy]")));
    EXPECT_EQ(json_member(show_json(*none), "policy"), "\"policy\": null");

    for (const std::string& text :
         {kServerAcknowledged + "[policy]\npath = \"/etc/corvane/policy.rego\"\n",
          "policy = [\"/etc/corvane/policy.rego\"]\n" + kServerAcknowledged}) {
        LoadResult r = load_snippet(text);
        ASSERT_TRUE(r) << r.error().display();
        ASSERT_TRUE(r->policy);
        EXPECT_TRUE(r->policy->hot_reload);
        EXPECT_EQ(toml_table(show_toml(*r), "policy"),
                  "[policy]\npath = \"/etc/corvane/policy.rego\"\nhot_reload = true\n");
        EXPECT_EQ(json_member(show_json(*r), "policy"),
                  "\"policy\": {\n    \"path\": \"/etc/corvane/policy.rego\",\n    \"hot_reload\": "
                  "true\n  }");
    }
}

TEST(PolicyTable, RefusedValues) {
    struct Case {
        std::string snippet;
        std::string message;
    };
    const Case cases[] = {
        {"[policy]\n", "missing field `path`"},
        {"[policy]\nhot_reload = false\n", "missing field `path`"},
        {"[policy]\npath = \"p\"\nreload = true\n",
         "unknown field `reload`, expected `path` or `hot_reload`"},
        {"policy = \"p\"\n", "invalid type: string \"p\", expected struct PolicyConfig"},
        {"[policy]\npath = 5\n", "invalid type: integer `5`, expected path string"},
        {"[policy]\npath = \"p\"\nhot_reload = \"yes\"\n",
         "invalid type: string \"yes\", expected a boolean"},
        {"policy = []\n", "invalid length 0, expected struct PolicyConfig with 2 elements"},
    };
    for (const Case& c : cases) {
        const std::string text = c.snippet.starts_with("[") ? kServerAcknowledged + c.snippet
                                                            : c.snippet + kServerAcknowledged;
        EXPECT_THAT(load_error(text), HasSubstr(c.message)) << c.snippet;
    }
}

TEST(PolicyTable, RoundTripAndJsonNull) {
    std::string shown;
    LoadResult second = round_trip(
        kServerAcknowledged + "[policy]\npath = \"missing/file\"\nhot_reload = false\n", shown);
    ASSERT_TRUE(second) << second.error().display() << "\n" << shown;
    EXPECT_FALSE(second->policy->hot_reload);
    EXPECT_EQ(second->policy->path, std::filesystem::path("missing/file"));

    // Only the JSON readers see null (a configuration file holding null is refused).
    auto unset = read_json<std::optional<PolicyConfig>>("null");
    ASSERT_TRUE(unset) << unset.error().text();
    EXPECT_FALSE(*unset);
}

}  // namespace

#include "config/types/rules.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/engine/record.hpp"
#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;

namespace {

const std::string kServer = "[server]\nlisteners = []\n";

TEST(RulesTable, EmptyListsAreStillShown) {
    for (const std::string& text : {kServer, kServer + "[rules]\n", "rules = []\n" + kServer}) {
        LoadResult r = load_snippet(text);
        ASSERT_TRUE(r) << r.error().display();
        EXPECT_EQ(toml_table(show_toml(*r), "rules"), "[rules]\nrequest = []\nresponse = []\n");
        EXPECT_EQ(json_member(show_json(*r), "rules"), "\"rules\": {\n    \"request\": [],\n    \"response\": []\n  }");
    }
}

// One row per message family of the rules, their match blocks, match values
// and actions, with the untagged traps.
TEST(RulesTable, RefusedValues) {
    struct Case {
        std::string snippet;
        std::string message;
    };
    const std::string req = "[[rules.request]]\nname = \"r\"\nmatch = {}\n";
    const std::string resp = "[[rules.response]]\nname = \"r\"\nmatch = {}\n";
    const std::string match = "[[rules.request]]\nname = \"r\"\naction = \"pass\"\n[rules.request.match]\n";
    const std::string eleven =
        "one of `all`, `path`, `method`, `host`, `header`, `not_header`, `client_ip`, `not_client_ip`, `acl`, "
        "`not_acl`, `status`";
    const std::string untagged = "data did not match any variant of untagged enum ";
    const Case cases[] = {
        // [rules]
        {"rules = 5\n", "invalid type: integer `5`, expected struct RulesConfig"},
        {"[rules]\nrequests = []\n", "unknown field `requests`, expected `request` or `response`"},
        {"[rules.request]\nname = \"r\"\n", "invalid type: map, expected a sequence"},
        // one rule
        {"[[rules.request]]\n", "missing field `name`"},
        {"[[rules.request]]\nname = \"r\"\n", "missing field `match`"},
        {"[[rules.response]]\nname = \"r\"\nmatch = {}\n", "missing field `action`"},
        {req + "action = \"pass\"\ndescription = \"x\"\n",
         "unknown field `description`, expected one of `name`, `match`, `action`, `priority`, `enabled`"},
        {req + "action = \"pass\"\npriority = -1\n", "invalid value: integer `-1`, expected u32"},
        {req + "action = \"pass\"\npriority = 4294967296\n", "invalid value: integer `4294967296`, expected u32"},
        {req + "action = \"pass\"\npriority = \"high\"\n", "invalid type: string \"high\", expected u32"},
        {req + "action = \"pass\"\nenabled = 1\n", "invalid type: integer `1`, expected a boolean"},
        {"[[rules.request]]\nname = 5\n", "invalid type: integer `5`, expected a string"},
        {"[rules]\nrequest = [[\"r\", {}]]\n", "invalid length 2, expected struct RequestRule with 5 elements"},
        {"[rules]\nresponse = [[]]\n", "invalid length 0, expected struct ResponseRule with 5 elements"},
        {"[rules]\nrequest = [\"r\"]\n", "invalid type: string \"r\", expected struct RequestRule"},
        // match blocks
        {"[[rules.request]]\nname = \"r\"\naction = \"pass\"\nmatch = \"all\"\n",
         "invalid type: string \"all\", expected struct MatchCondition"},
        {match + "paths = \"/\"\n", "unknown field `paths`, expected " + eleven},
        {match + "all = \"yes\"\n", "invalid type: string \"yes\", expected a boolean"},
        {match + "header = \"x\"\n", "invalid type: string \"x\", expected a map"},
        {match + "client_ip = \"10.0.0.0/8\"\n", "invalid type: string \"10.0.0.0/8\", expected a sequence"},
        {match + "not_client_ip = [1]\n", "invalid type: integer `1`, expected a string"},
        {match + "acl = [\"a\"]\n", "invalid type: sequence, expected a string"},
        // match values
        {match + "path = 5\n", untagged + "StringMatch"},
        {match + "host = [\"a\", \"b\"]\n", untagged + "StringMatch"},
        {match + "path = { ignore_case = true }\n", untagged + "StringMatch"},
        {match + "path = { pattern = \"^/\", ignore_case = \"yes\" }\n", untagged + "StringMatch"},
        {match + "path = 1979-05-27\n", untagged + "StringMatch"},
        {match + "header = { x-a = 1 }\n", untagged + "StringMatch"},
        {match + "method = [\"GET\", 1]\n", untagged + "MethodMatch"},
        {match + "method = 1979-05-27T07:32:00Z\n", untagged + "MethodMatch"},
        {match + "status = 65536\n", untagged + "StatusMatch"},
        {match + "status = -1\n", untagged + "StatusMatch"},
        {match + "status = 2.0\n", untagged + "StatusMatch"},
        {match + "status = [200, \"x\"]\n", untagged + "StatusMatch"},
        {match + "status = [200, 70000]\n", untagged + "StatusMatch"},
        // actions
        {req + "action = \"Pass\"\n", untagged + "RequestAction"},
        {req + "action = \" pass\"\n", untagged + "RequestAction"},
        {req + "action = { pass = true }\n", untagged + "RequestAction"},
        {req + "action = { cache = {} }\n", untagged + "RequestAction"},
        {req + "action = { backend = \"b\", timeout = 5 }\n", untagged + "RequestAction"},
        {req + "action = { error = 70000 }\n", untagged + "RequestAction"},
        {req + "action = { error = -1 }\n", untagged + "RequestAction"},
        {req + "action = { error = \"403\" }\n", untagged + "RequestAction"},
        {req + "action = [403, \"m\", \"b\", \"d\", \"x\"]\n", untagged + "RequestAction"},
        {req + "action = 5\n", untagged + "RequestAction"},
        {resp + "action = \"cache\"\n", untagged + "ResponseAction"},
        {resp + "action = { ttl = 300 }\n", untagged + "ResponseAction"},
        {resp + "action = { ttl = \"5 parsecs\" }\n", untagged + "ResponseAction"},
        {resp + "action = { set_header = { x = 1 } }\n", untagged + "ResponseAction"},
        {resp + "action = [\"1s\", \"1s\", {}, [], [], false, 1]\n", untagged + "ResponseAction"},
    };
    for (const Case& c : cases) {
        const std::string text = c.snippet.starts_with("[") ? kServer + c.snippet : c.snippet + kServer;
        EXPECT_THAT(load_error(text), HasSubstr(c.message)) << c.snippet;
    }
    // An untagged failure tells nothing of why each shape failed.
    EXPECT_THAT(load_error(kServer + req + "action = { backend = \"b\", timeout = 5 }\n"),
                ::testing::Not(HasSubstr("timeout`")));
}

}  // namespace

// `check_rules`: routing references, then match conditions, the
// response-rule warning, and which plain match values are compiled.
#include "config/validate/rule_checks.hpp"

#include <gtest/gtest.h>

#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;

TEST(PlainMatchRegex, WhatIsCompiledAndHow) {
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"", std::nullopt},
        {"/api/v1/items", std::nullopt},
        {"/a.b?c=d+e*", std::nullopt},
        {"/files/\\q", std::nullopt},  // a refused escape, but no pattern mark
        {"^/api", "^/api"},
        {"/index.html$", "/index.html$"},
        {"^a|b", "^a|b"},
        {"/static/.*", "^(?:/static/.*)$"},
        {"/u/.+/edit", "^(?:/u/.+/edit)$"},
        {"/a|/b", "^(?:/a|/b)$"},
        {"/[0-9]", "^(?:/[0-9])$"},
        {"/(x", "^(?:/(x)$"},
    };
    for (const auto& [text, compiled] : cases) EXPECT_EQ(plain_match_regex(text), compiled) << text;
}

TEST(PlainMatchRegex, TableFormIsCompiledAsWritten) {
    // Wrapped, ")(" is the valid "^(?:)()$"; as written it is refused.
    EXPECT_EQ(failure_of(check_string_match(std::string(")("), "L")), "");
    EXPECT_EQ(failure_of(check_string_match(StringPattern{")(", true}, "L")),
              "Invalid regex in L: unexpected ): )(");
    EXPECT_EQ(failure_of(check_string_match(std::string("/[a"), "L")),
              "Invalid regex in L: missing ]: [a)$");
    EXPECT_EQ(failure_of(check_string_match(std::string("/files/\\q"), "L")), "");
}

const std::string kNames = R"([[server.listeners]]
address = "127.0.0.1:8080"

[[backends]]
name = "origin"
host = "127.0.0.1"
port = 8081

[[directors]]
name = "pool"
backends = ["origin"]

[[sites]]
[sites.site]
name = "shop"
[[sites.backends]]
name = "shop-origin"
host = "127.0.0.1"
port = 8082
[[sites.directors]]
name = "shop-pool"
backends = ["shop-origin"]
)";

std::string request(const std::string& name, const std::string& action,
                    const std::string& match = "{}") {
    return "[[rules.request]]\nname = \"" + name + "\"\naction = " + action + "\nmatch = " + match +
           "\n";
}

std::string response(const std::string& name, const std::string& match) {
    return "[[rules.response]]\nname = \"" + name + "\"\naction = \"pass\"\nmatch = " + match +
           "\n";
}

TEST(RuleCheck, RoutingReferences) {
    const std::pair<std::string, std::string> cases[] = {
        {request("p", "\"pass\""), ""},
        {request("b", "{ backend = \"origin\" }"), ""},
        {request("b", "{ backend = \"pool\" }"), ""},
        {request("b", "{ backend = \"shop-origin\" }"), ""},
        {request("b", "{ backend = \"shop-pool\", director = \"shop-pool\" }"), ""},
        {request("b", "{ backend = \"shop:shop-origin\" }"),
         "rules.request[0] ('b') references unknown backend: shop:shop-origin"},
        {request("ok", "\"cache\"") + request("d", "{ director = \"origin\" }"),
         "rules.request[1] ('d') references unknown director: origin"},
        {request("b", "{ backend = \"Origin\", director = \"nope\" }"),
         "rules.request[0] ('b') references unknown backend: Origin"},
        // Every route is checked before any match.
        {request("m", "\"pass\"", "{ path = \"/[a\" }") + request("r", "{ backend = \"gone\" }"),
         "rules.request[1] ('r') references unknown backend: gone"},
    };
    FakeWorld world;
    for (const auto& [rules, expected] : cases) {
        Config config = unchecked(kNames + rules);
        EXPECT_EQ(failure_of(check_rules(config, world.context())), expected) << rules;
    }
    // With no backends at all, a plain action passes and a reference fails.
    Config bare = unchecked("[[server.listeners]]\naddress = \"127.0.0.1:8080\"\n" +
                            request("p", "\"pass\"") + request("b", "{ backend = \"\" }"));
    EXPECT_EQ(failure_of(check_rules(bare, world.context())),
              "rules.request[1] ('b') references unknown backend: ");
}

TEST(RuleCheck, MatchConditions) {
    const std::string acls = "[[acls]]\nname = \"office\"\nranges = [\"10.0.0.0/8\"]\n";
    const std::pair<std::string, std::string> cases[] = {
        {request("ip", "\"pass\"",
                 "{ client_ip = [\"10.0.0.0/8\", \"192.0.2.7\", \"::1\", \"fd00::/8\"] }"),
         ""},
        {request("ip", "\"pass\"", "{ client_ip = [\"10.0.0.0/33\"] }"),
         "rules.request[0].match.client_ip: '10.0.0.0/33' is neither an IP address nor a CIDR "
         "network"},
        {request("ip", "\"pass\"", "{ client_ip = [\"::1\"], not_client_ip = [\" 10.0.0.1\"] }"),
         "rules.request[0].match.not_client_ip: ' 10.0.0.1' is neither an IP address nor a CIDR "
         "network"},
        {acls + request("a", "\"pass\"", "{ acl = \"office\", not_acl = \"Office\" }"),
         "rules.request[0].match.not_acl: no [[acls]] entry is named 'Office'"},
        {request("off", "\"pass\"", "{ acl = \"office\" }\nenabled = false"),
         "rules.request[0].match.acl: no [[acls]] entry is named 'office'"},
        {request("ok", "\"pass\"", "{ path = \"/a\" }") +
             request("p", "\"pass\"", "{ path = \"/items/[0-9\" }"),
         "Invalid regex in rules.request[1].match.path: missing ]: [0-9)$"},
        {request("h", "\"pass\"", "{ host = { pattern = \"(shop\", ignore_case = true } }"),
         "Invalid regex in rules.request[0].match.host: missing ): (shop"},
        {request("h", "\"pass\"", "{ header = { \"X-A\" = \"^(a\" } }"),
         "Invalid regex in rules.request[0].match.header[X-A]: missing ): ^(a"},
        {request("h", "\"pass\"", "{ not_header = { \"X-B\" = { pattern = \"a)\" } } }"),
         "Invalid regex in rules.request[0].match.not_header[X-B]: unexpected ): a)"},
        // The client test comes before the patterns of the same rule.
        {request("c", "\"pass\"", "{ path = \"^(\", client_ip = [\"x\"] }"),
         "rules.request[0].match.client_ip: 'x' is neither an IP address nor a CIDR network"},
        {response("r", "{ path = \"(\" }"),
         "Invalid regex in rules.response[0].match.path: missing ): ^(?:()$"},
        {response("r", "{ not_acl = \"nope\" }"),
         "rules.response[0].match.not_acl: no [[acls]] entry is named 'nope'"},
    };
    FakeWorld world;
    for (const auto& [rules, expected] : cases) {
        Config config = unchecked(kNames + rules);
        EXPECT_EQ(failure_of(check_rules(config, world.context())), expected) << rules;
    }
}

TEST(RuleCheck, ResponseRulesThatTestTheClientAreLogged) {
    const std::string w1 =
        "WARN response rule has a client_ip or acl condition: it is evaluated against the "
        "requesting peer and does "
        "not apply to background refreshes, which have no client. Use a request rule if the "
        "decision must hold for "
        "every store.";
    struct Case {
        std::string rules;
        std::string failure;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {response("a", "{ not_client_ip = [] }") + response("b", "{ path = \"/x\" }") +
             response("c", "{ client_ip = [\"::1\"] }"),
         "",
         {w1 + " {rule=a}", w1 + " {rule=c}"}},
        {response("bad", "{ path = \"[\" }") + response("peer", "{ acl = \"nope\" }"),
         "Invalid regex in rules.response[0].match.path: missing ]: [)$",
         {w1 + " {rule=peer}"}},
        {request("req", "\"pass\"", "{ host = \"(\" }") +
             response("peer", "{ not_client_ip = [] }"),
         "Invalid regex in rules.request[0].match.host: missing ): ^(?:()$",
         {}},
    };
    FakeWorld world;
    for (const Case& c : cases) {
        Config config = unchecked(kNames + c.rules);
        EventCapture capture;
        EXPECT_EQ(failure_of(check_rules(config, world.context())), c.failure) << c.rules;
        EXPECT_EQ(capture.events(), c.events) << c.rules;
    }
}

}  // namespace
}  // namespace corvane::config

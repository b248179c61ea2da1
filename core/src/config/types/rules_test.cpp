/*
 * Tests the `[rules]` table through whole loads and direct JSON reads. Empty lists are always
 * shown, and each family of bad value gives its own message. A file using every key is shown and
 * read back with its values intact. The positional array forms fill members in record order, and
 * errors point at both the merged text and the user's file. The last test covers shapes that only
 * the JSON reader meets. Snippets are joined with `kServer`; bare keys come first so that TOML
 * does not file them under its tables.
 */
#include "config/types/rules.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/engine/record.hpp"
#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;

namespace {

TEST(RulesTable, EmptyListsAreStillShown) {
    // An absent table, an empty header and an empty array form all show both lists as `[]`.
    for (const std::string& text : {kServer, kServer + "[rules]\n", "rules = []\n" + kServer}) {
        LoadResult r = load_snippet(text);
        ASSERT_TRUE(r) << r.error().display();
        EXPECT_EQ(toml_table(show_toml(*r), "rules"), "[rules]\nrequest = []\nresponse = []\n");
        EXPECT_EQ(json_member(show_json(*r), "rules"),
                  "\"rules\": {\n    \"request\": [],\n    \"response\": []\n  }");
    }
}

// One row per message family of the rules, their match blocks, match values
// and actions, with the untagged traps.
TEST(RulesTable, RefusedValues) {
    struct Case {
        std::string snippet;
        std::string message;
    };
    // `req` and `resp` open a rule with an empty match block and leave the action to each case.
    // `match` opens a rule whose match block follows as a header table, so each case adds one key
    // to it.
    const std::string req = "[[rules.request]]\nname = \"r\"\nmatch = {}\n";
    const std::string resp = "[[rules.response]]\nname = \"r\"\nmatch = {}\n";
    const std::string match =
        "[[rules.request]]\nname = \"r\"\naction = \"pass\"\n[rules.request.match]\n";
    const std::string eleven =
        "one of `all`, `path`, `method`, `host`, `header`, `not_header`, `client_ip`, "
        "`not_client_ip`, `acl`, "
        "`not_acl`, `status`";
    const std::string untagged = "data did not match any variant of untagged enum ";
    // Rows are grouped by level. The untagged rows cover integers outside 0..65535, floats, mixed
    // arrays, dates, a leading space or a capital in a name, and surplus or unknown members. A bad
    // value anywhere inside an untagged value makes the whole value fail. For example, `[200,
    // 70000]` fails because of its second element.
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
         "unknown field `description`, expected one of `name`, `match`, `action`, `priority`, "
         "`enabled`"},
        {req + "action = \"pass\"\npriority = -1\n", "invalid value: integer `-1`, expected u32"},
        {req + "action = \"pass\"\npriority = 4294967296\n",
         "invalid value: integer `4294967296`, expected u32"},
        {req + "action = \"pass\"\npriority = \"high\"\n",
         "invalid type: string \"high\", expected u32"},
        {req + "action = \"pass\"\nenabled = 1\n", "invalid type: integer `1`, expected a boolean"},
        {"[[rules.request]]\nname = 5\n", "invalid type: integer `5`, expected a string"},
        {"[rules]\nrequest = [[\"r\", {}]]\n",
         "invalid length 2, expected struct RequestRule with 5 elements"},
        {"[rules]\nresponse = [[]]\n",
         "invalid length 0, expected struct ResponseRule with 5 elements"},
        {"[rules]\nrequest = [\"r\"]\n", "invalid type: string \"r\", expected struct RequestRule"},
        // match blocks
        {"[[rules.request]]\nname = \"r\"\naction = \"pass\"\nmatch = \"all\"\n",
         "invalid type: string \"all\", expected struct MatchCondition"},
        {match + "paths = \"/\"\n", "unknown field `paths`, expected " + eleven},
        {match + "all = \"yes\"\n", "invalid type: string \"yes\", expected a boolean"},
        {match + "header = \"x\"\n", "invalid type: string \"x\", expected a map"},
        {match + "client_ip = \"10.0.0.0/8\"\n",
         "invalid type: string \"10.0.0.0/8\", expected a sequence"},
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
    // Same placement rule as in the refresh tests: a header snippet follows `kServer`, and a bare
    // key precedes it.
    for (const Case& c : cases) {
        const std::string text =
            c.snippet.starts_with("[") ? kServer + c.snippet : c.snippet + kServer;
        EXPECT_THAT(load_error(text), HasSubstr(c.message)) << c.snippet;
    }
    // An untagged failure tells nothing of why each shape failed.
    EXPECT_THAT(load_error(kServer + req + "action = { backend = \"b\", timeout = 5 }\n"),
                ::testing::Not(HasSubstr("timeout`")));
}

// The names the rules refer to exist, so the checks accept the file.
const std::string kEveryKey = kServer + R"(
[[backends]]
name = "b1"
host = "127.0.0.1"
port = 8080

[[directors]]
name = "d1"
backends = ["b1"]

[[acls]]
name = "internal"
ranges = ["10.0.0.0/8"]

[[acls]]
name = "blocked"
ranges = ["192.0.2.0/24"]
[[rules.request]]
name = "api"
priority = 10
enabled = false
action = "cache"
[rules.request.match]
all = true
path = { pattern = "^/api/", ignore_case = true, note = "dropped" }
method = ["GET", "head"]
host = "shop.example.com"
client_ip = ["10.0.0.0/8", "::1"]
not_client_ip = []
acl = "internal"
not_acl = "blocked"
status = "2xx"
[rules.request.match.header]
"x.trace id" = { pattern = "^abc" }
X-Debug = "1"
[rules.request.match.not_header]
Cookie = { pattern = "session=", ignore_case = false }

[[rules.request]]
name = "deny"
match = { method = "POST", status = [401, 403] }
action = { error = 403, error_message = "Forbidden" }

[[rules.request]]
name = "route"
match = { status = [] , method = [] }
action = [0, "", "b1", "d1"]

[[rules.request]]
name = "nothing"
match = []
action = {}

[[rules.response]]
name = "static"
action = "pass"
[rules.response.match]
status = 0
path = "/static/"

[[rules.response]]
name = "tune"
priority = 4294967295
[rules.response.match]
status = [200, 65535]
[rules.response.action]
ttl = "300s"
grace = "1h 30m"
remove_header = ["Set-Cookie"]
add_tags = ["a", "b"]
pass = true
[rules.response.action.set_header]
X-A = "1"
"Cache-Control" = "public"

[[rules.response]]
name = "plain"
match = {}
action = { pass = true }
)";

// Simple actions stand on the rule's line, complex ones are tables; a header
// map holding only pattern entries and `[rules]` with both lists filled get
// no header line of their own.
const char* kEveryKeyToml = R"([[rules.request]]
name = "api"
action = "cache"
priority = 10
enabled = false

[rules.request.match]
all = true
method = [
    "GET",
    "head",
]
host = "shop.example.com"
client_ip = [
    "10.0.0.0/8",
    "::1",
]
not_client_ip = []
acl = "internal"
not_acl = "blocked"
status = "2xx"

[rules.request.match.path]
pattern = "^/api/"
ignore_case = true

[rules.request.match.header]
X-Debug = "1"

[rules.request.match.header."x.trace id"]
pattern = "^abc"
ignore_case = false

[rules.request.match.not_header.Cookie]
pattern = "session="
ignore_case = false

[[rules.request]]
name = "deny"
priority = 100
enabled = true

[rules.request.match]
all = false
method = "POST"
status = [
    401,
    403,
]

[rules.request.match.header]

[rules.request.match.not_header]

[rules.request.action]
error = 403
error_message = "Forbidden"

[[rules.request]]
name = "route"
priority = 100
enabled = true

[rules.request.match]
all = false
method = []
status = []

[rules.request.match.header]

[rules.request.match.not_header]

[rules.request.action]
error = 0
error_message = ""
backend = "b1"
director = "d1"

[[rules.request]]
name = "nothing"
priority = 100
enabled = true

[rules.request.match]
all = false

[rules.request.match.header]

[rules.request.match.not_header]

[rules.request.action]

[[rules.response]]
name = "static"
action = "pass"
priority = 100
enabled = true

[rules.response.match]
all = false
path = "/static/"
status = 0

[rules.response.match.header]

[rules.response.match.not_header]

[[rules.response]]
name = "tune"
priority = 4294967295
enabled = true

[rules.response.match]
all = false
status = [
    200,
    65535,
]

[rules.response.match.header]

[rules.response.match.not_header]

[rules.response.action]
ttl = "5m"
grace = "1h 30m"
remove_header = ["Set-Cookie"]
add_tags = [
    "a",
    "b",
]
pass = true

[rules.response.action.set_header]
Cache-Control = "public"
X-A = "1"

[[rules.response]]
name = "plain"
priority = 100
enabled = true

[rules.response.match]
all = false

[rules.response.match.header]

[rules.response.match.not_header]

[rules.response.action]
remove_header = []
add_tags = []
pass = true

[rules.response.action.set_header]
)";

// The JSON form names every member; the first and last rules stand for the
// others.
const char* kFirstRequestJson = R"({
        "name": "api",
        "match": {
          "all": true,
          "path": {
            "pattern": "^/api/",
            "ignore_case": true
          },
          "method": [
            "GET",
            "head"
          ],
          "host": "shop.example.com",
          "header": {
            "X-Debug": "1",
            "x.trace id": {
              "pattern": "^abc",
              "ignore_case": false
            }
          },
          "not_header": {
            "Cookie": {
              "pattern": "session=",
              "ignore_case": false
            }
          },
          "client_ip": [
            "10.0.0.0/8",
            "::1"
          ],
          "not_client_ip": [],
          "acl": "internal",
          "not_acl": "blocked",
          "status": "2xx"
        },
        "action": "cache",
        "priority": 10,
        "enabled": false
      },
      {
        "name": "deny",
        "match": {
          "all": false,
          "path": null,
          "method": "POST",
          "host": null,
          "header": {},
          "not_header": {},
          "client_ip": null,
          "not_client_ip": null,
          "acl": null,
          "not_acl": null,
          "status": [
            401,
            403
          ]
        },
        "action": {
          "error": 403,
          "error_message": "Forbidden",
          "backend": null,
          "director": null
        },)";

// The expected JSON text of the whole member ends with the `plain` rule. Unset optionals appear as
// null, and the empty maps and lists appear as `{}` and `[]`.
const char* kLastResponseJson = R"({
        "name": "plain",
        "match": {
          "all": false,
          "path": null,
          "method": null,
          "host": null,
          "header": {},
          "not_header": {},
          "client_ip": null,
          "not_client_ip": null,
          "acl": null,
          "not_acl": null,
          "status": null
        },
        "action": {
          "ttl": null,
          "grace": null,
          "set_header": {},
          "remove_header": [],
          "add_tags": [],
          "pass": true
        },
        "priority": 100,
        "enabled": true
      }
    ]
  })";

TEST(RulesTable, EveryKeyShownAndReadBack) {
    // `kEveryKey` also defines the backend, director and ACLs that the rules name, so the file can
    // load and be shown.
    std::string shown;
    LoadResult r = round_trip(kEveryKey, shown);
    ASSERT_TRUE(r) << r.error().display() << "\n" << shown;
    // The TOML form sorts map keys by byte. `X-Debug` (capital X) comes before `"x.trace id"`, and
    // `Cache-Control` before `X-A`, even though the file wrote `X-A` first. Plain string entries
    // stay in the map's own table, while pattern entries get sub-tables.
    EXPECT_EQ(toml_table(shown, "rules"), kEveryKeyToml);
    const std::string json = json_member(show_json(*r), "rules");
    EXPECT_THAT(json, HasSubstr(std::string("\"rules\": {\n    \"request\": [\n      ") +
                                kFirstRequestJson));
    EXPECT_THAT(json, ::testing::EndsWith(kLastResponseJson));
    // The simple response action `pass` appears as a plain string, distinct from the complex `{
    // pass = true }`.
    EXPECT_THAT(json, HasSubstr("\"action\": \"pass\",\n"));

    // Four request rules and three response rules, counting the disabled `api` rule, which is kept
    // in file order.
    ASSERT_EQ(r->rules.request.size(), 4u);
    ASSERT_EQ(r->rules.response.size(), 3u);
    const RequestRule& api = r->rules.request[0];
    EXPECT_EQ(std::get<SimpleRequestAction>(api.action), SimpleRequestAction::Cache);
    // Method names are kept as written, so `head` stays lowercase.
    EXPECT_EQ(std::get<std::vector<std::string>>(*api.match.method),
              (std::vector<std::string>{"GET", "head"}));
    EXPECT_EQ(std::get<std::string>(*api.match.status), "2xx");
    // An empty `not_client_ip` list is present, which is distinct from unset.
    EXPECT_TRUE(api.match.not_client_ip && api.match.not_client_ip->empty());
    EXPECT_EQ(std::get<std::string>(api.match.header.at("X-Debug")), "1");
    EXPECT_EQ(std::get<StringPattern>(api.match.header.at("x.trace id")).pattern, "^abc");
    // The `route` action was written as the array `[0, "", "b1", "d1"]`, giving `error`,
    // `error_message`, `backend` and `director` in that order. A status of 0 is accepted.
    const auto& route = std::get<ComplexRequestAction>(r->rules.request[2].action);
    EXPECT_EQ(route.error, std::optional<uint16_t>(0));
    EXPECT_EQ(route.director, std::optional<std::string>("d1"));
    // 65535, the largest 16-bit value, is kept as a status, while 65536 fails in the refused
    // cases.
    EXPECT_EQ(std::get<std::vector<uint16_t>>(*r->rules.response[1].match.status),
              (std::vector<uint16_t>{200, 65535}));
    EXPECT_EQ(std::get<uint16_t>(*r->rules.response[0].match.status), 0u);
    const auto& tune = std::get<ComplexResponseAction>(r->rules.response[1].action);
    // `"300s"` reads as 300 seconds and is shown back as `"5m"`.
    EXPECT_EQ(tune.ttl, std::optional<Duration>(Duration::from_secs(300)));
    // `{ pass = true }` is the complex action, not the simple `pass` name.
    EXPECT_TRUE(std::get<ComplexResponseAction>(r->rules.response[2].action).pass);
}

TEST(RulesTable, ArrayForms) {
    // `rules` as an array: the request list, then the response list, then a surplus string. Rule
    // `r1` uses `[true]` as its match block, so only `all` is set. Rule `r2` takes `[403, "no"]`
    // as its action and 7 and false as `priority` and `enabled`. Its sixth element is ignored.
    LoadResult r = load_snippet(
        "rules = [[[\"r1\", [true], \"pass\"], [\"r2\", {}, [403, \"no\"], 7, false, "
        "\"surplus\"]], "
        "[[\"s\", [], \"pass\"]], \"surplus\"]\n" +
        kServer);
    ASSERT_TRUE(r) << r.error().display();
    ASSERT_EQ(r->rules.request.size(), 2u);
    EXPECT_TRUE(r->rules.request[0].match.all);
    // Members missing from a short array keep their defaults: priority 100, enabled true.
    EXPECT_EQ(r->rules.request[0].priority, 100u);
    EXPECT_TRUE(r->rules.request[0].enabled);
    const auto& deny = std::get<ComplexRequestAction>(r->rules.request[1].action);
    EXPECT_EQ(deny.error, std::optional<uint16_t>(403));
    EXPECT_EQ(deny.error_message, std::optional<std::string>("no"));
    EXPECT_EQ(r->rules.request[1].priority, 7u);
    EXPECT_FALSE(r->rules.request[1].enabled);
    ASSERT_EQ(r->rules.response.size(), 1u);

    // A match block of twelve values: TOML ignores the twelfth. (An ACL
    // without ranges reads; the checks refuse it.)
    LoadResult twelve = load_unchecked(
        kServer +
        "[[acls]]\nname = \"a\"\nranges = [\"10.0.0.0/8\"]\n[[acls]]\nname = \"b\"\nranges = []\n"
        "[[rules.request]]\nname = \"m\"\naction = \"pass\"\n"
        "match = [true, \"/p\", \"GET\", \"h\", {}, {}, [], [], \"a\", \"b\", 200, \"extra\"]\n");
    ASSERT_TRUE(twelve) << twelve.error().display();
    const MatchCondition& m = twelve->rules.request[0].match;
    EXPECT_TRUE(m.all);
    // `not_acl` is the tenth value and `status` the eleventh, counting from `all`.
    EXPECT_EQ(m.not_acl, std::optional<std::string>("b"));
    EXPECT_EQ(std::get<uint16_t>(*m.status), 200u);

    // Only the request list given: the response list stays empty.
    LoadResult one = load_snippet("rules = [[]]\n" + kServer);
    ASSERT_TRUE(one) << one.error().display();
    EXPECT_TRUE(one->rules.request.empty() && one->rules.response.empty());
}

// Errors are placed at the offending value of the merged text, under its key
// path, and pointed back to the value or key in the user's file.
TEST(RulesTable, ErrorsArePlaced) {
    // The error layout shows the line, a caret under column 10 (the `5` in `action = 5`), the
    // untagged message, and then an arrow back to the place in `corvane.toml`.
    const std::string untagged =
        load_error(kServer + "[[rules.request]]\nname = \"r\"\nmatch = {}\naction = 5\n");
    EXPECT_THAT(untagged,
                ::testing::StartsWith("Configuration error: Failed to parse configuration: TOML "
                                      "parse error at line 2, column 10\n  |\n"
                                      "2 | action = 5\n  |          ^\ndata did not match any "
                                      "variant of untagged enum RequestAction\n"
                                      "\n  --> /"));
    EXPECT_THAT(untagged, ::testing::EndsWith("/corvane.toml:6:10"));

    const std::string unknown = load_error(kServer +
                                           "[[rules.response]]\nname = \"r\"\naction = \"pass\"\n"
                                           "[rules.response.match]\n\nmethods = \"GET\"\n");
    EXPECT_THAT(unknown, HasSubstr("unknown field `methods`"));
    EXPECT_THAT(unknown, HasSubstr("\n  --> "));
    EXPECT_THAT(unknown, HasSubstr("corvane.toml:8"));

    const std::string lone_json = load_error(
        "{\"server\": {\"listeners\": [{\"address\": \"127.0.0.1:8080\"}]},\n \"rules\": "
        "{\"request\": [\n  {\"name\": \"r\", \"match\": {}, "
        "\"action\": {\"cache\": {}}}]}}\n",
        "c.json");
    EXPECT_THAT(lone_json,
                ::testing::EndsWith(
                    "c.json:3:40: data did not match any variant of untagged enum RequestAction"));
}

// Shapes only the JSON readers see: a configuration file holding null is
// refused before any table is read.
TEST(RulesTable, JsonOnlyForms) {
    struct Case {
        const char* action;
        bool simple;
    };
    // Builds a one-rule JSON text around the given action, so each case varies only the action.
    auto rule = [](std::string_view action) {
        return read_json<RequestRule>(
            "{\"name\": \"r\", \"match\": {}, \"action\": " + std::string(action) + "}");
    };
    // In JSON a simple action can be an object holding one name with a null value.
    auto cache = rule(R"({"cache": null})");
    ASSERT_TRUE(cache) << cache.error().text();
    EXPECT_EQ(std::get<SimpleRequestAction>(cache->action), SimpleRequestAction::Cache);
    // A null member in a complex action reads as unset, so `error` stays empty while `backend` is
    // set.
    auto backend = rule(R"({"error": null, "backend": "b"})");
    ASSERT_TRUE(backend) << backend.error().text();
    EXPECT_EQ(std::get<ComplexRequestAction>(backend->action).backend,
              std::optional<std::string>("b"));
    EXPECT_FALSE(std::get<ComplexRequestAction>(backend->action).error);
    // Refused shapes: a simple name whose value is not null, two names at once, five array
    // elements for the four-member record, and a bare null.
    for (const char* refused :
         {R"({"cache": {}})", R"({"pass": null, "cache": null})", "[1, 2, 3, 4, 5]", "null"}) {
        auto r = rule(refused);
        ASSERT_FALSE(r) << refused;
        EXPECT_EQ(r.error().message,
                  "data did not match any variant of untagged enum RequestAction")
            << refused;
    }

    // Nulls for optional conditions read as unset.
    auto nulls = read_json<MatchCondition>(
        R"({"path": null, "method": null, "status": null, "client_ip": null})");
    ASSERT_TRUE(nulls) << nulls.error().text();
    EXPECT_FALSE(nulls->path || nulls->method || nulls->status || nulls->client_ip);
    struct Refused {
        const char* match;
        const char* message;
    };
    // Null is refused for the non-optional `all` and `header`, and for a header entry. A pattern
    // with a duplicate `pattern` key fits no shape. Unlike TOML, JSON refuses a twelfth array
    // element, reporting trailing characters.
    const Refused refused[] = {
        {R"({"all": null})", "invalid type: null, expected a boolean"},
        {R"({"header": null})", "invalid type: null, expected a map"},
        {R"({"header": {"x": null}})",
         "data did not match any variant of untagged enum StringMatch"},
        {R"({"path": {"pattern": "a", "pattern": "b"}})",
         "data did not match any variant of untagged enum StringMatch"},
        {R"([false, null, null, null, {}, {}, null, null, null, null, null, 5])",
         "trailing characters"},
    };
    for (const Refused& c : refused) {
        auto r = read_json<MatchCondition>(c.match);
        ASSERT_FALSE(r) << c.match;
        EXPECT_EQ(r.error().message, c.message) << c.match;
    }
    // A duplicate key in a header map does not fail; the later value, `"2"`, wins.
    auto last_wins = read_json<MatchCondition>(R"({"header": {"x": "1", "x": "2"}})");
    ASSERT_TRUE(last_wins) << last_wins.error().text();
    EXPECT_EQ(std::get<std::string>(last_wins->header.at("x")), "2");
}

}  // namespace

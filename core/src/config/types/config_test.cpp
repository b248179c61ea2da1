#include "config/types/config.hpp"

#include <gtest/gtest.h>

#include "config/engine/record.hpp"
#include "config/engine/toml_reader.hpp"
#include "config/types/config_text.hpp"

namespace corvane::config {
namespace {

ReadResult<Config> from_toml(std::string_view text) {
    auto doc = parse_toml(text);
    if (!doc) return std::move(doc).error();
    return Config::deserialize_toml(*doc);
}

const char* const kAllKeys =
    "one of `include`, `server`, `tls`, `cache`, `ttl`, `backends`, `directors`, `rate_limit`, "
    "`acls`, `security`, "
    "`logging`, `metrics`, `telemetry`, `admin`, `policy`, `rules`, `persistence`, `error_pages`, "
    "`backend_protection`, `refresh`, `launch`, `esi`, `path_denoiser`, `query_denoiser`, `auth`, "
    "`stream_delivery`, `observability`, `commerce`, `sites`";

TEST(RootConfig, OnlyServerGivesAbsentValues) {
    auto c = from_toml("[server]\nlisteners = []\nworkers = 4\n");
    ASSERT_TRUE(c) << c.error().text();
    EXPECT_FALSE(c->include || c->tls || c->rate_limit || c->policy || c->persistence ||
                 c->commerce);
    EXPECT_TRUE(c->backends.empty() && c->directors.empty() && c->acls.empty() && c->sites.empty());
    EXPECT_EQ(c->server.workers, 4u);
}

TEST(RootConfig, RootMessages) {
    struct Case {
        bool toml;
        const char* input;
        std::string message;
    };
    const Case cases[] = {
        {true, "", "missing field `server`"},
        {true, "Server = {}", std::string("unknown field `Server`, expected ") + kAllKeys},
        {false, R"({"server ": {}})", std::string("unknown field `server `, expected ") + kAllKeys},
        {true, "zone = 1\ncache = 5\n[server]\n",
         "invalid type: integer `5`, expected struct CacheConfig"},
        {true, "alpha = 1\ncache = 5\n[server]\n",
         std::string("unknown field `alpha`, expected ") + kAllKeys},
        {false, R"({"cache": 5, "zone": 1, "server": {}})",
         "invalid type: integer `5`, expected struct CacheConfig"},
        {false, R"({"server": {"listeners": []}, "server": {}})", "duplicate field `server`"},
        {true, "include = \"a.toml\"\n[server]\n",
         "invalid type: string \"a.toml\", expected a sequence"},
        {false, R"({"server": {"listeners": []}, "cache": null})",
         "invalid type: null, expected struct CacheConfig"},
        {false, "[]", "invalid length 1, expected struct Config with 29 elements"},
        {false, "[null]", "invalid length 1, expected struct Config with 29 elements"},
        {false, "true", "invalid type: boolean `true`, expected struct Config"},
    };
    for (const Case& c : cases) {
        auto r = c.toml ? from_toml(c.input) : Config::deserialize_json(c.input);
        ASSERT_FALSE(r) << c.input;
        EXPECT_EQ(r.error().message, c.message) << c.input;
    }
}

TEST(RootConfig, JsonForms) {
    auto nulls = Config::deserialize_json(
        R"({"server": {"listeners": []}, "persistence": null, "include": ["a.toml"]})");
    ASSERT_TRUE(nulls) << nulls.error().text();
    EXPECT_FALSE(nulls->persistence);
    EXPECT_EQ(nulls->include, (std::vector<std::string>{"a.toml"}));
    auto array = Config::deserialize_json(R"([null, {"listeners": [], "workers": 2}])");
    ASSERT_TRUE(array) << array.error().text();
    EXPECT_EQ(array->server.workers, 2u);
}

TEST(RootConfig, CommerceComesBackUnchanged) {
    const char* text =
        "[server]\nlisteners = []\n[commerce]\nflag = true\nlist = [1, 2.5, "
        "\"x\"]\n[commerce.deep.er]\nwhen = 2024-01-02T03:04:05Z\n";
    auto c = from_toml(text);
    ASSERT_TRUE(c) << c.error().text();
    auto again = from_toml(*serialize_config_toml(*c));
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->commerce);
    EXPECT_EQ(*again->commerce, *c->commerce);
    EXPECT_TRUE(c->commerce->find("deep")->find("er")->find("when")->is_datetime());
}

TEST(RootConfig, WritersPlaceAbsentAndEmptyValues) {
    auto c = from_toml("[server]\nlisteners = []\nworkers = 4\n");
    ASSERT_TRUE(c);
    auto toml = serialize_config_toml(*c);
    ASSERT_TRUE(toml);
    EXPECT_EQ(toml->rfind("backends = []\ndirectors = []\nacls = []\nsites = "
                          "[]\n\n[server]\nlisteners = []\nworkers = 4\n",
                          0),
              0u)
        << *toml;
    EXPECT_EQ(toml->find("[tls]"), std::string::npos);
    EXPECT_EQ(toml->find("commerce"), std::string::npos);
    auto json = serialize_config_json(*c);
    ASSERT_TRUE(json);
    EXPECT_EQ(json->rfind("{\n  \"include\": null,\n  \"server\": {\n    \"listeners\": [],\n    "
                          "\"workers\": 4,\n",
                          0),
              0u)
        << *json;
    EXPECT_NE(json->find("\n  },\n  \"tls\": null,\n  \"cache\": {\n    \"enabled\": true,"),
              std::string::npos)
        << *json;
    EXPECT_NE(json->find("\"rate_limit\": null"), std::string::npos);
    EXPECT_NE(json->find("\"commerce\": null,\n  \"sites\": []\n}"), std::string::npos);
}

// `config.show` writes the records straight into the text, walking nested
// records in place; the tree the codecs build for the same record must read
// out byte for byte the same. The configuration holds every shape a record
// writes: nested records, optional ones set and unset, lists of records empty
// and not, a flattened union, maps, arrays of tables inside free-form values.
TEST(RootConfig, WritersGiveTheTreesText) {
    const char* text = R"(
include = []
[server]
workers = 4
[[server.listeners]]
address = "127.0.0.1:8080"
[[server.listeners]]
address = "127.0.0.1:8443"
tls = true
[tls]
cert_path = "/c.pem"
key_path = "/k.pem"
[cache.key]
vary_cookies = ["currency", "lang"]
[cache.poisoning]
known_hosts = ["shop.example.com"]
[[backends]]
name = "b0"
host = "10.0.0.1"
port = 8080
[backends.tls_config]
server_name = "b0.example"
[backends.health_probe]
expected_status = [200, 204]
[[backends]]
name = "b1"
host = "10.0.0.2"
port = 8081
[[directors]]
name = "main"
backends = ["b0", "b1"]
[admin]
auth_token = "never-shown"
[launch.maintenance]
type = "template"
status_code = 503
[commerce]
mode = "x"
[[commerce.tiers]]
name = "gold"
[[commerce.tiers]]
name = "silver"
[[sites]]
[sites.site]
name = "shop"
[[sites.directors]]
name = "s"
backends = ["b0"]
)";
    for (const char* input : {text, "[server]\nlisteners = []\n"}) {
        auto c = from_toml(input);
        ASSERT_TRUE(c) << c.error().text();
        auto toml_tree = to_value(*c, Syntax::Toml);
        auto json_tree = to_value(*c, Syntax::Json);
        ASSERT_TRUE(toml_tree && json_tree);
        auto toml = serialize_config_toml(*c);
        auto json = serialize_config_json(*c);
        ASSERT_TRUE(toml && json);
        EXPECT_EQ(*toml, *write_toml(*toml_tree));
        EXPECT_EQ(*json, write_json(*json_tree));
        EXPECT_EQ(toml->find("never-shown"), std::string::npos);
        EXPECT_EQ(json->find("never-shown"), std::string::npos);
    }
}

// A text of several mebibytes comes in blocks that join to the whole text.
TEST(RootConfig, LargeTextInBlocks) {
    std::string text = "[server]\nlisteners = []\n";
    for (int i = 0; i < 2000; ++i)
        text +=
            "[[backends]]\nname = \"b" + std::to_string(i) + "\"\nhost = \"10.0.0.1\"\nport = 80\n";
    auto c = from_toml(text);
    ASSERT_TRUE(c) << c.error().text();
    for (bool json : {false, true}) {
        auto whole = json ? serialize_config_json(*c) : serialize_config_toml(*c);
        auto blocks = json ? config_json_blocks(*c) : config_toml_blocks(*c);
        ASSERT_TRUE(whole && blocks);
        EXPECT_GT(blocks->size(), 1u);
        std::string joined;
        for (const std::string& b : *blocks) joined += b;
        EXPECT_TRUE(joined == *whole) << "json: " << json;
    }
}

TEST(RootConfig, CommerceDateTimesAndLimitsInTheJsonFormat) {
    auto c = from_toml(
        "[server]\nlisteners = []\n[commerce]\nrest = 1\ngraphql = inf\n[commerce.t]\nwhen = "
        "1979-05-27T07:32:00Z\n");
    ASSERT_TRUE(c) << c.error().text();
    auto json = serialize_config_json(*c);
    ASSERT_TRUE(json);
    EXPECT_NE(json->find("\"graphql\": null,\n    \"rest\": 1,"), std::string::npos) << *json;
    EXPECT_NE(
        json->find(
            "\"when\": {\n        \"$__toml_private_datetime\": \"1979-05-27T07:32:00Z\"\n      }"),
        std::string::npos)
        << *json;
    // Read back as JSON text, the marker object is a date-time again.
    auto again = Config::deserialize_json(
        "{\"server\": {\"listeners\": []}, \"commerce\": {\"when\": {\"$__toml_private_datetime\": "
        "\"1979-05-27\"}}}");
    ASSERT_TRUE(again) << again.error().text();
    EXPECT_TRUE(again->commerce->find("when")->is_datetime());
    for (const char* big : {"18446744073709551615", "9223372036854775808"}) {
        auto r = Config::deserialize_json(
            std::string("{\"server\": {\"listeners\": []}, \"commerce\": {\"n\": ") + big + "}}");
        ASSERT_FALSE(r) << big;
        EXPECT_NE(r.error().text().find("u64 value was too large"), std::string::npos)
            << r.error().text();
    }
    auto null_inside =
        Config::deserialize_json("{\"server\": {\"listeners\": []}, \"commerce\": {\"n\": null}}");
    ASSERT_FALSE(null_inside);
    EXPECT_NE(null_inside.error().text().find("any valid TOML value"), std::string::npos);
}

TEST(RootConfig, SecretsOfHeldSectionsAreRedacted) {
    auto c = from_toml(
        "[server]\nlisteners = []\n[admin]\nauth_token = \"t0k\"\nread_tokens = [\"a\", \"b\"]\n"
        "[telemetry.headers]\nx-api-key = \"k\"\n[auth.jwt]\nsecret = \"jwt-s3cr3t\"\n");
    ASSERT_TRUE(c) << c.error().text();
    for (auto text : {*serialize_config_toml(*c), *serialize_config_json(*c)}) {
        for (const char* secret : {"t0k", "\"a\"", "\"k\"", "jwt-s3cr3t"})
            EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << text;
        EXPECT_NE(text.find("[REDACTED]"), std::string::npos);
    }
}

}  // namespace
}  // namespace corvane::config

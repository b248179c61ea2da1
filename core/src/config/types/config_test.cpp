#include "config/types/config.hpp"

#include <gtest/gtest.h>

#include "config/engine/toml_reader.hpp"

namespace corvane::config {
namespace {

ReadResult<Config> from_toml(std::string_view text) {
    auto doc = parse_toml(text);
    if (!doc) return std::move(doc).error();
    return Config::deserialize_toml(*doc);
}

const char* const kAllKeys =
    "one of `include`, `server`, `tls`, `cache`, `ttl`, `backends`, `directors`, `rate_limit`, `acls`, `security`, "
    "`logging`, `metrics`, `telemetry`, `admin`, `policy`, `rules`, `persistence`, `error_pages`, "
    "`backend_protection`, `refresh`, `launch`, `esi`, `path_denoiser`, `query_denoiser`, `auth`, "
    "`stream_delivery`, `observability`, `commerce`, `sites`";

TEST(RootConfig, OnlyServerGivesAbsentValues) {
    auto c = from_toml("[server]\nlisteners = []\nworkers = 4\n");
    ASSERT_TRUE(c) << c.error().text();
    EXPECT_FALSE(c->include || c->tls || c->rate_limit || c->policy || c->persistence || c->commerce);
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
        {true, "zone = 1\ncache = 5\n[server]\n", "invalid type: integer `5`, expected struct CacheConfig"},
        {true, "alpha = 1\ncache = 5\n[server]\n", std::string("unknown field `alpha`, expected ") + kAllKeys},
        {false, R"({"cache": 5, "zone": 1, "server": {}})", "invalid type: integer `5`, expected struct CacheConfig"},
        {false, R"({"server": {"listeners": []}, "server": {}})", "duplicate field `server`"},
        {true, "include = \"a.toml\"\n[server]\n", "invalid type: string \"a.toml\", expected a sequence"},
        {false, R"({"server": {"listeners": []}, "cache": null})", "invalid type: null, expected struct CacheConfig"},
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
    auto nulls = Config::deserialize_json(R"({"server": {"listeners": []}, "persistence": null, "include": ["a.toml"]})");
    ASSERT_TRUE(nulls) << nulls.error().text();
    EXPECT_FALSE(nulls->persistence);
    EXPECT_EQ(nulls->include, (std::vector<std::string>{"a.toml"}));
    auto array = Config::deserialize_json(R"([null, {"listeners": [], "workers": 2}])");
    ASSERT_TRUE(array) << array.error().text();
    EXPECT_EQ(array->server.workers, 2u);
}

TEST(RootConfig, CommerceComesBackUnchanged) {
    const char* text = "[server]\nlisteners = []\n[commerce]\nflag = true\nlist = [1, 2.5, \"x\"]\n[commerce.deep.er]\nwhen = 2024-01-02T03:04:05Z\n";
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
    EXPECT_EQ(toml->rfind("backends = []\ndirectors = []\nacls = []\nsites = []\n\n[server]\nlisteners = []\nworkers = 4\n", 0), 0u)
        << *toml;
    EXPECT_EQ(toml->find("[tls]"), std::string::npos);
    EXPECT_EQ(toml->find("commerce"), std::string::npos);
    auto json = serialize_config_json(*c);
    ASSERT_TRUE(json);
    EXPECT_EQ(json->rfind("{\n  \"include\": null,\n  \"server\": {\n    \"listeners\": [],\n    \"workers\": 4,\n", 0), 0u)
        << *json;
    EXPECT_NE(json->find("\n  },\n  \"tls\": null,\n  \"cache\": {\n    \"enabled\": true,"), std::string::npos) << *json;
    EXPECT_NE(json->find("\"rate_limit\": null"), std::string::npos);
    EXPECT_NE(json->find("\"commerce\": null,\n  \"sites\": []\n}"), std::string::npos);
}

TEST(RootConfig, SecretsOfHeldSectionsAreRedacted) {
    auto c = from_toml(
        "[server]\nlisteners = []\n[admin]\nauth_token = \"t0k\"\nread_tokens = [\"a\", \"b\"]\n"
        "[telemetry.headers]\nx-api-key = \"k\"\n[auth.jwt]\nsecret = \"s\"\n");
    ASSERT_TRUE(c) << c.error().text();
    for (auto text : {*serialize_config_toml(*c), *serialize_config_json(*c)}) {
        for (const char* secret : {"t0k", "\"a\"", "\"k\"", "\"s\""})
            EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << text;
        EXPECT_NE(text.find("[REDACTED]"), std::string::npos);
    }
}

}  // namespace
}  // namespace corvane::config

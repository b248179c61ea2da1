#include "config/types/auth.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/engine/enum_codec.hpp"
#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const char* kDefaultToml = R"([auth]
enabled = false
default_type = "none"
bypass_paths = [
    "/health",
    "/ready",
    "/metrics",
]
log_attempts = false
log_failures = true

[auth.jwt]
algorithms = ["HS256"]
jwks_cache_ttl = "1h"
jwks_refresh_interval = "5m"
audience = []
clock_skew = "1m"
header_name = "Authorization"
header_prefix = "Bearer "

[auth.jwt.required_claims]

[auth.hmac]
algorithm = "SHA256"
signature_param = "sig"
expires_param = "exp"
include_path = true
include_query = true
max_expiration = "1day"
clock_skew = "1m"
)";

const char* kDefaultJson = R"("auth": {
    "enabled": false,
    "default_type": "none",
    "jwt": {
      "algorithms": [
        "HS256"
      ],
      "secret": null,
      "jwks_url": null,
      "jwks_cache_ttl": "1h",
      "jwks_refresh_interval": "5m",
      "issuer": null,
      "audience": [],
      "required_claims": {},
      "clock_skew": "1m",
      "header_name": "Authorization",
      "header_prefix": "Bearer ",
      "query_param": null,
      "cookie_name": null
    },
    "hmac": {
      "secret": null,
      "algorithm": "SHA256",
      "signature_param": "sig",
      "expires_param": "exp",
      "path_param": null,
      "include_path": true,
      "include_query": true,
      "max_expiration": "1day",
      "clock_skew": "1m"
    },
    "bypass_paths": [
      "/health",
      "/ready",
      "/metrics"
    ],
    "log_attempts": false,
    "log_failures": true
  })";

TEST(AuthTable, DefaultsWhetherAbsentEmptyOrOnlyUnknownKeys) {
    const std::string variants[] = {
        "",
        "[auth]\n",
        "[auth]\n[auth.jwt]\n[auth.hmac]\n",
        "auth = []\n",
        "auth = 1979-05-27T07:32:00Z\n",
        "[auth]\njwt = 1979-05-27\nhmac = []\n",
        "[auth]\nmode = \"jwt\"\nextra = { deep = [1, 2] }\n",
        "[auth.jwt]\nalgorithm = \"RS256\"\n[auth.hmac]\nalgorithms = [\"SHA512\"]\n",
    };
    for (const std::string& v : variants) {
        LoadResult r = load_snippet(with_server(v));
        ASSERT_TRUE(r) << v << r.error().display();
        EXPECT_EQ(toml_table(show_toml(*r), "auth"), kDefaultToml) << v;
        EXPECT_EQ(json_member(show_json(*r), "auth"), kDefaultJson) << v;
    }
}

TEST(AuthTable, RefusedValues) {
    struct Case {
        std::string snippet;
        std::string message;
    };
    const std::string algorithms =
        "one of `HS256`, `HS384`, `HS512`, `RS256`, `RS384`, `RS512`, `ES256`, `ES384`";
    const Case cases[] = {
        {"auth = true\n", "invalid type: boolean `true`, expected struct AuthConfig"},
        {"[auth]\ndefault_type = \"JWT\"\n",
         "unknown variant `JWT`, expected one of `none`, `jwt`, `hmac`"},
        {"[auth]\ndefault_type = 1\n", "wanted string or table"},
        {"[auth]\ndefault_type = { jwt = [1] }\n", "expected empty array"},
        {"[auth]\nbypass_paths = [\"/a\", 5]\n", "invalid type: integer `5`, expected a string"},
        {"[auth]\nlog_failures = \"no\"\n", "invalid type: string \"no\", expected a boolean"},
        {"[auth]\njwt = \"x\"\n", "invalid type: string \"x\", expected struct JwtConfig"},
        {"[auth.jwt]\nalgorithms = \"HS256\"\n",
         "invalid type: string \"HS256\", expected a sequence"},
        {"[auth.jwt]\nalgorithms = [\"hs256\"]\n",
         "unknown variant `hs256`, expected " + algorithms},
        {"[auth.jwt]\nalgorithms = [\"HS256\", \"ES512\"]\n",
         "unknown variant `ES512`, expected " + algorithms},
        {"[auth.jwt]\njwks_cache_ttl = 3600\n",
         "invalid type: integer `3600`, expected a duration"},
        {"[auth.jwt]\nclock_skew = \"soon\"\n",
         "invalid value: string \"soon\", expected a duration"},
        {"[auth.jwt]\nrequired_claims = 5\n", "invalid type: integer `5`, expected a map"},
        {"[auth.jwt]\naudience = \"api\"\n", "invalid type: string \"api\", expected a sequence"},
        // The first element of the array form is the list of algorithms.
        {"[auth]\njwt = [\"HS256\"]\n", "invalid type: string \"HS256\", expected a sequence"},
        {"[auth]\nhmac = 5\n", "invalid type: integer `5`, expected struct HmacConfig"},
        {"[auth.hmac]\nalgorithm = \"sha256\"\n",
         "unknown variant `sha256`, expected one of `SHA256`, `SHA384`, `SHA512`"},
        {"[auth.hmac]\nalgorithm = \"SHA-256\"\n",
         "unknown variant `SHA-256`, expected one of `SHA256`, `SHA384`, `SHA512`"},
        {"[auth.hmac]\nmax_expiration = 86400\n",
         "invalid type: integer `86400`, expected a duration"},
        {"[auth.hmac]\ninclude_path = \"yes\"\n",
         "invalid type: string \"yes\", expected a boolean"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(load_error(with_server(c.snippet)), HasSubstr(c.message)) << c.snippet;
}

TEST(AuthTable, ReadValuesAndArrayForms) {
    LoadResult r = load_snippet(with_server(
        "[security]\ni_understand_inert_controls = true\n[auth]\nenabled = true\nbypass_paths = "
        "[]\n"
        "[auth.jwt]\nalgorithms = []\nheader_prefix = \"\"\njwks_url = \"not a url\"\nclock_skew = "
        "\"1500ms\"\n"
        "[auth.hmac]\nmax_expiration = \"24h\"\ninclude_query = false\npath_param = \"\"\n"));
    ASSERT_TRUE(r) << r.error().display();
    const AuthConfig& a = r->auth;
    EXPECT_TRUE(a.enabled);
    EXPECT_EQ(a.default_type, AuthType::None);
    EXPECT_TRUE(a.bypass_paths.empty());
    EXPECT_TRUE(a.jwt.algorithms.empty());
    EXPECT_EQ(a.jwt.header_prefix, "");
    EXPECT_EQ(a.jwt.jwks_url, "not a url");
    EXPECT_EQ(a.jwt.clock_skew, Duration::from_millis(1500));
    EXPECT_EQ(a.hmac.max_expiration, Duration::from_secs(86400));
    EXPECT_FALSE(a.hmac.include_query);
    EXPECT_EQ(a.hmac.path_param, "");
    const std::string shown = show_toml(*r);
    EXPECT_THAT(shown, HasSubstr("algorithms = []\njwks_url = \"not a url\"\n"));
    EXPECT_THAT(
        shown,
        HasSubstr(
            "clock_skew = \"1s 500ms\"\nheader_name = \"Authorization\"\nheader_prefix = \"\"\n"));
    EXPECT_THAT(shown, HasSubstr("path_param = \"\"\ninclude_path = true\ninclude_query = "
                                 "false\nmax_expiration = \"1day\"\n"));

    // Array forms: short arrays keep the defaults, TOML ignores surplus values.
    const std::string acknowledged = "[security]\ni_understand_inert_controls = true\n";
    LoadResult arr =
        load_snippet(with_server("auth = [true, \"hmac\", [[\"RS256\", \"ES384\"]], [\"k\", "
                                 "\"SHA512\"], [\"/x\"], true, false, \"surplus\"]\n",
                                 acknowledged));
    ASSERT_TRUE(arr) << arr.error().display();
    EXPECT_TRUE(arr->auth.enabled);
    EXPECT_EQ(arr->auth.default_type, AuthType::Hmac);
    EXPECT_EQ(arr->auth.jwt.algorithms,
              (std::vector<JwtAlgorithm>{JwtAlgorithm::RS256, JwtAlgorithm::ES384}));
    EXPECT_EQ(arr->auth.jwt.header_name, "Authorization");
    EXPECT_EQ(arr->auth.hmac.secret->view(), "k");
    EXPECT_EQ(arr->auth.hmac.algorithm, HmacAlgorithm::SHA512);
    EXPECT_EQ(arr->auth.hmac.signature_param, "sig");
    EXPECT_EQ(arr->auth.bypass_paths, std::vector<std::string>{"/x"});
    EXPECT_TRUE(arr->auth.log_attempts);
    EXPECT_FALSE(arr->auth.log_failures);

    LoadResult one = load_snippet(with_server("auth = [true]\n", acknowledged));
    ASSERT_TRUE(one) << one.error().display();
    EXPECT_TRUE(one->auth.enabled);
    EXPECT_EQ(one->auth.bypass_paths.size(), 3u);
}

TEST(AuthTable, EveryEnumerationNameReadsAndWritesBack) {
    for (const auto& e : enum_spec(JwtAlgorithm{}).entries) {
        LoadResult r = load_snippet(
            with_server("[auth.jwt]\nalgorithms = [\"" + std::string(e.name) + "\"]\n"));
        ASSERT_TRUE(r) << e.name;
        EXPECT_EQ(r->auth.jwt.algorithms, std::vector<JwtAlgorithm>{e.value});
        EXPECT_THAT(show_toml(*r), HasSubstr("algorithms = [\"" + std::string(e.name) + "\"]\n"));
    }
    for (const char* name : {"SHA256", "SHA384", "SHA512"}) {
        LoadResult r = load_snippet(
            with_server("[auth.hmac]\nalgorithm = { " + std::string(name) + " = {} }\n"));
        ASSERT_TRUE(r) << name;
        EXPECT_THAT(show_toml(*r), HasSubstr("algorithm = \"" + std::string(name) + "\"\n"));
    }
    for (const char* name : {"none", "jwt", "hmac"}) {
        LoadResult r =
            load_snippet(with_server("[auth]\ndefault_type = \"" + std::string(name) + "\"\n"));
        ASSERT_TRUE(r) << name;
        EXPECT_THAT(show_json(*r), HasSubstr("\"default_type\": \"" + std::string(name) + "\""));
    }
}

TEST(AuthTable, SecretsNeverReachTheOutput) {
    const std::string toml_file = kServer +
                                  "[auth.jwt]\nsecret = \"jwt-secret-4b1d\"\n"
                                  "[auth.hmac]\nsecret = \"hmac-secret-77e0\"\n";
    const std::string json_file =
        R"({"server": {"listeners": [{"address": "127.0.0.1:8080"}]}, "auth": {"jwt": {"secret": "jwt-secret-4b1d"},)"
        R"( "hmac": {"secret": "hmac-secret-77e0"}}})";
    for (const auto& [text, name] :
         {std::pair{toml_file, "c.toml"}, std::pair{json_file, "c.json"}}) {
        LoadResult r = load_snippet(text, name);
        ASSERT_TRUE(r) << r.error().display();
        EXPECT_EQ(r->auth.jwt.secret->view(), "jwt-secret-4b1d");
        EXPECT_EQ(r->auth.hmac.secret->view(), "hmac-secret-77e0");
        const std::string toml = show_toml(*r), json = show_json(*r);
        for (const std::string& out : {toml, json})
            EXPECT_THAT(out, Not(HasSubstr("-secret-"))) << out;
        EXPECT_THAT(toml,
                    HasSubstr("[auth.jwt]\nalgorithms = [\"HS256\"]\nsecret = \"[REDACTED]\"\n"));
        EXPECT_THAT(toml,
                    HasSubstr("[auth.hmac]\nsecret = \"[REDACTED]\"\nalgorithm = \"SHA256\"\n"));
        EXPECT_THAT(json, HasSubstr("\"secret\": \"[REDACTED]\",\n      \"jwks_url\": null"));
        EXPECT_THAT(json, HasSubstr("\"hmac\": {\n      \"secret\": \"[REDACTED]\""));
    }
    // An empty secret is still set: redacted, not left out.
    LoadResult empty =
        load_snippet(with_server("[auth.jwt]\nsecret = \"\"\n[auth.hmac]\nsecret = \"\"\n"));
    ASSERT_TRUE(empty) << empty.error().display();
    EXPECT_THAT(show_toml(*empty),
                HasSubstr("algorithms = [\"HS256\"]\nsecret = \"[REDACTED]\"\n"));
    EXPECT_THAT(show_toml(*empty), HasSubstr("[auth.hmac]\nsecret = \"[REDACTED]\"\n"));
}

// A reading error on a secret shows "[REDACTED]" for the value, in the message
// and in the quoted line; the key, the expectation and the position stay.
TEST(AuthTable, ReadingErrorsHideSecrets) {
    struct Case {
        std::string snippet;
        std::string quoted;  // the quoted line of the merged text
        std::string message;
    };
    const Case cases[] = {
        {"[auth.jwt]\nsecret = 987654321\n", "secret = [REDACTED]\n",
         "invalid type: integer `[REDACTED]`, expected a string"},
        {"[auth.hmac]\nsecret = [\"s3cr3t-987654321\"]\n", "secret = [REDACTED]\n",
         "invalid type: sequence, expected a string"},
        {"[auth]\njwt = [[], 987654321]\n", "[REDACTED]",
         "invalid type: integer `[REDACTED]`, expected a string"},
        {"[auth]\nhmac = [9876.54321]\n", "[REDACTED]",
         "invalid type: floating point `[REDACTED]`, expected a string"},
    };
    for (const Case& c : cases) {
        const std::string error = load_error(with_server(c.snippet));
        EXPECT_THAT(error, HasSubstr(c.quoted)) << c.snippet << error;
        EXPECT_THAT(error, HasSubstr(c.message)) << c.snippet << error;
        EXPECT_THAT(error, Not(HasSubstr("987654321"))) << error;
        EXPECT_THAT(error, Not(HasSubstr("9876.54321"))) << error;
    }
    // A lone JSON file is read again for the position; the value stays hidden.
    const std::string json = load_error(
        "{\"server\": {\"listeners\": [{\"address\": \"127.0.0.1:8080\"}]},\n \"auth\": {\"hmac\": "
        "{\"secret\": 987654321}}}\n",
        "corvane.json");
    EXPECT_THAT(json, HasSubstr("invalid type: integer `[REDACTED]`, expected a string")) << json;
    EXPECT_THAT(json, Not(HasSubstr("987654321")));
}

// Claims: TOML values become JSON values (objects sorted, nan and inf null,
// date-times a one-key object) and are written back as TOML values.
TEST(AuthClaims, TomlValuesBecomeJsonValues) {
    LoadResult r = load_snippet(
        with_server("[auth.jwt.required_claims]\n"
                    "iss = \"me\"\nlevel = 3\nratio = 0.5\nadmin = true\nroles = [\"a\", \"b\"]\n"
                    "scope = { b = 1, a = { z = 2, y = 1 } }\nsince = 1979-05-27T07:32:00Z\n"));
    ASSERT_TRUE(r) << r.error().display();
    const auto& claims = r->auth.jwt.required_claims;
    ASSERT_EQ(claims.size(), 7u);
    EXPECT_EQ(claims.at("iss"), Value("me"));
    EXPECT_EQ(claims.at("level"), Value(int64_t{3}));
    EXPECT_TRUE(claims.at("roles").is_array());
    const Value& scope = claims.at("scope");
    ASSERT_EQ(scope.members().size(), 2u);
    EXPECT_EQ(scope.members()[0].key, "a");
    EXPECT_EQ(scope.members()[0].value.members()[0].key, "y");
    const Value& since = claims.at("since");
    ASSERT_TRUE(since.is_table());
    EXPECT_EQ(*since.find("$__toml_private_datetime"), Value("1979-05-27T07:32:00Z"));

    std::string shown;
    LoadResult second =
        round_trip(with_server("[auth.jwt.required_claims]\n"
                               "iss = \"me\"\nlevel = 3\nratio = 0.5\nroles = [\"a\", "
                               "\"b\"]\nscope = { b = 1, a = { z = 2, y = 1 } }\n"
                               "since = 1979-05-27T07:32:00Z\nempty = {}\n"
                               "groups = [{ name = \"ops\", ids = [1, 2] }, { name = \"dev\", "
                               "extra = { k = \"v\" } }]\n"
                               "mixed = [1, { k = \"v\" }, [2, 3]]\n"),
                   shown);
    ASSERT_TRUE(second) << second.error().display() << "\n" << shown;
    EXPECT_EQ(toml_table(shown, "auth.jwt.required_claims"),
              "[auth.jwt.required_claims]\n"
              "iss = \"me\"\n"
              "level = 3\n"
              "mixed = [\n    1,\n    { k = \"v\" },\n    [2, 3],\n]\n"
              "ratio = 0.5\n"
              "roles = [\n    \"a\",\n    \"b\",\n]\n"
              "\n[auth.jwt.required_claims.empty]\n"
              "\n[[auth.jwt.required_claims.groups]]\nids = [\n    1,\n    2,\n]\nname = \"ops\"\n"
              "\n[[auth.jwt.required_claims.groups]]\nname = \"dev\"\n"
              "\n[auth.jwt.required_claims.groups.extra]\nk = \"v\"\n"
              "\n[auth.jwt.required_claims.scope]\nb = 1\n"
              "\n[auth.jwt.required_claims.scope.a]\ny = 1\nz = 2\n"
              "\n[auth.jwt.required_claims.since]\n\"$__toml_private_datetime\" = "
              "\"1979-05-27T07:32:00Z\"\n");
    EXPECT_THAT(json_member(show_json(*second), "auth"),
                HasSubstr("\"since\": {\n          \"$__toml_private_datetime\": "
                          "\"1979-05-27T07:32:00Z\"\n        }"));
}

// A null anywhere in a claim cannot be written as TOML: the writer fails
// rather than leave the claim out; JSON writes null.
TEST(AuthClaims, NullClaimFailsTheTomlWriterOnly) {
    for (const char* claim : {"x = nan", "x = inf", "x = -inf", "x = [1.0, nan]",
                              "x = { y = { z = nan } }", "x = [{ y = nan }]"}) {
        LoadResult r =
            load_snippet(with_server("[auth.jwt.required_claims]\n" + std::string(claim) + "\n"));
        ASSERT_TRUE(r) << claim << r.error().display();
        auto toml = serialize_config_toml(*r);
        ASSERT_FALSE(toml) << claim << "\n" << *toml;
        EXPECT_EQ(toml.error().message(), "unsupported unit type") << claim;
        EXPECT_THAT(show_json(*r), HasSubstr("null")) << claim;
    }
    LoadResult r = load_snippet(with_server("[auth.jwt.required_claims]\nx = nan\n"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->auth.jwt.required_claims.at("x").is_null());
    EXPECT_THAT(show_json(*r), HasSubstr("\"required_claims\": {\n        \"x\": null\n      },"));
}

// The JSON readers (the re-read that places an error of a lone JSON file).
TEST(AuthJson, ReaderForms) {
    struct Case {
        const char* json;
        std::string message;
    };
    const Case refused[] = {
        {R"({"enabled": true, "enabled": false})", "duplicate field `enabled`"},
        {R"({"jwt": {"secret": "a", "secret": "b"}})", "duplicate field `secret`"},
        {R"([false, "none", {}, {}, [], false, true, 1])", "trailing characters"},
        {R"({"hmac": [null, "SHA256", "sig", "exp", null, true, true, "1day", "1m", 9]})",
         "trailing characters"},
        {R"({"default_type": 5})", "expected value"},
        {R"({"enabled": null})", "invalid type: null, expected a boolean"},
    };
    for (const Case& c : refused) {
        auto r = read_json<AuthConfig>(c.json);
        ASSERT_FALSE(r) << c.json;
        EXPECT_THAT(r.error().text(), HasSubstr(c.message)) << c.json;
    }
    auto a = read_json<AuthConfig>(
        R"({"unknown": [1], "default_type": {"jwt": null}, "jwt": {"secret": null, "issuer": null, "x": 1,)"
        R"( "required_claims": {"b": null, "a": {"d": 1, "c": [true]}}}, "hmac": {"path_param": null}})");
    ASSERT_TRUE(a) << a.error().text();
    EXPECT_EQ(a->default_type, AuthType::Jwt);
    EXPECT_FALSE(a->jwt.secret.has_value());
    EXPECT_FALSE(a->jwt.issuer.has_value());
    EXPECT_TRUE(a->jwt.required_claims.at("b").is_null());
    EXPECT_EQ(a->jwt.required_claims.at("a").members()[0].key, "c");
}

TEST(AuthJson, ErrorsOfALoneJsonFileCarryLineAndColumn) {
    const std::string text =
        "{\n  \"server\": {\"listeners\": [{\"address\": \"127.0.0.1:8080\"}]},\n  \"auth\": {\n   "
        " \"default_type\": \"JWT\"\n  }\n}\n";
    const std::string err = load_error(text, "corvane.json");
    EXPECT_THAT(
        err,
        HasSubstr(
            "corvane.json:4:25: unknown variant `JWT`, expected one of `none`, `jwt`, `hmac`"));
}

}  // namespace

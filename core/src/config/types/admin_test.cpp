#include "config/types/admin.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;

namespace {

const char* kDefaultToml = R"([admin]
enabled = true
address = "127.0.0.1:9000"
auth_tokens = []
read_tokens = []
purge_tokens = []
allowed_ips = []
default_purge_mode = "soft"
max_connections = 100
request_timeout_secs = 86400
require_auth_for_wildcard = true
allow_unauthenticated = false
max_body_size = 1048576
secret_file = "/var/run/corvane/admin.secret"
auto_generate_secret = true
rate_limit_rps = 50
rate_limit_burst = 10
mutative_rate_limit_rps = 10
max_connections_per_ip = 10
require_signed_requests = false
signing_window_secs = 60
allow_plaintext_remote = false
cors_allowed_origins = ["*"]

[admin.tls]
)";

const char* kDefaultJson = R"("admin": {
    "enabled": true,
    "address": "127.0.0.1:9000",
    "auth_token": null,
    "auth_tokens": [],
    "read_tokens": [],
    "purge_tokens": [],
    "allowed_ips": [],
    "default_purge_mode": "soft",
    "max_connections": 100,
    "request_timeout_secs": 86400,
    "require_auth_for_wildcard": true,
    "allow_unauthenticated": false,
    "max_body_size": 1048576,
    "secret_file": "/var/run/corvane/admin.secret",
    "auto_generate_secret": true,
    "rate_limit_rps": 50,
    "rate_limit_burst": 10,
    "mutative_rate_limit_rps": 10,
    "max_connections_per_ip": 10,
    "require_signed_requests": false,
    "signing_secret": null,
    "signing_window_secs": 60,
    "tls": {
      "cert_path": null,
      "key_path": null,
      "client_ca_path": null
    },
    "allow_plaintext_remote": false,
    "cors_allowed_origins": [
      "*"
    ]
  })";

TEST(AdminTable, DefaultsWhetherAbsentOrEmpty) {
    for (const std::string& text :
         {kServer, kServer + "[admin]\n", kServer + "[admin]\n[admin.tls]\n",
          kServer + "[admin]\ntls = []\n"}) {
        LoadResult r = load_snippet(text);
        ASSERT_TRUE(r) << r.error().display();
        EXPECT_EQ(toml_table(show_toml(*r), "admin"), kDefaultToml) << text;
        EXPECT_EQ(json_member(show_json(*r), "admin"), kDefaultJson) << text;
        EXPECT_EQ(admin_url_from(r->admin), "http://127.0.0.1:9000");
    }
}

TEST(AdminTable, RefusedValues) {
    struct Case {
        std::string snippet;
        std::string message;
    };
    const std::string all_keys =
        "one of `enabled`, `address`, `auth_token`, `auth_tokens`, `read_tokens`, `purge_tokens`, "
        "`allowed_ips`, "
        "`default_purge_mode`, `max_connections`, `request_timeout_secs`, "
        "`require_auth_for_wildcard`, "
        "`allow_unauthenticated`, `max_body_size`, `secret_file`, `auto_generate_secret`, "
        "`rate_limit_rps`, "
        "`rate_limit_burst`, `mutative_rate_limit_rps`, `max_connections_per_ip`, "
        "`require_signed_requests`, "
        "`signing_secret`, `signing_window_secs`, `tls`, `allow_plaintext_remote`, "
        "`cors_allowed_origins`";
    const Case cases[] = {
        {"[admin]\naddress = \"localhost:9000\"\n", "invalid socket address syntax"},
        {"[admin]\naddress = 9000\n", "invalid type: integer `9000`, expected socket address"},
        {"[admin]\nallowed_ips = [\"10.0.0.1\"]\n", "invalid IP address syntax"},
        {"[admin]\nallowed_ips = \"10.0.0.0/8\"\n", "expected a sequence"},
        {"[admin]\ndefault_purge_mode = \"Soft\"\n",
         "unknown variant `Soft`, expected `soft` or `hard`"},
        {"[admin]\nmax_connections = -1\n", "invalid value: integer `-1`, expected usize"},
        {"[admin]\nrate_limit_rps = 4294967296\n",
         "invalid value: integer `4294967296`, expected u32"},
        {"[admin]\nrequest_timeout_secs = \"30s\"\n", "invalid type: string \"30s\", expected u64"},
        {"[admin]\nEnabled = true\n", "unknown field `Enabled`, expected " + all_keys},
        {"admin = \"x\"\n", "invalid type: string \"x\", expected struct AdminConfig"},
        {"admin = [true, \"127.0.0.1:9000\"]\n",
         "invalid length 2, expected struct AdminConfig with 25 elements"},
        {"[admin]\ntls = 5\n", "invalid type: integer `5`, expected struct AdminTlsConfig"},
        {"[admin.tls]\nca_path = \"x\"\n",
         "unknown field `ca_path`, expected one of `cert_path`, `key_path`, `client_ca_path`"},
        {"[admin.tls]\nkey_path = 5\n", "invalid type: integer `5`, expected path string"},
    };
    // Top-level keys go before the `[server]` table, tables after it.
    for (const Case& c : cases) {
        const std::string text =
            c.snippet.starts_with("[") ? kServer + c.snippet : c.snippet + kServer;
        EXPECT_THAT(load_error(text), HasSubstr(c.message)) << c.snippet;
    }
}

TEST(AdminTable, ArrayForms) {
    LoadResult r = load_snippet("admin = [false, \"[::1]:9443\", \"tok\"]\n" + kServer);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_FALSE(r->admin.enabled);
    ASSERT_TRUE(r->admin.auth_token.has_value());
    EXPECT_EQ(r->admin.auth_token->view(), "tok");
    EXPECT_EQ(r->admin.cors_allowed_origins, std::vector<std::string>{"*"});

    LoadResult tls =
        load_unchecked(kServer + "[admin]\ntls = [\"c.pem\", \"k.pem\", \"ca.pem\", \"extra\"]\n");
    ASSERT_TRUE(tls) << tls.error().display();
    EXPECT_EQ(tls->admin.tls.client_ca_path, std::filesystem::path("ca.pem"));
}

TEST(AdminTable, AdminUrlScheme) {
    struct Case {
        std::string snippet;
        std::string url;
    };
    const Case cases[] = {
        {"[admin]\naddress = \"10.1.2.3:9000\"\n[admin.tls]\ncert_path = \"c.pem\"\n",
         "http://10.1.2.3:9000"},
        {"[admin]\naddress = \"[::1]:9443\"\n[admin.tls]\ncert_path = \"c.pem\"\nkey_path = "
         "\"k.pem\"\n",
         "https://[::1]:9443"},
        {"[admin]\nenabled = false\n[admin.tls]\nkey_path = \"\"\ncert_path = \"\"\n",
         "https://127.0.0.1:9000"},
        {"[admin.tls]\nclient_ca_path = \"ca.pem\"\nkey_path = \"k.pem\"\n",
         "http://127.0.0.1:9000"},
    };
    for (const Case& c : cases) {
        LoadResult r = load_unchecked(kServer + c.snippet);
        ASSERT_TRUE(r) << r.error().display();
        EXPECT_EQ(admin_url_from(r->admin), c.url) << c.snippet;
    }
}

TEST(AdminTable, SecretsNeverReachTheOutput) {
    const std::string text = kServer +
                             "[admin]\n"
                             "auth_token = \"tok-main-7f3a\"\n"
                             "auth_tokens = [\"tok-extra-1\", \"tok-extra-2\"]\n"
                             "read_tokens = [\"tok-read-1\", \"tok-read-2\", \"tok-read-3\"]\n"
                             "purge_tokens = [\"tok-purge-1\"]\n"
                             "require_signed_requests = true\n"
                             "signing_secret = \"tok-signing-9c1\"\n";
    LoadResult r = load_snippet(text);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->admin.read_tokens.size(), 3u);
    EXPECT_EQ(r->admin.signing_secret->view(), "tok-signing-9c1");
    for (const std::string& out : {show_toml(*r), show_json(*r)}) {
        EXPECT_THAT(out, ::testing::Not(HasSubstr("tok-"))) << out;
        size_t count = 0;
        for (size_t p = out.find("[REDACTED]"); p != std::string::npos;
             p = out.find("[REDACTED]", p + 1))
            ++count;
        EXPECT_EQ(count, 8u);
    }
    EXPECT_THAT(toml_table(show_toml(*r), "admin"),
                HasSubstr("auth_token = \"[REDACTED]\"\nauth_tokens = [\n    \"[REDACTED]\",\n    "
                          "\"[REDACTED]\",\n]\n"));
    // An empty token is still a token: redacted, not left out.
    LoadResult empty = load_snippet(kServer + "[admin]\nauth_token = \"\"\n");
    ASSERT_TRUE(empty);
    EXPECT_THAT(show_json(*empty), HasSubstr("\"auth_token\": \"[REDACTED]\""));
}

// A reading error on a secret shows "[REDACTED]" for the value, in the message
// and in the quoted line; the key, the expectation and the position stay.
TEST(AdminTable, ReadingErrorsHideSecrets) {
    struct Case {
        std::string snippet;
        std::string quoted;  // the quoted line of the merged text
        std::string message;
    };
    const Case cases[] = {
        {"[admin]\nauth_token = 987654321\n", "auth_token = [REDACTED]\n",
         "invalid type: integer `[REDACTED]`, expected a string"},
        {"[admin]\nauth_tokens = \"tok-987654321\"\n", "auth_tokens = [REDACTED]\n",
         "invalid type: string \"[REDACTED]\", expected a sequence"},
        {"[admin]\nread_tokens = [\"tok-987654321\", 987654321]\n", "    [REDACTED],\n",
         "invalid type: integer `[REDACTED]`, expected a string"},
        {"[admin]\npurge_tokens = [987654321]\n", "purge_tokens = [[REDACTED]]\n",
         "invalid type: integer `[REDACTED]`, expected a string"},
        {"[admin]\nsigning_secret = 9876.54321\n", "signing_secret = [REDACTED]\n",
         "invalid type: floating point `[REDACTED]`, expected a string"},
        {"admin = [true, \"127.0.0.1:9000\", 987654321]\n", "[REDACTED]",
         "invalid type: integer `[REDACTED]`, expected a string"},
        // A misspelt secret key is unknown, its value all the same a secret.
        {"[admin]\nauth_tokn = \"tok-987654321\"\n", "auth_tokn = [REDACTED]\n",
         "unknown field `auth_tokn`"},
    };
    for (const Case& c : cases) {
        const std::string text =
            c.snippet.starts_with("[") ? kServer + c.snippet : c.snippet + kServer;
        const std::string error = load_error(text);
        EXPECT_THAT(error, HasSubstr(c.quoted)) << c.snippet << error;
        EXPECT_THAT(error, HasSubstr(c.message)) << c.snippet << error;
        EXPECT_THAT(error, ::testing::Not(HasSubstr("987654321"))) << error;
        EXPECT_THAT(error, ::testing::Not(HasSubstr("9876.54321"))) << error;
    }
    // A lone JSON file is read again for the position; the value stays hidden.
    const std::string json = load_error(
        "{\"server\": {\"listeners\": [{\"address\": \"127.0.0.1:8080\"}]},\n \"admin\": "
        "{\"auth_token\": 987654321}}\n",
        "corvane.json");
    EXPECT_THAT(json, HasSubstr(":2:34: invalid type: integer `[REDACTED]`, expected a string"))
        << json;
    EXPECT_THAT(json, ::testing::Not(HasSubstr("987654321")));
    // A value that is no secret keeps its text, its URL credentials hidden.
    const std::string url =
        load_error(kServer + "[admin]\naddress = \"http://ops:hunter2@10.0.0.1:9000\"\n");
    EXPECT_THAT(url, HasSubstr("address = \"http://ops:[REDACTED]@10.0.0.1:9000\"\n")) << url;
    EXPECT_THAT(url, ::testing::Not(HasSubstr("hunter2"))) << url;
}

TEST(AdminTable, ResolvedTokenIsFilledOnce) {
    AdminConfig a;
    EXPECT_EQ(a.resolved_admin_token.get(), nullptr);
    EXPECT_EQ(a.resolved_admin_token.fill(corvane::SecretString("first")).view(), "first");
    EXPECT_EQ(a.resolved_admin_token.fill(corvane::SecretString("second")).view(), "first");
    ASSERT_NE(a.resolved_admin_token.get(), nullptr);
    EXPECT_EQ(a.resolved_admin_token.get()->view(), "first");
}

TEST(AdminTable, NonDefaultValuesSurviveARoundTrip) {
    const std::string text = kServer +
                             "[admin]\n"
                             "enabled = false\n"
                             "address = \"[fd00::5]:9100\"\n"
                             "allowed_ips = [\"10.0.0.0/8\", \"fd00::/8\"]\n"
                             "default_purge_mode = \"hard\"\n"
                             "max_connections = 5\n"
                             "secret_file = \"relative/secret\"\n"
                             "rate_limit_rps = 4294967295\n"
                             "cors_allowed_origins = []\n"
                             "[admin.tls]\n"
                             "cert_path = \"c.pem\"\n"
                             "client_ca_path = \"ca.pem\"\n";
    std::string shown;
    LoadResult second = round_trip(text, shown);
    ASSERT_TRUE(second) << second.error().display() << "\n" << shown;
    EXPECT_THAT(toml_table(shown, "admin"),
                HasSubstr("cors_allowed_origins = []\n\n[admin.tls]\ncert_path = \"c.pem\"\n"
                          "client_ca_path = \"ca.pem\"\n"));
    EXPECT_EQ(second->admin.default_purge_mode, PurgeMode::Hard);
    EXPECT_EQ(second->admin.address.text(), "[fd00::5]:9100");
}

}  // namespace

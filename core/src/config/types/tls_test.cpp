#include "config/types/tls.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;

namespace {

const std::string kTls = kServer + "[tls]\ncert_path = \"/etc/c.pem\"\nkey_path = \"/etc/k.pem\"\n";

const char* kMinimalToml = R"([tls]
cert_path = "/etc/c.pem"
key_path = "/etc/k.pem"
min_version = "1.2"
ciphers = "intermediate"
prefer_server_ciphers = false
session_tickets = true
certificates = []

[tls.session_cache]
enabled = true
max_sessions = 10000
timeout = "5m"
)";

const char* kMinimalJson = R"("tls": {
    "cert_path": "/etc/c.pem",
    "key_path": "/etc/k.pem",
    "min_version": "1.2",
    "ciphers": "intermediate",
    "prefer_server_ciphers": false,
    "session_cache": {
      "enabled": true,
      "max_sessions": 10000,
      "timeout": "5m"
    },
    "session_tickets": true,
    "ocsp_stapling": null,
    "certificates": [],
    "client_auth": null
  })";

TEST(TlsTable, AbsentTableIsNoRecord) {
    LoadResult r = load_snippet(kServer);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_FALSE(r->tls.has_value());
    EXPECT_THAT(show_toml(*r), ::testing::Not(HasSubstr("[tls")));
    EXPECT_THAT(show_json(*r), HasSubstr("\n  \"tls\": null,\n"));
}

TEST(TlsTable, DefaultBlocks) {
    for (const std::string& text :
         {kTls, kTls + "[tls.session_cache]\n", kTls + "session_cache = []\n",
          "tls = [\"/etc/c.pem\", \"/etc/k.pem\"]\n" + kServer}) {
        LoadResult r = load_snippet(text);
        ASSERT_TRUE(r) << r.error().display();
        ASSERT_TRUE(r->tls.has_value());
        EXPECT_EQ(toml_table(show_toml(*r), "tls"), kMinimalToml) << text;
        EXPECT_EQ(json_member(show_json(*r), "tls"), kMinimalJson) << text;
    }
}

TEST(TlsTable, RefusedValues) {
    struct Case {
        std::string snippet;
        std::string message;
    };
    const Case cases[] = {
        {kServer + "[tls]\n", "missing field `cert_path`"},
        {kServer + "[tls]\nkey_path = \"k\"\n", "missing field `cert_path`"},
        {kServer + "[tls]\ncert_path = \"c\"\n", "missing field `key_path`"},
        {"tls = []\n" + kServer, "invalid length 0, expected struct TlsConfig with 10 elements"},
        {"tls = \"on\"\n" + kServer, "invalid type: string \"on\", expected struct TlsConfig"},
        {kServer + "[tls]\nCERT_PATH = \"c\"\n",
         "unknown field `CERT_PATH`, expected one of `cert_path`, `key_path`, `min_version`, "
         "`ciphers`, "
         "`prefer_server_ciphers`, `session_cache`, `session_tickets`, `ocsp_stapling`, "
         "`certificates`, "
         "`client_auth`"},
        {kTls + "min_version = \"1.1\"\n", "unknown variant `1.1`, expected `1.2` or `1.3`"},
        {kTls + "ciphers = [\"TLS_AES_128_GCM_SHA256\"]\n",
         "data did not match any variant of untagged enum CipherConfig"},
        {kTls + "ciphers = { modern = {} }\n",
         "data did not match any variant of untagged enum CipherConfig"},
        {kTls + "session_tickets = 1\n", "invalid type: integer `1`, expected a boolean"},
        {kTls + "session_cache = 5\n", "expected struct SessionCacheConfig"},
        {kTls + "[tls.session_cache]\nmax_sessions = -1\n",
         "invalid value: integer `-1`, expected usize"},
        {kTls + "[tls.session_cache]\ntimeout = 300\n",
         "invalid type: integer `300`, expected a duration"},
        {kTls + "[tls.session_cache]\nsize = 1\n",
         "unknown field `size`, expected one of `enabled`, `max_sessions`, `timeout`"},
        {kTls + "[[tls.certificates]]\nhost = \"a\"\ncert_path = \"c\"\n",
         "missing field `key_path`"},
        {kTls + "[[tls.certificates]]\ncert_path = \"c\"\n", "missing field `host`"},
        {kTls + "[[tls.certificates]]\nhost = \"a\"\ncert_path = \"c\"\nkey_path = \"k\"\nchain = "
                "\"x\"\n",
         "unknown field `chain`, expected one of `host`, `cert_path`, `key_path`"},
        {kTls + "certificates = [[\"a\", \"c\"]]\n",
         "invalid length 2, expected struct TlsCertificate with 3 elements"},
        {kTls + "certificates = 5\n", "invalid type: integer `5`, expected a sequence"},
        {kTls + "[tls.client_auth]\n", "missing field `ca_cert_path`"},
        {kTls + "client_auth = []\n",
         "invalid length 0, expected struct ClientAuthConfig with 5 elements"},
        {kTls + "[tls.client_auth]\nca_cert_path = \"ca\"\ncrl_paths = \"x\"\n",
         "invalid type: string \"x\", expected a sequence"},
        {kTls + "[tls.client_auth]\nca_cert_path = \"ca\"\nmode = 1\n",
         "unknown field `mode`, expected one of `ca_cert_path`, `required`, `crl_paths`, "
         "`allowed_sans`, "
         "`required_ekus`"},
        {kTls + "[tls.ocsp_stapling]\ncache_duration = 3600\n",
         "invalid type: integer `3600`, expected a duration"},
        {kTls + "[tls.ocsp_stapling]\ncache_duration = \"soon\"\n",
         "invalid value: string \"soon\", expected a duration"},
        {kTls + "[tls.ocsp_stapling]\nresponder = \"r\"\n",
         "unknown field `responder`, expected one of `enabled`, `responder_cert`, "
         "`cache_duration`, `verify`"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(load_error(c.snippet), HasSubstr(c.message)) << c.snippet;
}

TEST(TlsTable, CipherShapes) {
    struct Case {
        const char* written;
        const char* shown;
    };
    const Case cases[] = {
        {"legacy", "old"},
        {"modern", "modern"},
        {"Modern", "Modern"},
        {"ECDHE-RSA-AES256-GCM-SHA384:TLS_AES_128_GCM_SHA256",
         "ECDHE-RSA-AES256-GCM-SHA384:TLS_AES_128_GCM_SHA256"},
    };
    for (const Case& c : cases) {
        LoadResult r = load_unchecked(kTls + "ciphers = \"" + c.written + "\"\n");
        ASSERT_TRUE(r) << r.error().display();
        EXPECT_THAT(show_toml(*r), HasSubstr(std::string("ciphers = \"") + c.shown + "\"\n"));
        EXPECT_THAT(show_json(*r), HasSubstr(std::string("\"ciphers\": \"") + c.shown + "\""));
    }
    LoadResult custom = load_unchecked(kTls + "ciphers = \"Modern\"\n");
    ASSERT_TRUE(custom);
    EXPECT_EQ(std::get<std::string>(custom->tls->ciphers), "Modern");
}

TEST(TlsTable, OptionalSubTables) {
    LoadResult r =
        load_snippet(kTls + "[tls.ocsp_stapling]\n[tls.client_auth]\nca_cert_path = \"ca.pem\"\n");
    ASSERT_TRUE(r) << r.error().display();
    const std::string tls = toml_table(show_toml(*r), "tls");
    EXPECT_THAT(
        tls,
        HasSubstr(
            "\n[tls.ocsp_stapling]\nenabled = false\ncache_duration = \"1h\"\nverify = true\n"));
    EXPECT_THAT(
        tls, HasSubstr(
                 "\n[tls.client_auth]\nca_cert_path = \"ca.pem\"\nrequired = true\ncrl_paths = []\n"
                 "allowed_sans = []\nrequired_ekus = []\n"));
    EXPECT_THAT(
        show_json(*r),
        HasSubstr(
            "\"ocsp_stapling\": {\n      \"enabled\": false,\n      \"responder_cert\": null,"));
}

TEST(TlsTable, NonDefaultValuesSurviveARoundTrip) {
    const std::string text =
        kServer +
        "[tls]\ncert_path = \"certs/main.pem\"\nkey_path = \"\"\nmin_version = \"1.3\"\n"
        "ciphers = \"legacy\"\nprefer_server_ciphers = true\nsession_tickets = false\n"
        "[tls.session_cache]\nenabled = false\nmax_sessions = 0\ntimeout = \"0s\"\n"
        "[tls.ocsp_stapling]\nenabled = true\nresponder_cert = \"r.pem\"\ncache_duration = "
        "\"90m\"\n"
        "[[tls.certificates]]\nhost = \"a.example\"\ncert_path = \"a.pem\"\nkey_path = \"a.key\"\n"
        "[[tls.certificates]]\nhost = \"a.example\"\ncert_path = \"b.pem\"\nkey_path = \"b.key\"\n"
        "[tls.client_auth]\nca_cert_path = \"ca.pem\"\nrequired = false\n"
        "allowed_sans = [\"x.example\", \"y.example\", \"z.example\"]\n";
    std::string shown;
    LoadResult second = round_trip(text, shown, /*checked=*/false);
    ASSERT_TRUE(second) << second.error().display() << "\n" << shown;
    EXPECT_EQ(second->tls->certificates.size(), 2u);
    EXPECT_THAT(shown, HasSubstr("cache_duration = \"1h 30m\"\n"));
    EXPECT_THAT(
        shown,
        HasSubstr(
            "allowed_sans = [\n    \"x.example\",\n    \"y.example\",\n    \"z.example\",\n]\n"));
    EXPECT_THAT(shown, HasSubstr("ciphers = \"old\"\n"));
}

}  // namespace

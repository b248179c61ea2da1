#include <gtest/gtest.h>

#include "config/engine/toml_reader.hpp"
#include "config/engine/writers.hpp"
#include "config/redaction/lenient_jsonc.hpp"
#include "config/redaction/redact_config_text.hpp"
#include "config/redaction/redact_value.hpp"
#include "config/redaction/sensitive_keys.hpp"

namespace corvane::config {
namespace {

TEST(Redaction, SensitiveAndHeadersKeys) {
    struct Case {
        const char* key;
        bool sensitive;
    };
    const Case keys[] = {
        {"auth_token", true},
        {"AUTH_TOKEN", true},
        {"Api_Key", true},
        {"\"password\"", true},
        {"'secret'", true},
        {"  secret\t", true},
        {"admin.auth_token", true},
        {"a.\"password\"", true},
        {"x-api-key", true},
        {"cached_token", true},
        {"apikey", false},
        {"auth_token_file", false},
        {"my_secret", false},
        {"api-token", false},
        {"auth-token", false},
        {"passwords", false},
        {"secrets", false},
        {"", false},
        {"a.b.client_key_password", true},
        {"authorization", true},
        {"\"a.password\"", true},
    };
    for (const Case& c : keys) EXPECT_EQ(is_sensitive_key(c.key), c.sensitive) << c.key;

    const Case headers[] = {
        {"headers", true},     {"Headers", true},    {"health_check.headers", true},
        {"\"headers\"", true}, {" headers ", true},  {"'headers'", false},
        {"header", false},     {"headers.x", false},
    };
    for (const Case& c : headers) EXPECT_EQ(is_headers_key(c.key), c.sensitive) << c.key;
}

Value toml(std::string_view text) {
    auto doc = parse_toml(text);
    EXPECT_TRUE(doc) << text;
    return doc ? *doc : Value::table();
}

std::string toml_text(const Value& v) {
    auto t = write_toml(v);
    return t ? *t : "<error>";
}

TEST(Redaction, WholeValueRedactionKeepsShape) {
    Value doc = toml(
        "secret = 42\n"
        "auth_tokens = [\"a\", \"b\"]\n"
        "[password]\nuser = \"u\"\nlist = [1, [2, 3], { x = 1 }]\n[password.inner]\nn = 1.5\n");
    redact_value(doc, false);
    EXPECT_EQ(
        toml_text(doc),
        "auth_tokens = [\n    \"[REDACTED]\",\n    \"[REDACTED]\",\n]\nsecret = \"[REDACTED]\"\n\n"
        "[password]\nlist = [\n    \"[REDACTED]\",\n    \"[REDACTED]\",\n    \"[REDACTED]\",\n]\n"
        "user = \"[REDACTED]\"\n\n[password.inner]\nn = \"[REDACTED]\"\n");
}

TEST(Redaction, WalkHidesHeadersUrlsAndQueries) {
    Value doc = toml(
        "[admin]\nallowed_ips = [\"10.0.0.0/8\"]\nauth_token = \"t\"\n"
        "[[backends]]\nurl = \"http://u:p@b:80/x?token=abc&x=1\"\n"
        "[backends.headers]\nAuthorization = \"Bearer x\"\nX-Plain = \"v\"\nnested = { a = 1 }\n"
        "[other]\nheaders = [\"https://u:p@h/\", \"plain\"]\nurl = "
        "\"https://h/p?mail=x&Token=t#f&x=y\"\n");
    redact_value(doc, false);
    const Value& admin = *doc.find("admin");
    EXPECT_EQ(admin.find("auth_token")->as_string(), "[REDACTED]");
    EXPECT_EQ(admin.find("allowed_ips")->items()[0].as_string(), "10.0.0.0/8");
    const Value& backend = doc.find("backends")->items()[0];
    EXPECT_EQ(backend.find("url")->as_string(), "http://u:[REDACTED]@b:80/x?token=[REDACTED]&x=1");
    const Value& headers = *backend.find("headers");
    EXPECT_EQ(headers.find("Authorization")->as_string(), "[REDACTED]");
    EXPECT_EQ(headers.find("X-Plain")->as_string(), "[REDACTED]");
    EXPECT_EQ(headers.find("nested")->find("a")->as_string(), "[REDACTED]");
    // Strings in an array under a headers key get string redaction only.
    const Value& other = *doc.find("other");
    EXPECT_EQ(other.find("headers")->items()[0].as_string(), "https://u:[REDACTED]@h/");
    EXPECT_EQ(other.find("headers")->items()[1].as_string(), "plain");
    EXPECT_EQ(other.find("url")->as_string(), "https://h/p?mail=x&Token=[REDACTED]&x=[REDACTED]");
}

TEST(Redaction, ValueAtPath) {
    Value table = toml("Authorization = \"a\"\nurl = \"redis://u:pw@h\"\n[sub]\nk = \"v\"\n");
    struct Case {
        const char* path;
        const char* doc;  // TOML with the value under `v`
        const char* shown;
    };
    const Case cases[] = {
        {"admin.auth_token", "v = \"tok\"", "v = \"[REDACTED]\"\n"},
        {"cache.max_memory", "v = \"2G\"", "v = \"2G\"\n"},
        {"telemetry.headers", "v = { a = \"1\", b = 2 }",
         "[v]\na = \"[REDACTED]\"\nb = \"[REDACTED]\"\n"},
        {"backends.headers.x", "v = \"1\"", "v = \"[REDACTED]\"\n"},
        // A headers key of the wrong shape still holds secrets.
        {"telemetry.headers", "v = \"Authorization: Bearer t\"", "v = \"[REDACTED]\"\n"},
        {"telemetry.headers", "v = [\"Bearer t\"]", "v = [\"[REDACTED]\"]\n"},
        // Below a secret name, as the document walk hides it.
        {"a.password.user", "v = \"u\"", "v = \"[REDACTED]\"\n"},
        // The free-form table: names ending in a secret word are secrets.
        {"commerce.stripe_api_key", "v = \"sk\"", "v = \"[REDACTED]\"\n"},
        {"commerce.hooks.Webhook-Secret", "v = \"s\"", "v = \"[REDACTED]\"\n"},
        {"commerce", "v = { webhook_secret = \"s\", currency = \"EUR\" }",
         "[v]\ncurrency = \"EUR\"\nwebhook_secret = \"[REDACTED]\"\n"},
        // Keys the schema does not declare, on the path or in the value, are
        // secrets when their names hold a secret word; declared ones are not.
        {"cache.stripe_api_key", "v = \"sk\"", "v = \"[REDACTED]\"\n"},
        {"logging.webhook_secret", "v = \"w\"", "v = \"[REDACTED]\"\n"},
        {"admin", "v = { token = \"t\", secret_file = \"/s\", address = \"127.0.0.1:9000\" }",
         "[v]\naddress = \"127.0.0.1:9000\"\nsecret_file = \"/s\"\ntoken = \"[REDACTED]\"\n"},
        {"persistence.redis", "v = { auth = \"a\", key_prefix = \"p\" }",
         "[v]\nauth = \"[REDACTED]\"\nkey_prefix = \"p\"\n"},
        {"auth.hmac.signature_param", "v = \"sig\"", "v = \"sig\"\n"},
        {"cache.max_memroy", "v = \"1 GiB\"", "v = \"1 GiB\"\n"},
        {"persistence.redis.url", "v = \"redis://u:p/w@h:1/0\"",
         "v = \"redis://u:[REDACTED]@h:1/0\"\n"},
        {"a.b", "v = { password = 1, c = \"x\" }", "[v]\nc = \"x\"\npassword = \"[REDACTED]\"\n"},
        {"admin.auth_tokens", "v = [\"a\", \"b\"]",
         "v = [\n    \"[REDACTED]\",\n    \"[REDACTED]\",\n]\n"},
    };
    for (const Case& c : cases) {
        Value doc = toml(c.doc);
        const Value original = *doc.find("v");
        Value out = Value::table();
        out.set("v", redact_value_at_path(c.path, original));
        EXPECT_EQ(toml_text(out), c.shown) << c.path;
        EXPECT_EQ(original, *doc.find("v")) << "the argument stays unchanged";
    }
}

TEST(Redaction, LenientJsonSteps) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case strip[] = {
        {"{\"a\": 1} // note\n", "{\"a\": 1} \n"},
        {"{/* c */\"a\": 1}", "{\"a\": 1}"},
        {"{\"a\": \"//x /* y */\"}", "{\"a\": \"//x /* y */\"}"},
        {"{\"a\\\"//\": 1}", "{\"a\\\"//\": 1}"},
        {"a /*/ b */c", "a c"},
        {"a /* never closed", "a "},
        {"a / b /", "a / b /"},
        {"# hash", "# hash"},
        {"x // to the end", "x "},
    };
    for (const Case& c : strip) EXPECT_EQ(strip_comments_leniently(c.in), c.out) << c.in;
    const Case commas[] = {
        {"[1, 2,]", "[1, 2 ]"},
        {"{\"a\": 1,\n}", "{\"a\": 1 \n}"},
        {"[\"a,]\", 1]", "[\"a,]\", 1]"},
        {"[1,\xC2\xA0]", "[1 \xC2\xA0]"},
        {"[1,,]", "[1, ]"},
        {"[1, x]", "[1, x]"},
    };
    for (const Case& c : commas) EXPECT_EQ(remove_trailing_commas(c.in), c.out) << c.in;
}

TEST(Redaction, ConfigText) {
    struct Case {
        const char* in;
        std::optional<std::string> out;
    };
    const Case cases[] = {
        {"", std::string()},
        {"  # only a comment\n", std::string()},
        // TOML: plain entries first, each group sorted; comments dropped.
        {"[server]\nworkers = 4\n[admin]\nauth_token = \"t\" # c\nallowed_ips = [\"127.0.0.1\"]\n"
         "z = 1\n[admin.tls]\ncert_path = \"/c\"\n",
         std::string(
             "[admin]\nallowed_ips = [\"127.0.0.1\"]\nauth_token = \"[REDACTED]\"\nz = 1\n\n"
             "[admin.tls]\ncert_path = \"/c\"\n\n[server]\nworkers = 4\n")},
        {"b = 1\n[[a]]\nheaders = { X = \"1\" }\ny = 2\n",
         std::string("b = 1\n\n[[a]]\ny = 2\n\n[a.headers]\nX = \"[REDACTED]\"\n")},
        // JSON with comments and trailing commas: sorted, pretty, no final line feed.
        {"{\n  // c\n  \"z\": {\"password\": 5, \"b\": [1, 2,],},\n  /* d */ \"a\": "
         "\"http://u:p@h\", \"n\": null,\n}\n",
         std::string("{\n  \"a\": \"http://u:[REDACTED]@h\",\n  \"n\": null,\n  \"z\": {\n    "
                     "\"b\": [\n      1,\n"
                     "      2\n    ],\n    \"password\": \"[REDACTED]\"\n  }\n}")},
        {"{\"s\": \"a // b /* c */ ,]\"}", std::string("{\n  \"s\": \"a // b /* c */ ,]\"\n}")},
        {"{\"a\": 1, \"a\": 2}", std::string("{\n  \"a\": 2\n}")},
        // Only the free-form table hides names that end in a secret word.
        {"[commerce]\nstripe_api_key = \"sk\"\nmode = \"live\"\n[commerce.hooks]\nwebhook-secret = "
         "1\n",
         std::string("[commerce]\nmode = \"live\"\n"
                     "stripe_api_key = \"[REDACTED]\"\n\n[commerce.hooks]\nwebhook-secret = "
                     "\"[REDACTED]\"\n")},
        {"{\"commerce\": {\"x_password\": \"p\"}}",
         std::string("{\n  \"commerce\": {\n    \"x_password\": \"[REDACTED]\"\n  }\n}")},
        {"{\"a\": 1} # hash comment", std::nullopt},
        {"[server\nbroken", std::nullopt},
        {"value = ${PORT}\n", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(redact_config_text(c.in), c.out) << c.in;
}

// The value at a dotted path; a number segment picks an array's item.
const Value* at_path(const Value& root, std::string_view path) {
    const Value* v = &root;
    for (size_t start = 0; v;) {
        const size_t dot = path.find('.', start);
        const std::string segment(
            path.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (v->is_array())
            v = &v->items().at(std::stoul(segment));
        else
            v = v->find(segment);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return v;
}

TEST(Redaction, UndeclaredKeysWithSecretNamesInEveryTable) {
    // Declared keys keep the exact list of names, whatever words they hold;
    // stray and misspelt keys are judged by the words in their names.
    Value doc = toml(
        "[admin]\ntoken = \"a\"\napi_token = \"b\"\nsecret_file = \"/etc/c/admin.secret\"\n"
        "require_auth_for_wildcard = true\nauth_token = \"c\"\n"
        "[cache]\nmax_memroy = \"1 GiB\"\n[cache.key]\ncache_with_authorization = true\n"
        "[logging]\nwebhook_secret = \"d\"\n"
        "[persistence.redis]\nauth = \"e\"\nurl = \"redis://h:6379\"\n"
        "[tls]\nkey_path = \"/k.pem\"\n[tls.client_auth]\nrequired = true\n"
        "[auth.hmac]\nsignature_param = \"sig\"\nsecret = \"f\"\n"
        "[[backends]]\nname = \"b1\"\nprivate_key = \"g\"\n"
        "[[sites]]\nhosts = [\"a\"]\n[[sites.backends]]\nname = \"b2\"\nX-Api-Credential = \"h\"\n"
        "[commerce]\nmode = \"live\"\nshop_access_key = \"i\"\n");
    redact_document(doc);
    struct Case {
        const char* path;
        bool hidden;
    };
    const Case cases[] = {
        {"admin.token", true},
        {"admin.api_token", true},
        {"admin.auth_token", true},
        {"admin.secret_file", false},
        {"admin.require_auth_for_wildcard", false},
        {"cache.max_memroy", false},
        {"cache.key.cache_with_authorization", false},
        {"logging.webhook_secret", true},
        {"persistence.redis.auth", true},
        {"persistence.redis.url", false},
        {"tls.key_path", false},
        {"tls.client_auth.required", false},
        {"auth.hmac.signature_param", false},
        {"auth.hmac.secret", true},
        {"backends.0.name", false},
        {"backends.0.private_key", true},
        {"sites.0.backends.0.name", false},
        {"sites.0.backends.0.X-Api-Credential", true},
        {"commerce.mode", false},
        {"commerce.shop_access_key", true},
    };
    for (const Case& c : cases) {
        const Value* v = at_path(doc, c.path);
        ASSERT_NE(v, nullptr) << c.path;
        EXPECT_EQ(v->is_string() && v->as_string() == "[REDACTED]", c.hidden) << c.path;
    }
}

}  // namespace
}  // namespace corvane::config

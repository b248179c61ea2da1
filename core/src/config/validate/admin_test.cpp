// `check_admin`: signing, TLS path pairing, origins, the secret file and
// the token, exposure beyond loopback. The TLS files themselves are tested
// with real keys by the black-box tests of `config.check`.
#include "config/validate/admin.hpp"

#include <gtest/gtest.h>

#include "config/validate/admin_token.hpp"
#include "config/validate/cors_origin.hpp"
#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;

TEST(CorsOrigin, ProblemTexts) {
    const std::string bare =
        "is not a bare origin (an Origin header carries no path, query, credentials or wildcard)";
    const std::string no_scheme =
        "has no scheme (an Origin header always starts with one, e.g. https://)";
    const std::pair<std::string_view, std::string> cases[] = {
        {"*", ""},
        {"  *\t", ""},
        {"https://shop.example.com:8443", ""},
        {"https://shop.example.com/", ""},
        {"HTTPS://[::1]:443", ""},
        {"1a+b-c.d://h", ""},
        {"", "is empty"},
        {" \u3000 ", "is empty"},
        {"https://shop.example.com//", bare},
        {"https://", "has no host"},
        {"https:///", "has no host"},
        {"shop.example.com", no_scheme},
        {"ht_tp://shop", "has an invalid scheme"},
        {"://shop", "has an invalid scheme"},
        {"https://user@shop", bare},
        {"https://*.shop", bare},
        {"https://shop?x", bare},
        {"https://sh op", "contains whitespace"},
        {"https://sh\x01op", "contains whitespace"},
        {"https://sh\u0085op", "contains whitespace"},
    };
    for (const auto& [entry, expected] : cases) {
        auto problem = check_cors_origin(entry);
        EXPECT_EQ(problem ? std::string(*problem) : "", expected) << entry;
    }
}

const std::string kListener = "[server]\n[[server.listeners]]\naddress = \"127.0.0.1:8080\"\n";

std::string admin_failure(const std::string& admin, const FakeWorld& world = {}) {
    Config config = unchecked(kListener + "[admin]\n" + admin);
    return failure_of(check_admin(config, world.context()));
}

TEST(AdminCheck, FailuresInStepOrder) {
    const std::string a2 = "[admin.tls] paths cannot be empty: remove the key to leave it unset";
    const std::string a3 =
        "[admin.tls].client_ca_path is set without cert_path and key_path: a client certificate "
        "can only be required "
        "on a TLS listener";
    const std::string a4 =
        "[admin.tls].key_path is set without cert_path: set both to serve the admin API over TLS, "
        "or neither for "
        "plain HTTP";
    const std::string a5 =
        "[admin.tls].cert_path is set without key_path: set both to serve the admin API over TLS, "
        "or neither for "
        "plain HTTP";
    const std::string a15 =
        "admin server is enabled at 0.0.0.0:9000 (non-loopback) with no `auth_token`. This exposes "
        "cache "
        "invalidation, config reload, and stats to any client that can reach the admin port. "
        "Either set "
        "`admin.auth_token = \"...\"` (or `admin.auth_tokens`), or move the bind to a loopback "
        "address (127.0.0.1 / "
        "[::1]) and front it with an external auth gateway.";
    const std::string a16_start =
        "admin server is enabled at 0.0.0.0:9000 (non-loopback) without TLS:";
    struct Case {
        std::string admin;
        std::string failure;  // a prefix of the failure text; "" passes
    };
    const Case cases[] = {
        {"enabled = false\naddress = \"0.0.0.0:9000\"\ncors_allowed_origins = [\"\"]\ntls = { "
         "cert_path = \"\" }\n",
         ""},
        {"require_signed_requests = true\n",
         "[admin].require_signed_requests = true needs [admin].signing_secret:"},
        {"require_signed_requests = true\nsigning_secret = \"\"\n",
         "[admin].require_signed_requests = true needs"},
        {"require_signed_requests = true\nsigning_secret = \" \"\n", ""},
        {"tls = { cert_path = \"\", key_path = \"/k\" }\n", a2},
        {"tls = { client_ca_path = \"\" }\n", a2},
        {"tls = { client_ca_path = \"/ca\" }\n", a3},
        {"tls = { key_path = \"/k\", client_ca_path = \"/ca\" }\n", a4},
        {"tls = { cert_path = \"/c\", client_ca_path = \"/ca\" }\n", a5},
        {"tls = { key_path = \"/k\" }\n", a4},
        {"tls = { cert_path = \"/c\" }\n", a5},
        {"cors_allowed_origins = []\n", ""},
        {"cors_allowed_origins = [\"https://ok.example\", \" a b \"]\n",
         "[admin].cors_allowed_origins entry \" a b \" contains whitespace. Use \"*\" for any "
         "origin, or an origin as a "
         "browser sends it: scheme, host and optional port, for example "
         "\"https://shop.example.com\"."},
        {"address = \"0.0.0.0:9000\"\n", a15},
        {"address = \"0.0.0.0:9000\"\nauth_tokens = [\"t\"]\n", a15},
        {"address = \"[::ffff:127.0.0.1]:9000\"\n",
         "admin server is enabled at [::ffff:127.0.0.1]:9000 (non-loopback)"},
        {"address = \"127.1.2.3:9000\"\n", ""},
        {"address = \"[::1]:9000\"\n", ""},
        {"address = \"0.0.0.0:9000\"\nauth_token = \"t\"\n", a16_start},
        {"address = \"0.0.0.0:9000\"\nauth_token = \"t\"\nallow_plaintext_remote = true\n", ""},
        {"auth_token = \"" + std::string(256, 'x') + "\"\n", ""},
        {"auth_token = \"" + std::string(257, 'x') + "\"\n",
         "admin token length 257 exceeds 256 bytes — reduce length or admin auth will silently "
         "truncate"},
    };
    for (const Case& c : cases) {
        const std::string failure = admin_failure(c.admin);
        EXPECT_EQ(failure.substr(0, c.failure.size()), c.failure) << c.admin;
        EXPECT_EQ(failure.empty(), c.failure.empty()) << c.admin << "\n" << failure;
    }
}

TEST(AdminCheck, SecretFileModeAndToken) {
    const std::string a13 =
        "[admin].secret_file /s has mode 0620: it is writable by group or others, and anyone who "
        "can write it can set "
        "the admin token. The admin API is not started with a credential another local user can "
        "replace. Fix it with "
        "`chmod 600 /s` (and check who owns it), or set [admin].auth_token so the file is not "
        "used.";
    struct Case {
        SecretFileView::Kind kind;
        uint32_t mode;
        std::string contents;
        std::string admin;
        std::string failure;
    };
    using K = SecretFileView::Kind;
    const Case cases[] = {
        {K::Regular, 0620, "t", "", a13},
        {K::Regular, 0602, "t", "", "[admin].secret_file /s has mode 0602:"},
        {K::Regular, 0664, "t", "", "[admin].secret_file /s has mode 0664:"},
        {K::Regular, 0644, "t", "", ""},
        {K::Regular, 0640, "t", "", ""},
        {K::Regular, 0620, "t", "auth_token = \"x\"\n", ""},  // the file is not used
        {K::NotRegular, 0777, "", "", ""},
        // The file's token counts after trimming: a public bind then needs TLS.
        {K::Regular, 0600, "  tok\n", "address = \"0.0.0.0:9000\"\n",
         "admin server is enabled at 0.0.0.0:9000 (non-loopback) without TLS"},
        {K::Regular, 0600, " \n", "address = \"0.0.0.0:9000\"\n",
         "admin server is enabled at 0.0.0.0:9000 (non-loopback) with no"},
        {K::Regular, 0600, " " + std::string(256, 'y') + "\n", "", ""},
        {K::Regular, 0600, std::string(257, 'y'), "", "admin token length 257 exceeds 256 bytes"},
    };
    for (const Case& c : cases) {
        FakeWorld world;
        world.secret_kind = c.kind;
        world.secret_mode = c.mode;
        world.secret_contents = c.contents;
        const std::string failure = admin_failure("secret_file = \"/s\"\n" + c.admin, world);
        EXPECT_EQ(failure.substr(0, c.failure.size()), c.failure) << c.admin << " mode " << c.mode;
        EXPECT_EQ(failure.empty(), c.failure.empty()) << c.admin << "\n" << failure;
    }
}

TEST(AdminCheck, TokenIsResolvedOnceAndARaceLostFileLogsAnError) {
    Config config = unchecked(kListener + "[admin]\nsecret_file = \"/s\"\n");
    FakeWorld world;
    world.secret_kind = SecretFileView::Kind::Regular;
    world.secret_contents = "first\n";
    ASSERT_EQ(effective_admin_token(config.admin, world.context())->view(), "first");
    world.secret_contents = "second";
    EXPECT_EQ(effective_admin_token(config.admin, world.context())->view(), "first");

    // The mode changed after the mode check: the resolution refuses and logs.
    Config fresh = unchecked(kListener + "[admin]\nsecret_file = \"/s\"\n");
    world.secret_mode = 0660;
    EventCapture capture;
    EXPECT_FALSE(effective_admin_token(fresh.admin, world.context()));
    ASSERT_EQ(capture.events().size(), 1u);
    EXPECT_TRUE(capture.events()[0].starts_with("ERROR [admin].secret_file /s has mode 0660:"))
        << capture.events()[0];
    EXPECT_EQ(fresh.admin.resolved_admin_token.get(), nullptr);
}

}  // namespace
}  // namespace corvane::config

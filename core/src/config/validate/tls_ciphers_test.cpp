// The custom cipher list and the TLS advisories.
#include "config/validate/tls_ciphers.hpp"

#include <gtest/gtest.h>

#include "config/validate/collectors.hpp"
#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;

const std::string kNoUsable =
    "no usable cipher is named, so the Intermediate default set is served instead (profiles are "
    "\"modern\", "
    "\"intermediate\" and \"old\"; TLS 1.2 names use the OpenSSL form, e.g. "
    "ECDHE-RSA-AES256-GCM-SHA384)";

// "refused: <names part>", "warn" or "ok".
std::string verdict(std::string_view list) {
    CipherListVerdict v = validate_tls_ciphers(list);
    if (const auto* r = std::get_if<CipherListRefusal>(&v))
        return "refused: " + r->text.substr(0, r->text.find(" this build"));
    const auto& warnings = std::get<std::vector<std::string>>(v);
    if (warnings.empty()) return "ok";
    EXPECT_EQ(warnings, std::vector<std::string>{kNoUsable});
    return "warn";
}

TEST(TlsCiphers, ClassifiesEachName) {
    const std::pair<std::string_view, std::string> cases[] = {
        {"ECDHE-RSA-AES128-GCM-SHA256:DHE-RSA-AES256-GCM-SHA384", "ok"},
        {" TLS_AES_128_GCM_SHA256 : ECDHE-RSA-AES128-SHA256 ", "ok"},
        {"DHE-RSA-AES256-GCM-SHA384", "warn"},
        {"", "warn"},
        {":::", "warn"},
        {"ECDHE-RSA-AES128-SHA256", "warn"},  // a CBC suite, skipped
        {"AES256-GCM-SHA384", "refused: \"AES256-GCM-SHA384\" is not a cipher name"},
        {"ecdhe-rsa-aes128-gcm-sha256",
         "refused: \"ecdhe-rsa-aes128-gcm-sha256\" is not a cipher name"},
        {"DHE:RC4-MD5:TLS_AES_128_GCM_SHA256:x\"y",
         "refused: \"DHE\", \"RC4-MD5\", \"x\\\"y\" are not cipher names"},
    };
    for (const auto& [list, expected] : cases) EXPECT_EQ(verdict(list), expected) << list;
}

TEST(TlsCiphers, RefusalNamesTheRecognisedListAndTheLibrary) {
    CipherListVerdict v = validate_tls_ciphers("RC4");
    ASSERT_TRUE(std::holds_alternative<CipherListRefusal>(v));
    EXPECT_EQ(cipher_list_message("RC4", std::get<CipherListRefusal>(v).text),
              "[tls].ciphers = \"RC4\": \"RC4\" is not a cipher name this build recognises. The "
              "configuration is "
              "refused, because ignoring an entry would serve a cipher set other than the one "
              "configured. Use a "
              "profile (\"modern\", \"intermediate\" or \"old\") or a colon-separated list of "
              "these names: "
              "TLS_AES_256_GCM_SHA384, TLS_AES_128_GCM_SHA256, TLS_CHACHA20_POLY1305_SHA256, "
              "ECDHE-ECDSA-AES256-GCM-SHA384, ECDHE-ECDSA-AES128-GCM-SHA256, "
              "ECDHE-ECDSA-CHACHA20-POLY1305, "
              "ECDHE-RSA-AES256-GCM-SHA384, ECDHE-RSA-AES128-GCM-SHA256, "
              "ECDHE-RSA-CHACHA20-POLY1305. DHE and CBC "
              "names from an OpenSSL list are accepted and skipped, because OpenSSL does not "
              "implement them.");
}

TEST(TlsWarnings, FindingsInOrder) {
    const std::string base =
        "[server]\n[[server.listeners]]\naddress = \"127.0.0.1:80\"\n"
        "[[server.listeners]]\naddress = \"127.0.0.1:81\"\nhttp3 = { enable_0rtt = true }\n";
    EXPECT_EQ(collect_tls_warnings(
                  unchecked("[server]\n[[server.listeners]]\naddress = \"127.0.0.1:80\"\n")),
              FindingTexts{});
    FindingTexts all = collect_tls_warnings(
        unchecked(base + "[tls]\ncert_path = \"/c\"\nkey_path = \"/k\"\nciphers = "
                         "\"DHE-RSA-AES256-GCM-SHA384\"\nsession_tickets = "
                         "false\n[tls.client_auth]\nca_cert_path = \"/ca\"\nrequired = false\n"));
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], "[tls].ciphers = \"DHE-RSA-AES256-GCM-SHA384\": " + kNoUsable + ".");
    EXPECT_TRUE(all[1].starts_with("[tls].session_tickets = false does not do what the name says."))
        << all[1];
    EXPECT_TRUE(all[2].starts_with("[tls.client_auth].required = false enforces nothing:"))
        << all[2];
    EXPECT_TRUE(all[3].starts_with("[server.listeners][1].http3.enable_0rtt = true has no effect:"))
        << all[3];
    // A profile is never judged as a list.
    EXPECT_EQ(collect_tls_warnings(
                  unchecked(base +
                            "[tls]\ncert_path = \"/c\"\nkey_path = \"/k\"\nciphers = \"modern\"\n"))
                  .size(),
              1u);
}

}  // namespace
}  // namespace corvane::config

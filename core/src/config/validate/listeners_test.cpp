// Step 1 (listeners) and step 2 (`[tls]` basics), with their warnings.
#include "config/validate/listeners.hpp"

#include <gtest/gtest.h>

#include "config/validate/tls_basics.hpp"
#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;

const std::string kTls = "[tls]\ncert_path = \"/c.pem\"\nkey_path = \"/k.pem\"\n";

std::string listener(const std::string& address, const std::string& extra = "") {
    return "[[server.listeners]]\naddress = \"" + address + "\"\n" + extra;
}

TEST(ListenerCheck, FailuresAndWarnings) {
    struct Case {
        std::string text;
        std::string failure;
        std::vector<std::string> events;
    };
    const std::string proxy_required =
        ": proxy_protocol=required with an empty proxy_protocol_trusted_proxies list rejects every "
        "TCP connection. "
        "Configure the actual load balancer CIDRs, or set proxy_protocol=off for ordinary HTTP. "
        "HTTP "
        "[security].trusted_proxies is a separate trust list.";
    const std::string h2c =
        "WARN Listener 0.0.0.0:443: enable_h2c is ignored when TLS is active (H2C is cleartext "
        "only, ALPN negotiates "
        "HTTP/2 for TLS)";
    const Case cases[] = {
        {"[server]\nlisteners = []\n", "At least one listener is required", {}},
        {listener("0.0.0.0:8080") + listener("0.0.0.0:8080"),
         "Duplicate listener address: 0.0.0.0:8080",
         {}},
        {listener("0.0.0.0:8080") + listener("127.0.0.1:8080"), "", {}},
        {listener("[::1]:80") + listener("[0:0::1]:80"),
         "Duplicate listener address: [::1]:80",
         {}},
        {listener("[::1]:8443", "tls = true\n"),
         "Listener [::1]:8443 has TLS enabled but no TLS configuration provided",
         {}},
        {listener("0.0.0.0:443", "tls = true\nhttp2 = { enable_h2c = true }\n"),
         "Listener 0.0.0.0:443 has TLS enabled but no TLS configuration provided",
         {}},
        {listener("0.0.0.0:443", "tls = true\nhttp2 = { enable_h2c = true }\n") + kTls, "", {h2c}},
        {listener("10.0.0.1:80", "proxy_protocol = \"required\"\n"),
         "Listener 10.0.0.1:80" + proxy_required,
         {}},
        {listener("10.0.0.1:80", "proxy_protocol = \"required\"\nsocket = \"/run/c.sock\"\n"),
         "",
         {}},
        {listener(
             "10.0.0.1:80",
             "proxy_protocol = \"required\"\nproxy_protocol_trusted_proxies = [\"10.0.0.0/8\"]\n"),
         "",
         {}},
    };
    FakeWorld world;
    for (const Case& c : cases) {
        Config config = unchecked(c.text);
        EventCapture capture;
        EXPECT_EQ(failure_of(check_listeners(config, world.context())), c.failure) << c.text;
        EXPECT_EQ(capture.events(), c.events) << c.text;
    }
}

TEST(TlsBasicsCheck, FailuresAndMissingFileWarnings) {
    const std::string base = listener("127.0.0.1:80");
    struct Case {
        std::string tls;
        std::string failure;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"", "", {}},
        {kTls, "", {}},
        {"[tls]\ncert_path = \"\"\nkey_path = \"\"\n", "TLS cert_path cannot be empty", {}},
        {"[tls]\ncert_path = \"/c.pem\"\nkey_path = \"\"\n", "TLS key_path cannot be empty", {}},
        {"[tls]\ncert_path = \"/gone/c.pem\"\nkey_path = \"/gone/k.pem\"\n",
         "",
         {"WARN TLS cert_path does not exist — server will fail to start TLS {path=/gone/c.pem}",
          "WARN TLS key_path does not exist — server will fail to start TLS {path=/gone/k.pem}"}},
        {kTls + "ciphers = \"ECDHE-RSA-AES128-GCM-SHA256:DHE-RSA-AES256-GCM-SHA384\"\n", "", {}},
        {kTls + "ciphers = \"DHE-RSA-AES256-GCM-SHA384\"\n", "", {}},
        {kTls + "ciphers = \"AES256-GCM-SHA384\"\n",
         "[tls].ciphers = \"AES256-GCM-SHA384\": \"AES256-GCM-SHA384\" is not a cipher name this "
         "build recognises.",
         {}},
        {kTls + "[[tls.certificates]]\nhost = \"\"\ncert_path = \"/a\"\nkey_path = \"/b\"\n",
         "SNI certificate host cannot be empty",
         {}},
    };
    FakeWorld world;
    world.missing = {"/gone/c.pem", "/gone/k.pem"};
    for (const Case& c : cases) {
        Config config = unchecked(base + c.tls);
        EventCapture capture;
        const std::string failure = failure_of(check_tls_basics(config, world.context()));
        // Cipher refusals are checked by their start; their tail is fixed text.
        EXPECT_EQ(failure.substr(0, c.failure.size()), c.failure) << c.tls;
        EXPECT_EQ(failure.empty(), c.failure.empty()) << c.tls;
        EXPECT_EQ(capture.events(), c.events) << c.tls;
    }
}

}  // namespace
}  // namespace corvane::config

// Unsupported settings: every problem in one refusal, in scope order.
#include "config/validate/unsupported_settings.hpp"

#include <gtest/gtest.h>

#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;

const std::string kListener = "[server]\n[[server.listeners]]\naddress = \"127.0.0.1:8080\"\n";
const std::string kTls = "[tls]\ncert_path = \"/c\"\nkey_path = \"/k\"\n";

std::string director(const std::string& table, const std::string& name,
                     const std::string& strategy) {
    return "[[" + table + "]]\nname = \"" + name +
           "\"\nbackends = [\"b\"]\nstrategy = " + strategy + "\n";
}

TEST(UnsupportedSettings, EveryProblemInOrder) {
    FakeWorld world;
    const std::string config =
        kListener + kTls + "[tls.ocsp_stapling]\nenabled = true\n" +
        "[cache.eviction]\npolicy = \"tinylfu\"\n[cache.tags]\nengine = \"bitmap\"\n"
        "[refresh.rate_limit]\npriority_mode = \"access_count\"\n" +
        director("directors", "by-cookie", "{ hash = { key = { cookie = \"session\" } } }") +
        director("directors", "rr", "\"round_robin\"") +
        director("directors", "by-header", "{ hash = { key = { header = \"X-Id\" } } }") +
        "[[sites]]\nsite = { name = \"plain\" }\n" +
        director("sites.directors", "by-url", "{ hash = { key = \"url\" } }") +
        "[[sites]]\nsite = { name = \"shop\" }\ncache = { eviction = { policy = \"lfu\" } }\n" +
        director("sites.directors", "by-ip", "{ hash = { key = \"client_ip\" } }");
    const std::string hash_tail =
        " } } is not implemented in this build — requests are not hashed to a backend (they are "
        "spread round-robin). "
        "Supported: \"round_robin\", \"random\", \"fallback\".";
    EXPECT_EQ(
        failure_of(check_unsupported_settings(unchecked(config), world.context())),
        "9 setting(s) select behaviour this engine does not have:\n"
        "  - [cache.eviction].policy = \"tinylfu\" is not implemented in this build — eviction is "
        "always LRU. "
        "Supported: \"lru\".\n"
        "  - [cache.tags].engine = \"bitmap\" is not implemented in this build — the standard tag "
        "store is always "
        "used and [cache.tags.bitmap] is unread. Supported: \"standard\".\n"
        "  - [[sites]] \"shop\": [cache.eviction].policy = \"lfu\" is not implemented in this "
        "build — eviction is "
        "always LRU. Supported: \"lru\".\n"
        "  - [refresh.rate_limit].priority_mode = \"access_count\" is not implemented in this "
        "build — background "
        "refreshes always run in arrival order. Supported: \"fifo\".\n"
        "  - [tls.ocsp_stapling].enabled = true is not implemented in this build — no OCSP "
        "response is fetched "
        "or stapled, so clients receive none. Supported: enabled = false (or remove "
        "[tls.ocsp_stapling]).\n"
        "  - [[directors]] \"by-cookie\": strategy = { hash = { key = { cookie = \"session\" }" +
            hash_tail +
            "\n  - [[directors]] \"by-header\": strategy = { hash = { key = { header = \"X-Id\" }" +
            hash_tail +
            "\n  - [[sites]] \"plain\": [[directors]] \"by-url\": strategy = { hash = { key = "
            "\"url\"" +
            hash_tail +
            "\n  - [[sites]] \"shop\": [[directors]] \"by-ip\": strategy = { hash = { key = "
            "\"client_ip\"" +
            hash_tail);
}

TEST(UnsupportedSettings, SupportedValuesPass) {
    FakeWorld world;
    const std::string cases[] = {
        "",
        "[cache.tags]\nengine = \"STANDARD\"\n",
        "[cache.tags]\nengine = \"Standard\"\n[cache.eviction]\npolicy = \"lru\"\n",
        "[refresh.rate_limit]\npriority_mode = \"fifo\"\n",
        kTls + "[tls.ocsp_stapling]\nenabled = false\n",
        director("directors", "d", "\"random\"") + director("directors", "e", "\"fallback\""),
    };
    for (const std::string& c : cases)
        EXPECT_EQ(failure_of(check_unsupported_settings(unchecked(kListener + c), world.context())),
                  "")
            << c;
}

}  // namespace
}  // namespace corvane::config

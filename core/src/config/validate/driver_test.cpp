// The validator's order of steps, its first-failure rule and its advisories.
#include <gtest/gtest.h>

#include <set>

#include "config/validate/driver.hpp"
#include "config/engine/regex_check.hpp"
#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;

TEST(ValidationDriver, FortyOneStepsInOrder) {
    auto steps = validation_steps();
    ASSERT_EQ(steps.size(), 41u);
    std::set<std::string_view> names;
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].number, static_cast<int>(i + 1));
        EXPECT_NE(steps[i].run, nullptr);
        EXPECT_TRUE(names.insert(steps[i].name).second) << steps[i].name;
    }
    EXPECT_EQ(steps[0].name, "check_listeners");
    EXPECT_EQ(steps[19].name, "check_admin");
    EXPECT_EQ(steps[36].name, "check_inert_security_controls");
}

TEST(ValidationDriver, FirstFailureWinsAndAdvisoriesRunOnlyAfterSuccess) {
    FakeWorld world;
    // Empty listeners (step 1) beats a public admin bind (step 20) and an
    // unacknowledged control (step 37).
    Config many = unchecked("[server]\nlisteners = []\n[admin]\naddress = \"0.0.0.0:1\"\n[rate_limit]\n");
    EventCapture capture;
    EXPECT_EQ(failure_of(validate(many, world.context())), "At least one listener is required");
    Config admin_then_inert = unchecked(
        "[server]\n[[server.listeners]]\naddress = \"127.0.0.1:80\"\n[admin]\naddress = \"0.0.0.0:1\"\n[rate_limit]\n"
        "[cache.poisoning]\nknown_hosts = [\"a.test\"]\n");
    EXPECT_TRUE(failure_of(validate(admin_then_inert, world.context())).starts_with("admin server is enabled at"));
    EXPECT_EQ(capture.events(), std::vector<std::string>{});

    Config ok = unchecked(
        "[server]\n[[server.listeners]]\naddress = \"127.0.0.1:80\"\nhttp3 = { enable_0rtt = true }\n"
        "[server.timeouts]\nconnect = \"6s\"\n[cache.poisoning]\nknown_hosts = [\"a.test\"]\n");
    EXPECT_EQ(failure_of(validate(ok, world.context())), "");
    ASSERT_EQ(capture.events().size(), 2u);
    EXPECT_TRUE(capture.events()[0].starts_with("WARN [server.timeouts].connect has no reader"));
    EXPECT_TRUE(capture.events()[0].ends_with("{finding=ServerConnectTimeoutInert}"));
    EXPECT_TRUE(capture.events()[1].starts_with("WARN [server.listeners][0].http3.enable_0rtt = true has no effect"));
}

TEST(ValidationRegex, LabelAndEngineText) {
    EXPECT_EQ(failure_of(compile_validation_regex("^/static/.*", "x")), "");
    const std::string failure = failure_of(compile_validation_regex("(a", "cache.key.pass_patterns[2]"));
    EXPECT_EQ(failure, "Invalid regex in cache.key.pass_patterns[2]: missing ): (a");
}

}  // namespace
}  // namespace corvane::config

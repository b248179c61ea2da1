// The validator's order of steps, its first-failure rule and its advisories.
#include "config/validate/driver.hpp"

#include <gtest/gtest.h>

#include <set>

#include "config/engine/regex_check.hpp"
#include "config/validate/finding.hpp"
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
    Config many =
        unchecked("[server]\nlisteners = []\n[admin]\naddress = \"0.0.0.0:1\"\n[rate_limit]\n");
    EventCapture capture;
    EXPECT_EQ(failure_of(validate(many, world.context())), "At least one listener is required");
    Config admin_then_inert = unchecked(
        "[server]\n[[server.listeners]]\naddress = \"127.0.0.1:80\"\n[admin]\naddress = "
        "\"0.0.0.0:1\"\n[rate_limit]\n"
        "[cache.poisoning]\nknown_hosts = [\"a.test\"]\n");
    EXPECT_TRUE(failure_of(validate(admin_then_inert, world.context()))
                    .starts_with("admin server is enabled at"));
    EXPECT_EQ(capture.events(), std::vector<std::string>{});

    Config ok = unchecked(
        "[server]\n[[server.listeners]]\naddress = \"127.0.0.1:80\"\nhttp3 = { enable_0rtt = true "
        "}\n"
        "[server.timeouts]\nconnect = \"6s\"\n[cache.poisoning]\nknown_hosts = [\"a.test\"]\n");
    EXPECT_EQ(failure_of(validate(ok, world.context())), "");
    ASSERT_EQ(capture.events().size(), 2u);
    EXPECT_TRUE(capture.events()[0].starts_with("WARN [server.timeouts].connect has no reader"));
    EXPECT_TRUE(capture.events()[0].ends_with("{finding=ServerConnectTimeoutInert}"));
    EXPECT_TRUE(capture.events()[1].starts_with(
        "WARN [server.listeners][0].http3.enable_0rtt = true has no effect"));
}

// Step 41 hands out the findings it logs: the same texts with their labels and
// fields, in the same order, the environment read through the context.
TEST(ValidationDriver, AdvisoryFindingsAreTheLoggedOnes) {
    FakeWorld world;
    world.env["CORVANE_ALLOW_INSECURE_TLS"] = "1";
    Config config = unchecked(
        "[server]\n[[server.listeners]]\naddress = \"127.0.0.1:80\"\nhttp3 = { enable_0rtt = true "
        "}\n"
        "[server.timeouts]\nconnect = \"6s\"\n[cache.poisoning]\nknown_hosts = [\"a.test\"]\n"
        "[[sites]]\n[sites.site]\nname = \"shop\"\n[[sites.backends]]\nname = \"web\"\nhost = "
        "\"h\"\nport = 1\n"
        "tls_insecure = true\n");
    CheckContext ctx = world.context();
    Findings findings;
    ctx.findings = &findings;
    EventCapture capture;
    EXPECT_EQ(failure_of(validate(config, ctx)), "");
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_EQ(findings[0].kind, FindingKind::InertSetting);
    EXPECT_EQ(findings[1].kind, FindingKind::InsecureBackendTls);
    EXPECT_EQ(findings[1].location, "[[sites]] \"shop\": ");
    EXPECT_EQ(findings[2].kind, FindingKind::Tls);
    std::vector<std::string> rendered;
    for (const Finding& f : findings) {
        std::string line = "WARN " + f.message();
        for (const auto& [name, value] : f.fields) line += " {" + name + "=" + value + "}";
        rendered.push_back(line);
    }
    EXPECT_EQ(capture.events(), rendered);
    EXPECT_TRUE(rendered[1].ends_with("{backend=web} {env_gate=true} {config_ack=false}"))
        << rendered[1];
}

TEST(ValidationRegex, LabelAndEngineText) {
    EXPECT_EQ(failure_of(compile_validation_regex("^/static/.*", "x")), "");
    const std::string failure =
        failure_of(compile_validation_regex("(a", "cache.key.pass_patterns[2]"));
    EXPECT_EQ(failure, "Invalid regex in cache.key.pass_patterns[2]: missing ): (a");
}

}  // namespace
}  // namespace corvane::config

// The per-site run: every site's problems collected under its label, in site
// order, the first one failing; and the insecure-TLS warnings of site
// backends in the advisory phase.
#include "config/validate/site_checks.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "config/validate/collectors.hpp"
#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;

using Texts = std::vector<std::string>;

std::string site(const std::string& name, const std::string& body = "") {
    return "[[sites]]\n[sites.site]\nname = \"" + name + "\"\n" + body;
}
std::string backend(const std::string& name, const std::string& extra = "", int port = 80) {
    return "[[sites.backends]]\nname = \"" + name +
           "\"\nhost = \"10.0.0.1\"\nport = " + std::to_string(port) + "\n" + extra;
}
std::string director(const std::string& name, const std::string& members) {
    return "[[sites.directors]]\nname = \"" + name + "\"\nbackends = " + members + "\n";
}

const std::string kHint =
    " A site director uses only the backends declared in the same [[sites]] block (a global "
    "[[backends]] entry of "
    "that name is not used), so this member would never be added to the director. Declare the "
    "backend under "
    "[[sites.backends]] or remove it from the director.";

TEST(SiteRun, CollectsEverySiteInOrderAndFailsWithTheFirst) {
    const Config config = without_listeners(
        "[[backends]]\nname = \"api\"\nhost = \"h\"\nport = 1\n" +
        site("shop", backend("web") + backend("web", "", 0) +
                         director("pool", "[\"api\", \"web\"]") + director("pool", "[]") +
                         "[sites.cache.key]\nhash_algorithm = \"md5\"\n") +
        site("b\\\"log", backend("", "health = { path = \"x\" }\n") +
                             "[sites.cache.key]\nhash_algorithm = "
                             "\"xxhash3\"\ni_understand_collisions = true\n"));
    const std::string shop = "[[sites]] \"shop\": ";
    const Texts want = {
        shop +
            "Duplicate backend name: web. Site backends are registered as \"<site>:<name>\", so "
            "the later entry "
            "would replace the earlier one.",
        shop + "Backend 'web' port cannot be 0.",
        shop + "Director 'pool' references unknown backend: api." + kHint,
        shop +
            "Duplicate director name: pool. Site directors are registered as \"<site>:<name>\", so "
            "the later "
            "entry would replace the earlier one.",
        shop + "Director 'pool' must have at least one backend.",
        shop +
            "cache.key.hash_algorithm = \"md5\" is non-cryptographic and vulnerable to crafted-URL "
            "collisions "
            "(cache poisoning). Use \"sha256\" (default) for any deployment that serves untrusted "
            "clients, runs "
            "multi-tenant traffic, or is reachable from the public internet. If you are operating "
            "a trusted, "
            "internal, single-tenant cache and have explicitly accepted the collision risk, set "
            "`cache.key.i_understand_collisions = true`. In a site block the setting is "
            "[sites.cache.key].",
        "[[sites]] \"b\\\"log\": Backend name cannot be empty.",
        "[[sites]] \"b\\\"log\": Backend '' health check path must start with '/'.",
    };
    EventCapture capture;
    EXPECT_EQ(collect_site_problems(config.sites, false), want);
    FakeWorld world;
    EXPECT_EQ(failure_of(check_sites(config, world.context())), want.front());
    // A site's acknowledged or deprecated digest logs nothing.
    EXPECT_EQ(capture.events(), Texts{});
}

TEST(SiteRun, EscapeHatchReadOnceForAllSites) {
    const Config config =
        without_listeners(site("a", backend("x", "tls_insecure = true\n")) + site("b"));
    FakeWorld world;
    EXPECT_TRUE(
        failure_of(check_sites(config, world.context()))
            .starts_with("[[sites]] \"a\": Backend 'x' has `tls_insecure = true` but neither"));
    EXPECT_TRUE(failure_of(check_sites(config, world.context())).ends_with("config block."));
    world.env["CORVANE_ALLOW_INSECURE_TLS"] = "1";
    EXPECT_EQ(failure_of(check_sites(config, world.context())), "");
}

TEST(SiteRun, InsecureBackendWarningsInTheAdvisoryPhase) {
    const Config config = without_listeners(
        site("a", backend("open", "tls_insecure = true\n") + backend("plain")) +
        site("b", backend("ack", "tls_insecure = true\ni_understand_insecure_tls = true\n")));
    const std::string text =
        "Backend has tls_insecure=true — backend cert verification is DISABLED. This is unsafe in "
        "production; verify "
        "the deployment is dev/test only.";
    FakeWorld world;
    auto logged = [&] {
        EventCapture capture;
        for (const Finding& f : collect_insecure_backend_tls_warnings(config, world.context().env))
            log_finding(f);
        return capture.events();
    };
    EXPECT_EQ(logged(), Texts{"WARN [[sites]] \"b\": " + text +
                              " {backend=ack} {env_gate=false} {config_ack=true}"});
    // The escape hatch is read through the check context.
    world.env["CORVANE_ALLOW_INSECURE_TLS"] = "1";
    EXPECT_EQ(
        logged(),
        (Texts{
            "WARN [[sites]] \"a\": " + text + " {backend=open} {env_gate=true} {config_ack=false}",
            "WARN [[sites]] \"b\": " + text + " {backend=ack} {env_gate=true} {config_ack=true}"}));
}

}  // namespace
}  // namespace corvane::config

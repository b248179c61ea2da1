// One backend's problems in their order, the escape hatch, step 3 and the
// insecure-TLS warning.
#include "config/validate/backend_checks.hpp"

#include <gtest/gtest.h>

#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;

using Texts = std::vector<std::string>;

BackendConfig backend(std::string name = "api") {
    BackendConfig b;
    b.name = std::move(name);
    b.host = "10.0.0.1";
    b.port = 8080;
    return b;
}

const std::string kInsecure =
    "Backend 'api' has `tls_insecure = true` but neither `CORVANE_ALLOW_INSECURE_TLS=1` nor "
    "`i_understand_insecure_tls = true` is set. Skipping backend TLS verification exposes the path "
    "between the "
    "proxy and origin to MITM and MUST NOT be used in production. If this is a trusted, internal, "
    "dev/test backend "
    "and you accept the risk, set `i_understand_insecure_tls = true` in the backend's config "
    "block.";

TEST(ValidateBackends, EveryProblemInOrder) {
    struct Case {
        const char* label;
        void (*edit)(BackendConfig&);
        Texts want;
    } cases[] = {
        {"acceptable", [](BackendConfig&) {}, {}},
        {"host, port, path",
         [](BackendConfig& b) {
             b.host = "";
             b.port = 0;
             b.health.path = "health";
         },
         {"Backend 'api' host cannot be empty", "Backend 'api' port cannot be 0",
          "Backend 'api' health check path must start with '/'"}},
        {"empty name, its quotes stay",
         [](BackendConfig& b) {
             b.name = "";
             b.port = 0;
         },
         {"Backend name cannot be empty", "Backend '' port cannot be 0"}},
        {"no-break space",
         [](BackendConfig& b) { b.name = "a\u00a0b"; },
         {"Backend name cannot contain whitespace: a\u00a0b"}},
        {"ideographic space, named as written",
         [](BackendConfig& b) {
             b.name = "a\u3000";
             b.host = "h\r\nx";
         },
         {"Backend name cannot contain whitespace: a\u3000",
          "Backend 'a\u3000' host contains CR/LF characters (injection risk)"}},
        {"hyphen and dot", [](BackendConfig& b) { b.name = "api-1.eu"; }, {}},
        {"host LF",
         [](BackendConfig& b) { b.host = "a\nb"; },
         {"Backend 'api' host contains CR/LF characters (injection risk)"}},
        {"empty path only",
         [](BackendConfig& b) { b.health.path = ""; },
         {"Backend 'api' health check path cannot be empty"}},
        {"slash letter CR LF",
         [](BackendConfig& b) { b.health.path = "/a\r\n"; },
         {"Backend 'api' health check path contains CR/LF characters (injection risk)"}},
        {"letter CR",
         [](BackendConfig& b) { b.health.path = "a\r"; },
         {"Backend 'api' health check path contains CR/LF characters (injection risk)",
          "Backend 'api' health check path must start with '/'"}},
        {"health off",
         [](BackendConfig& b) {
             b.health.enabled = false;
             b.health.path = "";
         },
         {}},
        {"only client_key",
         [](BackendConfig& b) {
             b.tls_config.emplace();
             b.tls_config->client_key = "k.pem";
         },
         {"Backend 'api' mTLS configuration is incomplete: client_cert is missing. Both "
          "client_cert and client_key "
          "must be specified together for mTLS."}},
        {"only client_cert",
         [](BackendConfig& b) {
             b.tls_config.emplace();
             b.tls_config->client_cert = "c.pem";
         },
         {"Backend 'api' mTLS configuration is incomplete: client_key is missing. Both client_cert "
          "and client_key "
          "must be specified together for mTLS."}},
        {"tls_config without a pair", [](BackendConfig& b) { b.tls_config.emplace(); }, {}},
        {"insecure, last",
         [](BackendConfig& b) {
             b.tls_insecure = true;
             b.port = 0;
         },
         {"Backend 'api' port cannot be 0", kInsecure}},
        {"insecure acknowledged",
         [](BackendConfig& b) { b.tls_insecure = b.i_understand_insecure_tls = true; },
         {}},
    };
    for (const Case& c : cases) {
        BackendConfig b = backend();
        c.edit(b);
        EXPECT_EQ(validate_backends(b, false), c.want) << c.label;
    }
    BackendConfig insecure = backend();
    insecure.tls_insecure = true;
    EXPECT_EQ(validate_backends(insecure, true), Texts{});
}

TEST(InsecureTlsEscapeHatch, OnlyExactlyOne) {
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {std::nullopt, false}, {"", false},   {"0", false},  {"true", false},
        {" 1", false},         {"1 ", false}, {"11", false}, {"1", true},
    };
    for (const auto& [value, want] : cases) {
        FakeWorld world;
        if (value) world.env["CORVANE_ALLOW_INSECURE_TLS"] = *value;
        EXPECT_EQ(insecure_tls_escape_hatch(world.context().env), want)
            << value.value_or("<unset>");
    }
}

TEST(TopLevelBackends, DuplicatesFirstProblemAndWarning) {
    FakeWorld world;
    const std::string be = "[[backends]]\nname = \"api\"\nhost = \"10.0.0.1\"\nport = 80\n";
    EXPECT_EQ(failure_of(check_top_level_backends(without_listeners(be + be), world.context())),
              "Duplicate backend name: api");
    // Names compare byte for byte.
    EXPECT_EQ(failure_of(check_top_level_backends(
                  without_listeners(be + "[[backends]]\nname = \"API\"\nhost = \"h\"\nport = 1\n"),
                  world.context())),
              "");
    const Config several = without_listeners(
        "[[backends]]\nname = \"api\"\nhost = \"\"\nport = 0\nhealth = { enabled = true, path = "
        "\"health\" }\n");
    EXPECT_EQ(failure_of(check_top_level_backends(several, world.context())),
              "Backend 'api' host cannot be empty");

    const std::string insecure = be + "tls_insecure = true\n";
    EventCapture capture;
    EXPECT_EQ(failure_of(check_top_level_backends(without_listeners(insecure), world.context())),
              kInsecure);
    EXPECT_EQ(capture.events(), Texts{});
    const std::string warning =
        "WARN Backend has tls_insecure=true — backend cert verification is DISABLED. This is "
        "unsafe in production; "
        "verify the deployment is dev/test only. {backend=api}";
    EXPECT_EQ(
        failure_of(check_top_level_backends(
            without_listeners(insecure + "i_understand_insecure_tls = true\n"), world.context())),
        "");
    world.env["CORVANE_ALLOW_INSECURE_TLS"] = "1";
    EXPECT_EQ(failure_of(check_top_level_backends(without_listeners(insecure), world.context())),
              "");
    EXPECT_EQ(capture.events(), (Texts{warning + " {env_gate=false} {config_ack=true}",
                                       warning + " {env_gate=true} {config_ack=false}"}));
}

}  // namespace
}  // namespace corvane::config

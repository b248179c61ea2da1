// `check_logging`: the level as a filter, then the redaction patterns.
#include "config/validate/logging_checks.hpp"

#include <gtest/gtest.h>

#include "config/types/config.hpp"
#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;

std::string l2(const std::string& value, const std::string& word) {
    return "logging.level = \"" + value + "\": \"" + word +
           "\" is not a log level. The log filter would read it as the name of a log target and "
           "log nothing else. "
           "Use trace, debug, info, warn, error or off, or give a target its level (\"" +
           word + "=debug\")";
}

std::string l3(const std::string& value, const std::string& error) {
    return "logging.level = \"" + value + "\" is not a valid log filter (" + error +
           "); use a level (trace, debug, info, warn, error, off) or directives such as "
           "\"info,muxwell=warn\"";
}

TEST(LoggingCheck, LevelFailures) {
    const std::string l1 = "logging.level is empty; use trace, debug, info, warn, error or off";
    const std::string bad_level =
        "error parsing level filter: expected one of \"off\", \"error\", \"warn\", \"info\", "
        "\"debug\", \"trace\", "
        "or a number 0-5";
    const std::pair<std::string, std::string> cases[] = {
        {"", l1},
        {" \t\u3000", l1},
        {"INFO", ""},
        {"  Warn\t", ""},
        {"info,hyper=WARN,,", ""},
        {"[request]=debug", ""},
        {"infp", l2("infp", "infp")},
        {"info, degub ", l2("info, degub ", "degub")},
        {"3", l2("3", "3")},
        {"[request]", l2("[request]", "[request]")},
        {"muxwell=loud", l3("muxwell=loud", bad_level)},
        {" =info ", l3(" =info ", "invalid filter directive")},
    };
    FakeWorld world;
    for (const auto& [level, expected] : cases) {
        Config config;
        config.logging.level = level;
        EXPECT_EQ(failure_of(check_logging(config, world.context())), expected) << level;
    }
}

TEST(LoggingCheck, RedactPatternsCompileEvenWhenRequestLoggingIsOff) {
    Config config;
    config.logging.request.enabled = false;
    config.logging.request.redact_patterns = {"token=\\w+", "secret=(", "(also bad"};
    FakeWorld world;
    EXPECT_EQ(failure_of(check_logging(config, world.context())),
              "Invalid regex in logging.request.redact_patterns[1]: missing ): secret=(");
    config.logging.level = "infp";  // the level comes first
    EXPECT_EQ(failure_of(check_logging(config, world.context())), l2("infp", "infp"));
}

}  // namespace
}  // namespace corvane::config

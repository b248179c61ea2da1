// The rate-limit table and the access-control lists, each stopping at its
// first problem.
#include "config/validate/access_checks.hpp"

#include <gtest/gtest.h>

#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;

TEST(RateLimits, FirstProblemInOrder) {
    auto rule = [](const std::string& body) {
        return "[[rate_limit.rules]]\nlimit = 5\nwindow = \"1s\"\n" + body;
    };
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"[rate_limit]\n", ""},
        {"[rate_limit]\nenabled = false\ndefault_limit = 0\ndefault_window = \"0s\"\n", ""},
        {"[rate_limit]\ndefault_limit = 0\ndefault_window = \"0s\"\n",
         "Rate limit default_limit must be greater than 0"},
        {"[rate_limit]\ndefault_window = \"999ms\"\n",
         "Rate limit default_window must be greater than 0"},
        {"[rate_limit]\ndefault_window = \"1s\"\n" + rule("match = { path_prefix = \"/a\" }\n"),
         ""},
        {"[rate_limit]\n" + rule("match = { method = \"GET\" }\n") +
             "[[rate_limit.rules]]\nlimit = 0\nwindow = \"0s\"\nmatch = {}\n",
         "Rate limit rule 1 limit must be greater than 0"},
        {"[rate_limit]\n[[rate_limit.rules]]\nlimit = 5\nwindow = \"500ms\"\nmatch = { path_prefix "
         "= \"/\" }\n",
         "Rate limit rule 0 window must be greater than 0"},
        {"[rate_limit]\n" + rule("match = { path_regex = \"(a\" }\n"),
         "Invalid regex in rate_limit.rules[0].matcher.path_regex: missing ): (a"},
        {"[rate_limit]\n" + rule("match = { path_regex = \"^/api/\" }\n"), ""},
        {"[rate_limit]\n" +
             rule("match = { methods = [\"GET\"], header = \"x\", header_value = \"y\" }\n"),
         "Rate limit rule 0 must have at least one matcher"},
        {"[rate_limit]\n" + rule("match = {}\n"),
         "Rate limit rule 0 must have at least one matcher"},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(step_failure(check_rate_limits, text), want) << text;
}

TEST(Acls, DuplicateThenEmptyNameThenRanges) {
    auto acl = [](const std::string& name, const std::string& ranges) {
        return "[[acls]]\nname = \"" + name + "\"\nranges = " + ranges + "\n";
    };
    const std::pair<std::string, std::string> cases[] = {
        {acl("office", "[\"10.0.0.0/8\"]") + acl("vpn", "[\"192.168.0.0/16\"]"), ""},
        {acl("office", "[\"10.0.0.0/8\"]") + acl("office", "[]"), "Duplicate ACL name: office"},
        {acl("", "[]"), "ACL name cannot be empty"},
        {acl("office", "[]") + acl("", "[]"), "ACL 'office' must have at least one range"},
        {acl("", "[\"10.0.0.0/8\"]") + acl("", "[]"), "ACL name cannot be empty"},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(step_failure(check_acls, text), want) << text;
}

}  // namespace
}  // namespace corvane::config

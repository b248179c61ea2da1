// One director's problems and step 4.
#include "config/validate/director_checks.hpp"

#include <gtest/gtest.h>

#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;

using Texts = std::vector<std::string>;

TEST(ValidateDirectors, EveryProblemInOrder) {
    const BackendNames known = {"b", "web"};
    struct Case {
        const char* label;
        std::string name;
        Texts members, want;
    } cases[] = {
        {"acceptable", "pool", {"b", "web"}, {}},
        {"no members", "pool", {}, {"Director 'pool' must have at least one backend"}},
        {"empty name and no members",
         "",
         {},
         {"Director name cannot be empty", "Director '' must have at least one backend"}},
        {"unknown twice, in list order",
         "pool",
         {"a", "b", "a", "B"},
         {"Director 'pool' references unknown backend: a",
          "Director 'pool' references unknown backend: a",
          "Director 'pool' references unknown backend: B"}},
    };
    for (const Case& c : cases) {
        DirectorConfig d;
        d.name = c.name;
        d.backends = c.members;
        EXPECT_EQ(validate_directors(d, known), c.want) << c.label;
    }
}

TEST(TopLevelDirectors, DuplicateNameThenFirstProblem) {
    FakeWorld world;
    const std::string backends = "[[backends]]\nname = \"b\"\nhost = \"h\"\nport = 1\n";
    const std::string pool = "[[directors]]\nname = \"pool\"\nbackends = [\"b\"]\n";
    EXPECT_EQ(
        failure_of(check_top_level_directors(without_listeners(backends + pool), world.context())),
        "");
    EXPECT_EQ(failure_of(check_top_level_directors(without_listeners(backends + pool + pool),
                                                   world.context())),
              "Duplicate director name: pool");
    EXPECT_EQ(failure_of(check_top_level_directors(
                  without_listeners(backends + "[[directors]]\nname = \"\"\nbackends = [\"x\"]\n"),
                  world.context())),
              "Director name cannot be empty");
    // Only top-level backends are known to a top-level director.
    EXPECT_EQ(failure_of(check_top_level_directors(
                  without_listeners(
                      "[[directors]]\nname = \"pool\"\nbackends = "
                      "[\"s\"]\n[[sites]]\n[sites.site]\nname = "
                      "\"shop\"\n[[sites.backends]]\nname = \"s\"\nhost = \"h\"\nport = 1\n"),
                  world.context())),
              "Director 'pool' references unknown backend: s");
}

}  // namespace
}  // namespace corvane::config

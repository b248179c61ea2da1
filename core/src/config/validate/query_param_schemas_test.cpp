// Query-parameter schemas: the name rules, the ignore_query_params index
// rules, and one refusal holding every problem of every scope.
#include "config/validate/query_param_schemas.hpp"

#include <gtest/gtest.h>

#include "config/types/cache/key.hpp"
#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;

CacheKeyConfig key_with(std::initializer_list<std::pair<const char*, ParamKind>> params,
                        std::vector<std::string> ignored) {
    CacheKeyConfig key;
    for (const auto& [name, kind] : params) key.params[name] = QueryParamSchema{kind};
    key.ignore_query_params = std::move(ignored);
    return key;
}

TEST(QueryParamSchemas, IgnoredIndexRenumberedBySet) {
    using K = ParamKind;
    struct Case {
        std::vector<std::pair<const char*, ParamKind>> params;
        std::string entry;
        std::optional<std::string> base;  // the problem's base, or none
    };
    const std::vector<Case> cases = {
        {{{"filter", K::Set}}, "filter[3]", "filter"},
        {{{"filter", K::Set}}, "Filter[0]", "filter"},
        {{{"FILTER", K::Set}}, "filter[255]", "filter"},
        // Not a canonical index, not an index, or not below max_array_values (256).
        {{{"filter", K::Set}}, "filter[03]", std::nullopt},
        {{{"filter", K::Set}}, "filter[00]", std::nullopt},
        {{{"filter", K::Set}}, "filter[]", std::nullopt},
        {{{"filter", K::Set}}, "filter[x]", std::nullopt},
        {{{"filter", K::Set}}, "filter[3", std::nullopt},
        {{{"filter", K::Set}}, "filter3]", std::nullopt},
        {{{"filter", K::Set}}, "filter[1][2]", std::nullopt},
        {{{"filter", K::Set}}, "filter[256]", std::nullopt},
        {{{"filter", K::Set}}, "filter[300]", std::nullopt},
        {{{"filter", K::Set}}, "filter[99999999999999999999]", std::nullopt},
        // Other kinds do not renumber; an unknown base passes.
        {{{"filter", K::OrderedList}}, "filter[3]", std::nullopt},
        {{{"filter", K::Raw}}, "filter[3]", std::nullopt},
        {{{"other", K::Set}}, "filter[3]", std::nullopt},
        // Prefix wildcards: the longest wins; an exact name ends the search.
        {{{"f*", K::Set}}, "filter[1]", "filter"},
        {{{"f*", K::Set}, {"filt*", K::OrderedList}}, "filter[1]", std::nullopt},
        {{{"f*", K::OrderedList}, {"filt*", K::Set}}, "filter[1]", "filter"},
        {{{"f*", K::Set}, {"filter", K::Raw}}, "filter[1]", std::nullopt},
        {{{"filter", K::Set}, {"filter*", K::Raw}}, "filter[1]", "filter"},
        {{{"*", K::Set}}, "a[1]", "a"},
        {{{"F*", K::Set}}, "filter[1]", "filter"},
        // A base with "+" passes while normalize_query is on.
        {{{"a+b", K::Set}}, "a+b[1]", std::nullopt},
    };
    for (const Case& c : cases) {
        CacheKeyConfig key;
        for (const auto& [name, kind] : c.params) key.params[name] = QueryParamSchema{kind};
        key.ignore_query_params = {c.entry};
        EXPECT_EQ(index_renumbered_by_set(key, c.entry), c.base) << c.entry;
    }
    // The base ignored whole, in any case; "+" bases once normalize_query is off.
    CacheKeyConfig whole = key_with({{"filter", K::Set}}, {"filter[3]", "FILTER"});
    EXPECT_EQ(index_renumbered_by_set(whole, "filter[3]"), std::nullopt);
    CacheKeyConfig plus = key_with({{"a+b", K::Set}}, {"a+b[1]"});
    plus.normalize_query = false;
    EXPECT_EQ(index_renumbered_by_set(plus, "a+b[1]"), "a+b");
    CacheKeyConfig small = key_with({{"filter", K::Set}}, {});
    small.max_array_values = 4;
    EXPECT_EQ(index_renumbered_by_set(small, "filter[3]"), "filter");
    EXPECT_EQ(index_renumbered_by_set(small, "filter[4]"), std::nullopt);
}

TEST(QueryParamSchemas, OneRefusalForEveryScope) {
    FakeWorld world;
    const std::string config =
        "[server]\n[[server.listeners]]\naddress = \"127.0.0.1:8080\"\n"
        "[cache.key]\nignore_query_params = [\"filter[3]\", \"filter[03]\", \"Filter[7]\"]\n"
        "[cache.key.params]\n\"\" = { kind = \"raw\" }\n\"u*m_\" = { kind = \"raw\" }\n\"utm_*\" = "
        "{ kind = \"set\" }\n"
        "\"filter[]\" = { kind = \"raw\" }\n\"a=b\" = { kind = \"raw\" }\n\"a+b\" = { kind = "
        "\"set\" }\n"
        "\"c+d\" = { kind = \"raw\" }\n\"*\" = { kind = \"ordered_list\" }\nfilter = { kind = "
        "\"set\" }\n"
        "\"x+*\" = { kind = \"singleton\" }\n"
        "[[sites]]\nsite = { name = \"shop\" }\n"
        "cache = { key = { normalize_query = false, params = { \"a+b\" = { kind = \"set\" }, "
        "\"**\" = { kind = "
        "\"raw\" } } } }\n"
        "[[sites]]\nsite = { name = \"zero\" }\n"
        "cache = { key = { max_array_values = 0, ignore_query_params = [\"f[1]\"], params = { f = "
        "{ kind = \"set\" } } "
        "} }\n";
    EXPECT_EQ(failure_of(check_query_param_schemas(unchecked(config), world.context())),
              "9 invalid query parameter schema(s):\n"
              "  - [cache.key.params] has an empty parameter name\n"
              "  - [cache.key.params] \"a+b\": rewriting schemas cannot contain literal `+` when "
              "normalize_query = "
              "true; use \"a%20b\" (`%20`) instead\n"
              "  - [cache.key.params] \"a=b\": name the parameter's base name without brackets — "
              "\"filter\" governs "
              "filter, filter[] and filter[3]\n"
              "  - [cache.key.params] \"filter[]\": name the parameter's base name without "
              "brackets — \"filter\" "
              "governs filter, filter[] and filter[3]\n"
              "  - [cache.key.params] \"u*m_\": `*` is only supported as a trailing prefix "
              "wildcard (e.g. \"utm_*\")\n"
              "  - [cache.key.params] \"x+*\": rewriting schemas cannot contain literal `+` when "
              "normalize_query = "
              "true; use \"x%20*\" (`%20`) instead\n"
              "  - [cache.key].ignore_query_params \"filter[3]\": numeric index can be renumbered "
              "by a Set schema; "
              "ignore the whole base name \"filter\" or use an ordered_list/raw schema\n"
              "  - [cache.key].ignore_query_params \"Filter[7]\": numeric index can be renumbered "
              "by a Set schema; "
              "ignore the whole base name \"filter\" or use an ordered_list/raw schema\n"
              "  - [[sites]] \"shop\": [cache.key.params] \"**\": `*` is only supported as a "
              "trailing prefix wildcard "
              "(e.g. \"utm_*\")");
    EXPECT_EQ(failure_of(check_query_param_schemas(
                  unchecked("[server]\n[[server.listeners]]\naddress = \"127.0.0.1:8080\"\n"),
                  world.context())),
              "");
}

}  // namespace
}  // namespace corvane::config

#include "config/types/esi/esi_policies.hpp"

#include <gtest/gtest.h>

#include "config/engine/enum_codec.hpp"
#include "config/types/cache/record_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;

namespace {

// The four policies inside one record, so each reads through its key.
struct Policies {
    EsiMode mode = EsiMode::HolePunch;
    DocumentErrorPolicy on_document_error = DocumentErrorPolicy::FailPage;
    EmptyFragmentPolicy on_empty_fragment = EmptyFragmentPolicy::StaleThenEmpty;
    AssembledCacheControl cache_control = AssembledCacheControl::Private;
    std::vector<EsiFragmentRule> rules;
    static const Record<Policies>& record() {
        static const Record<Policies> r =
            Record<Policies>("Policies")
                .field("mode", &Policies::mode)
                .field("on_document_error", &Policies::on_document_error)
                .field("on_empty_fragment", &Policies::on_empty_fragment)
                .field("cache_control", &Policies::cache_control)
                .field("rules", &Policies::rules);
        return r;
    }
    friend bool operator==(const Policies&, const Policies&) = default;
};

TEST(EsiPolicies, EveryNameAndShape) {
    expect_readings<Policies>({
        {"{ mode = \"assemble\", on_document_error = \"serve_template\", on_empty_fragment = "
         "\"allow_empty\", "
         "cache_control = \"passthrough\" }",
         {EsiMode::Assemble,
          DocumentErrorPolicy::ServeTemplate,
          EmptyFragmentPolicy::AllowEmpty,
          AssembledCacheControl::Passthrough,
          {}}},
        {"{ on_document_error = \"strip_unresolved\", on_empty_fragment = { stale_then_fail_page = "
         "[] } }",
         {EsiMode::HolePunch,
          DocumentErrorPolicy::StripUnresolved,
          EmptyFragmentPolicy::StaleThenFailPage,
          AssembledCacheControl::Private,
          {}}},
        {"{ on_empty_fragment = { allow_empty = {} } }",
         {EsiMode::HolePunch,
          DocumentErrorPolicy::FailPage,
          EmptyFragmentPolicy::AllowEmpty,
          AssembledCacheControl::Private,
          {}}},
    });
    auto json =
        read_json<Policies>(R"({"mode": {"assemble": null}, "on_empty_fragment": "allow_empty"})");
    ASSERT_TRUE(json) << json.error().text();
    EXPECT_EQ(json->mode, EsiMode::Assemble);
    EXPECT_EQ(json->on_empty_fragment, EmptyFragmentPolicy::AllowEmpty);
}

TEST(EsiPolicies, RefusedNamesAndShapes) {
    expect_toml_refusals<Policies>({
        {"{ mode = \"Hole_punch\" }",
         "unknown variant `Hole_punch`, expected `assemble` or `hole_punch`"},
        {"{ on_document_error = \"fail-page\" }",
         "unknown variant `fail-page`, expected one of `fail_page`, `strip_unresolved`, "
         "`serve_template`"},
        {"{ on_empty_fragment = \"empty\" }",
         "unknown variant `empty`, expected one of `stale_then_empty`, `stale_then_fail_page`, "
         "`allow_empty`"},
        {"{ cache_control = \"public\" }",
         "unknown variant `public`, expected `private` or `passthrough`"},
        {"{ mode = 1 }", "wanted string or table"},
        {"{ mode = {} }", "wanted exactly 1 element, found 0 elements"},
        {"{ mode = { assemble = {}, hole_punch = {} } }",
         "wanted exactly 1 element, more than 1 element"},
        {"{ mode = { assemble = { a = 1 } } }", "expected empty table"},
        {"{ mode = { assemble = [1] } }", "expected empty array"},
        {"{ on_empty_fragment = { allow_empty = 1 } }", "expected table, found integer"},
    });
}

TEST(EsiFragmentRules, ReadAndRefused) {
    Policies two;
    two.rules = {{"^/nav", EmptyFragmentPolicy::AllowEmpty},
                 {"^/cart", EmptyFragmentPolicy::StaleThenFailPage}};
    expect_readings<Policies>({
        {"{ rules = [{ pattern = \"^/nav\", empty_fragment_policy = \"allow_empty\" }, "
         "[\"^/cart\", \"stale_then_fail_page\", \"third\"]] }",
         two},
    });
    expect_round_trip(two);
    expect_toml_refusals<Policies>({
        {"{ rules = {} }", "invalid type: map, expected a sequence"},
        {"{ rules = [{}] }", "missing field `pattern`"},
        {"{ rules = [{ empty_fragment_policy = \"allow_empty\" }] }", "missing field `pattern`"},
        {"{ rules = [{ pattern = \"^/a\" }] }", "missing field `empty_fragment_policy`"},
        {"{ rules = [{ pattern = \"^/a\", empty_fragment_policy = \"allow_empty\", policy = 1 }] }",
         "unknown field `policy`, expected `pattern` or `empty_fragment_policy`"},
        {"{ rules = [{ pattern = 1, empty_fragment_policy = \"allow_empty\" }] }",
         "invalid type: integer `1`, expected a string"},
        {"{ rules = [[\"^/a\"]] }",
         "invalid length 1, expected struct EsiFragmentRule with 2 elements"},
        {"{ rules = [[]] }", "invalid length 0, expected struct EsiFragmentRule with 2 elements"},
        {"{ rules = [\"^/a\"] }", "invalid type: string \"^/a\", expected struct EsiFragmentRule"},
    });
    expect_json_refusals<Policies>({
        {R"({"rules": [{"pattern": "a", "pattern": "b"}]})", "duplicate field `pattern`"},
        {R"({"rules": [["a", "allow_empty", 3]]})", "trailing characters"},
    });
}

}  // namespace

#include "config/types/esi/esi.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/types/cache/record_test_support.hpp"
#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const char* kDefaultToml = R"([esi]
enabled = false
max_depth = 3
fragment_timeout_ms = 5000
max_fragments = 50
plan_cache_entries = 1024
max_total_document_bytes = 8388608
max_concurrent_fragments = 10
max_total_timeout_ms = 30000
trace_enabled = false
propagate_headers = []
propagate_forwarded_headers = true
content_types = [
    "text/html",
    "application/xhtml+xml",
]
mode = "hole_punch"
on_document_error = "fail_page"
on_empty_fragment = "stale_then_empty"
fragment_rules = []
i_understand_esi_open_ssrf = false
i_understand_esi_template_leak = false
assembled_response_cache_control = "private"
allowed_hosts = []
legacy_onerror_continue = true
cache_empty_fragments = false
fragment_fallback = true
fragment_fallback_grace = "5m"
deny_private_addresses = true
debug_failed_fragments = false
recursive = false
require_surrogate_control = false
process_conditional_constructs = true
)";

const char* kDefaultJson = R"("esi": {
    "enabled": false,
    "max_depth": 3,
    "fragment_timeout_ms": 5000,
    "max_fragments": 50,
    "plan_cache_entries": 1024,
    "max_fragment_bytes": null,
    "max_total_document_bytes": 8388608,
    "max_concurrent_fragments": 10,
    "max_total_timeout_ms": 30000,
    "trace_enabled": false,
    "propagate_headers": [],
    "propagate_forwarded_headers": true,
    "content_types": [
      "text/html",
      "application/xhtml+xml"
    ],
    "mode": "hole_punch",
    "on_document_error": "fail_page",
    "on_empty_fragment": "stale_then_empty",
    "fragment_rules": [],
    "i_understand_esi_open_ssrf": false,
    "i_understand_esi_template_leak": false,
    "assembled_response_cache_control": "private",
    "allowed_hosts": [],
    "legacy_onerror_continue": true,
    "cache_empty_fragments": false,
    "fragment_fallback": true,
    "fragment_fallback_grace": "5m",
    "deny_private_addresses": true,
    "debug_failed_fragments": false,
    "recursive": false,
    "require_surrogate_control": false,
    "process_conditional_constructs": true
  })";

TEST(EsiTable, DefaultBlocks) {
    for (const std::string& snippet :
         {std::string(), std::string("[esi]\n"), std::string("esi = []\n"),
          std::string("[esi]\nfragment_rules = []\n")}) {
        LoadResult r = load_snippet(with_server(snippet));
        ASSERT_TRUE(r) << r.error().display();
        EXPECT_EQ(r->esi, EsiConfig{}) << snippet;
        EXPECT_EQ(toml_table(show_toml(*r), "esi"), kDefaultToml) << snippet;
        EXPECT_EQ(json_member(show_json(*r), "esi"), kDefaultJson) << snippet;
    }
}

TEST(EsiTable, AcceptedValues) {
    EsiConfig want;
    want.enabled = true;
    want.max_depth = 255;
    want.max_fragment_bytes = 0;
    want.content_types = {};
    want.fragment_fallback_grace = Duration::from_secs(300);
    EsiConfig first_only;
    first_only.enabled = true;
    expect_readings<EsiConfig>({
        {"{ enabled = true, max_depth = 255, max_fragment_bytes = 0, content_types = [], "
         "fragment_fallback_grace = \"5m\" }",
         want},
        {"[true]", first_only},
        // Thirty-one values: the last is dropped.
        {"[true, 3, 5000, 50, 1024, 8388608, 8388608, 10, 30000, false, [], true, [\"text/html\", "
         "\"application/xhtml+xml\"], \"hole_punch\", \"fail_page\", \"stale_then_empty\", [], "
         "false, false, "
         "\"private\", [], true, false, true, \"5m\", true, false, false, false, true, \"31st\"]",
         [] {
             EsiConfig e;
             e.enabled = true;
             e.max_fragment_bytes = 8388608;
             return e;
         }()},
    });
    // Zero is a limit, written back; absent is left out of TOML, null in JSON.
    EXPECT_THAT(*to_toml(want), HasSubstr("max_fragment_bytes = 0\n"));
    EXPECT_THAT(*to_toml(want), HasSubstr("content_types = []\n"));
    EXPECT_THAT(*to_toml(EsiConfig{}), Not(HasSubstr("max_fragment_bytes")));
    auto null_limit = read_json<EsiConfig>(R"({"max_fragment_bytes": null})");
    ASSERT_TRUE(null_limit) << null_limit.error().text();
    EXPECT_EQ(*null_limit, EsiConfig{});
    expect_round_trip(want);
}

TEST(EsiTable, RefusedValues) {
    const std::string names =
        "one of `enabled`, `max_depth`, `fragment_timeout_ms`, `max_fragments`, "
        "`plan_cache_entries`, "
        "`max_fragment_bytes`, `max_total_document_bytes`, `max_concurrent_fragments`, "
        "`max_total_timeout_ms`, "
        "`trace_enabled`, `propagate_headers`, `propagate_forwarded_headers`, `content_types`, "
        "`mode`, "
        "`on_document_error`, `on_empty_fragment`, `fragment_rules`, `i_understand_esi_open_ssrf`, "
        "`i_understand_esi_template_leak`, `assembled_response_cache_control`, `allowed_hosts`, "
        "`legacy_onerror_continue`, `cache_empty_fragments`, `fragment_fallback`, "
        "`fragment_fallback_grace`, "
        "`deny_private_addresses`, `debug_failed_fragments`, `recursive`, "
        "`require_surrogate_control`, "
        "`process_conditional_constructs`";
    expect_toml_refusals<EsiConfig>({
        {"true", "invalid type: boolean `true`, expected struct EsiConfig"},
        {"{ timeout_ms = 1 }", "unknown field `timeout_ms`, expected " + names},
        {"{ Enabled = true }", "unknown field `Enabled`, expected " + names},
        {"{ max_depth = 256 }", "invalid value: integer `256`, expected u8"},
        {"{ fragment_timeout_ms = -1 }", "invalid value: integer `-1`, expected u64"},
        {"{ max_fragments = -1 }", "invalid value: integer `-1`, expected usize"},
        {"{ max_fragment_bytes = \"1M\" }", "invalid type: string \"1M\", expected usize"},
        {"{ allowed_hosts = [\"*\", 1] }", "invalid type: integer `1`, expected a string"},
        {"{ fragment_fallback_grace = 300 }", "invalid type: integer `300`, expected a duration"},
        {"{ fragment_fallback_grace = \"later\" }",
         "invalid value: string \"later\", expected a duration"},
        {"{ mode = \"Hole_punch\" }",
         "unknown variant `Hole_punch`, expected `assemble` or `hole_punch`"},
        {"{ fragment_rules = [{ pattern = \"^/a\" }] }", "missing field `empty_fragment_policy`"},
    });
    expect_json_refusals<EsiConfig>({
        {"null", "invalid type: null, expected struct EsiConfig"},
        {R"({"recursive": true, "recursive": true})", "duplicate field `recursive`"},
    });
}

// Rule tables stand after every plain key of `[esi]` and read back unchanged.
TEST(EsiTable, FragmentRulesAfterThePlainKeys) {
    std::string shown;
    LoadResult r = round_trip(with_server(R"([esi]
enabled = true
allowed_hosts = ["fragments.example.com"]
[[esi.fragment_rules]]
pattern = "^/nav"
empty_fragment_policy = "allow_empty"
[[esi.fragment_rules]]
pattern = "^/cart"
empty_fragment_policy = "stale_then_fail_page"
)"),
                              shown);
    ASSERT_TRUE(r) << r.error().display();
    ASSERT_EQ(r->esi.fragment_rules.size(), 2u);
    EXPECT_EQ(r->esi.fragment_rules[1].pattern, "^/cart");
    EXPECT_THAT(
        toml_table(shown, "esi"),
        HasSubstr(
            "process_conditional_constructs = true\n\n[[esi.fragment_rules]]\npattern = \"^/nav\"\n"
            "empty_fragment_policy = \"allow_empty\"\n\n[[esi.fragment_rules]]\npattern = "
            "\"^/cart\"\n"));
    EXPECT_THAT(toml_table(shown, "esi"), Not(HasSubstr("fragment_rules = ")));
    EXPECT_THAT(show_json(*r),
                HasSubstr("\"fragment_rules\": [\n      {\n        \"pattern\": \"^/nav\",\n"
                          "        \"empty_fragment_policy\": \"allow_empty\"\n      },"));
}

}  // namespace

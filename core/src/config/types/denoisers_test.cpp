#include "config/types/denoisers.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;

namespace {

const char* kPathDefaults = R"([path_denoiser]
enabled = false
mode = "shadow"
confidence_threshold = 5
zone_ttl = 3600
state_file = "/var/lib/corvane/path_denoiser_state.toml"
max_zones = 2048
max_paths_per_zone = 64
path_depth = 1
action = "cached404"
response_status = 404
dead_status_codes = [404]
ignore_status_codes = [
    500,
    502,
    503,
    504,
]
exclude_prefixes = []
save_interval = 300
debug_header = false
min_dead_rate = 90
dead_zone_probe_rate = 0.01
cold_start_probe_rate = 0.25
enforce_min_dead_responses = 0
enforce_min_spread_secs = 0
)";

TEST(DenoiserTables, Defaults) {
    for (const std::string& text : {kServer, kServer + "[path_denoiser]\n[query_denoiser]\n",
                                    "path_denoiser = []\nquery_denoiser = []\n" + kServer}) {
        LoadResult r = load_snippet(text);
        ASSERT_TRUE(r) << r.error().display();
        EXPECT_TRUE(r->path_denoiser == PathDenoiserConfig{});
        EXPECT_TRUE(r->query_denoiser == QueryDenoiserConfig{});
        const std::string toml = show_toml(*r);
        EXPECT_EQ(toml_table(toml, "path_denoiser"), kPathDefaults) << text;
        const std::string query = toml_table(toml, "query_denoiser");
        EXPECT_THAT(
            query,
            HasSubstr(
                "[query_denoiser]\nenabled = false\nmode = \"shadow\"\nconfidence_threshold = 3\n"
                "min_distinct_clients = 3\nnoise_scope = \"path\"\n"));
        EXPECT_THAT(
            query,
            HasSubstr("default_noise = []\ndefault_signal = [\n    \"p\",\n    \"page\",\n"));
        EXPECT_THAT(
            query,
            HasSubstr("    \"last\",\n]\nsave_interval = 300\nclassification_ttl = 86400\n"));
        EXPECT_THAT(
            query,
            HasSubstr("fingerprint_strip_patterns = []\nfingerprint_max_body_bytes = 4194304\n"));
    }
}

TEST(DenoiserTables, RefusedValues) {
    struct Case {
        std::string snippet;
        std::string message;
    };
    const Case cases[] = {
        {"[path_denoiser]\nresponse_status = 65536\n",
         "invalid value: integer `65536`, expected u16"},
        {"[path_denoiser]\nmin_dead_rate = 256\n", "invalid value: integer `256`, expected u8"},
        {"[path_denoiser]\nmin_dead_rate = 0.9\n",
         "invalid type: floating point `0.9`, expected u8"},
        {"[path_denoiser]\ndead_zone_probe_rate = \"1\"\n",
         "invalid type: string \"1\", expected f64"},
        {"[path_denoiser]\nzone_ttl = \"1h\"\n", "invalid type: string \"1h\", expected u64"},
        {"[path_denoiser]\nenforce_min_dead_responses = -1\n",
         "invalid value: integer `-1`, expected u32"},
        {"[path_denoiser]\nmax_zones = -1\n", "invalid value: integer `-1`, expected usize"},
        {"[path_denoiser]\nstate_file = 1\n", "invalid type: integer `1`, expected path string"},
        {"[path_denoiser]\nmode = \"Enforce\"\n",
         "unknown variant `Enforce`, expected one of `learn`, `shadow`, `enforce`"},
        {"[path_denoiser]\naction = \"drop\"\n",
         "unknown variant `drop`, expected one of `cached404`, `block`, `rate_limit`"},
        {"[path_denoiser]\nmode = {}\n", "wanted exactly 1 element, found 0 elements"},
        {"[path_denoiser]\nmode = { learn = 1 }\n", "expected table, found integer"},
        {"[path_denoiser]\nmode = 1\n", "wanted string or table"},
        {"[path_denoiser]\nzone_tll = 1\n",
         "unknown field `zone_tll`, expected one of `enabled`, `mode`, "
         "`confidence_threshold`, `zone_ttl`, `state_file`"},
        {"[query_denoiser]\nconfidence_threshold = 256\n",
         "invalid value: integer `256`, expected u8"},
        {"[query_denoiser]\nnoise_scope = \"Prefix\"\n",
         "unknown variant `Prefix`, expected `path` or `prefix`"},
        {"[query_denoiser]\ndefault_signal = \"q\"\n", "expected a sequence"},
        {"[query_denoiser]\nfingerprint_max_body_bytes = \"4MiB\"\n",
         "invalid type: string \"4MiB\", expected usize"},
        {"[query_denoiser]\nclassification_ttl = \"1d\"\n",
         "invalid type: string \"1d\", expected u64"},
        {"[query_denoiser]\nenable = true\n",
         "unknown field `enable`, expected one of `enabled`, `mode`, `confidence_threshold`, "
         "`min_distinct_clients`, "
         "`noise_scope`, `require_variance_for_noise`, `state_file`, `max_scopes`, "
         "`max_params_per_scope`, "
         "`path_depth`, `default_noise`, `default_signal`, `save_interval`, `classification_ttl`, "
         "`debug_header`, "
         "`fingerprint_normalize`, `fingerprint_strip_builtin`, `fingerprint_strip_patterns`, "
         "`fingerprint_max_body_bytes`"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(load_error(kServer + c.snippet), HasSubstr(c.message)) << c.snippet;
}

TEST(DenoiserTables, ReadersKeepWhatTheCheckerJudges) {
    LoadResult r = load_unchecked(
        kServer +
        "[path_denoiser]\nenabled = true\naction = \"rate_limit\"\ndead_status_codes = []\n"
        "ignore_status_codes = [0]\ndead_zone_probe_rate = 1\ncold_start_probe_rate = nan\n"
        "mode = { enforce = [] }\n"
        "[query_denoiser]\nmin_distinct_clients = 0\ndefault_signal = [\"q\"]\n");
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->path_denoiser.action, DenoiserAction::RateLimit);
    EXPECT_EQ(r->path_denoiser.mode, DenoiserMode::Enforce);
    EXPECT_TRUE(r->path_denoiser.dead_status_codes.empty());
    EXPECT_EQ(r->query_denoiser.default_signal, std::vector<std::string>{"q"});
    const std::string toml = toml_table(show_toml(*r), "path_denoiser");
    EXPECT_THAT(toml, HasSubstr("action = \"rate_limit\"\n"));
    EXPECT_THAT(toml, HasSubstr("dead_zone_probe_rate = 1.0\ncold_start_probe_rate = nan\n"));
    EXPECT_THAT(show_json(*r), HasSubstr("\"cold_start_probe_rate\": null,"));
}

TEST(DenoiserTables, NonDefaultValuesSurviveARoundTrip) {
    const std::string text =
        kServer +
        "[path_denoiser]\nenabled = true\nmode = \"learn\"\nconfidence_threshold = 255\n"
        "zone_ttl = 1\nstate_file = \"\"\nmax_zones = 1\nmax_paths_per_zone = 2\npath_depth = 3\n"
        "action = \"block\"\nresponse_status = 410\ndead_status_codes = [404, 404, 410]\n"
        "ignore_status_codes = []\nexclude_prefixes = [\"/static\"]\nsave_interval = 9\n"
        "debug_header = true\nmin_dead_rate = 0\ndead_zone_probe_rate = 0.5\n"
        "cold_start_probe_rate = 0.125\nenforce_min_dead_responses = 4294967295\n"
        "enforce_min_spread_secs = 60\n"
        "[query_denoiser]\nenabled = true\nmode = \"enforce\"\nconfidence_threshold = 0\n"
        "min_distinct_clients = 8\nnoise_scope = \"prefix\"\nrequire_variance_for_noise = false\n"
        "state_file = \"q.toml\"\nmax_scopes = 1\nmax_params_per_scope = 2\npath_depth = 0\n"
        "default_noise = [\"utm_source\", \"utm_source\"]\ndefault_signal = []\nsave_interval = 1\n"
        "classification_ttl = 2\ndebug_header = true\nfingerprint_normalize = false\n"
        "fingerprint_strip_builtin = [\"nonce\"]\nfingerprint_strip_patterns = [\"id=\\\\d+\"]\n"
        "fingerprint_max_body_bytes = 0\n";
    std::string shown;
    LoadResult r = round_trip(text, shown);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->path_denoiser.dead_status_codes, (std::vector<uint16_t>{404, 404, 410}));
    EXPECT_EQ(r->query_denoiser.default_noise.size(), 2u);
}

}  // namespace

// The reading errors of `[cache]`, `[cache.key]` with its parameter schemas,
// `[cache.tags]` with its bitmap table and `[cache.poisoning]`.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/types/cache/cache_test_support.hpp"
#include "config/types/show_test_support.hpp"

using namespace corvane::config::testing_support;
using ::testing::HasSubstr;

namespace {

// The key list an unknown `[cache]` key is answered with, in record order. Adding or moving a
// CacheConfig field changes this text.
const std::string kCacheKeys =
    "one of `enabled`, `invalidate_on_unsafe_methods`, `max_memory`, `max_entries`, "
    "`max_entry_size`, "
    "`grace_period`, `emergency_retention`, `key`, `tags`, `eviction`, `coalesce`, `negative`, "
    "`stale_if_error`, "
    "`stale_while_revalidate`, `refresh_negative_cache`, `hit_for_pass`, `compression`, `bot_ttl`, "
    "`reflect`, "
    "`ban_lurker`, `poisoning`, `warmer`, `min_entry_overhead`, `streaming_threshold`, "
    "`max_buffered_bytes`, "
    "`priority_buffer_reserve`";

// The `[cache.key]` key list. It names only read keys, never derived members such as
// compiled_pass_patterns or bypass_cookies_lower.
const std::string kKeyKeys =
    "one of `hash_algorithm`, `max_raw_key_length`, `include_query`, `normalize_query`, "
    "`vary_headers`, "
    "`vary_cookies`, `honor_vary`, `max_vary_variants`, `ignore_query_params`, `params`, "
    "`normalize_array_exclude`, `max_array_values`, `bypass_cookies`, `bypass_query_params`, "
    "`pass_paths`, "
    "`pass_patterns`, `normalize_path`, `cache_with_cookies`, `cache_with_authorization`, "
    "`ignore_client_cache_control`, `ignore_set_cookie_when_public`, "
    "`shared_cache_requires_explicit_freshness`, "
    "`pass_unknown_accept_encoding`, `i_understand_collisions`";

// The `[cache.tags]` key list, ending with the nested bitmap table.
const std::string kTagKeys =
    "one of `max_tags_per_entry`, `max_tag_length`, `additional_headers`, `headers`, `separator`, "
    "`strip_header`, "
    "`engine`, `key_id_precision`, `bitmap`";

// The `[cache.poisoning]` key list.
const std::string kPoisoningKeys =
    "one of `enabled`, `vary_max_headers`, `vary_blocked_headers`, `header_allowlist`, "
    "`normalize_header_values`, "
    "`known_hosts`, `host_aliases`, `log_attempts`, `strip_request_headers`, "
    "`detect_unkeyed_headers`";

// The private key a TOML datetime carries when read where a table is expected, which makes the
// datetime fail as an unknown field.
const std::string kDatetimeKey = "`$__toml_private_datetime`";

// Each snippet comes before kServer, so the rest of the document stays valid and the first error
// is the one under test. Only a substring of the error text is required.
TEST(CacheMessages, EachRefusalNamesItsValue) {
    // A snippet and the fragment of the message it must produce.
    struct Case {
        std::string snippet;  // before [server]
        std::string message;
    };
    // Key names are matched exactly (`Max_Memory` fails), and so are enum variants (`SHA256`,
    // `Set` and `ordered-list` fail). Sizes must be strings and durations too. A bare number, a
    // datetime or an array for an enum gives `wanted string or table`. The `1 GB/s` and `10 XB`
    // cases show the unit text the size parser reports. The params and bitmap cases show that a
    // struct given in the wrong shape names the struct it expected.
    const Case cases[] = {
        // [cache]
        {"cache = 5\n", "invalid type: integer `5`, expected struct CacheConfig"},
        {"cache = 1979-05-27T07:32:00Z\n",
         "unknown field " + kDatetimeKey + ", expected " + kCacheKeys},
        {"[cache]\nMax_Memory = \"1G\"\n", "unknown field `Max_Memory`, expected " + kCacheKeys},
        {"[cache]\nenabled = \"true\"\n", "invalid type: string \"true\", expected a boolean"},
        {"[cache]\nenabled = 1979-05-27\n", "invalid type: map, expected a boolean"},
        {"[cache]\nmax_entries = -1\n", "invalid value: integer `-1`, expected usize"},
        {"[cache]\nmax_entries = \"10\"\n", "invalid type: string \"10\", expected usize"},
        {"[cache]\nmax_memory = 1073741824\n",
         "invalid type: integer `1073741824`, expected a string"},
        {"[cache]\nmin_entry_overhead = 4096\n", "invalid type: integer `4096`, expected a string"},
        {"[cache]\nmax_memory = \"plenty\"\n",
         "couldn't parse \"plenty\" into a ByteSize, cannot parse float from empty string"},
        {"[cache]\nmax_memory = \"1 GB/s\"\n",
         "couldn't parse \"GB/s\" into a known SI unit, Failed to parse unit \"GB/...\""},
        {"[cache]\npriority_buffer_reserve = \"10 XB\"\n",
         "couldn't parse \"XB\" into a known SI unit, Failed to parse unit \"XB\""},
        {"[cache]\ngrace_period = 3600\n", "invalid type: integer `3600`, expected a duration"},
        {"[cache]\nemergency_retention = \"soon\"\n",
         "invalid value: string \"soon\", expected a duration"},
        {"[cache]\neviction = 5\n", "invalid type: integer `5`, expected struct EvictionConfig"},
        {"[cache]\nhit_for_pass = \"on\"\n",
         "invalid type: string \"on\", expected struct RefreshNegativeCacheConfig"},
        {"[cache]\nwarmer = true\n",
         "invalid type: boolean `true`, expected struct CacheWarmerConfig"},
        // Keys are taken in byte order, wherever they stand in the file.
        {"[cache]\ngrace_period = 3600\nzz = 1\n",
         "invalid type: integer `3600`, expected a duration"},
        {"[cache]\ngrace_period = 3600\naa = 1\n", "unknown field `aa`, expected " + kCacheKeys},
        // [cache.key]
        {"[cache]\nkey = \"k\"\n", "invalid type: string \"k\", expected struct CacheKeyConfig"},
        {"[cache.key]\ncompiled_pass_patterns = []\n",
         "unknown field `compiled_pass_patterns`, expected " + kKeyKeys},
        {"[cache.key]\nbypass_cookies_lower = []\n",
         "unknown field `bypass_cookies_lower`, expected " + kKeyKeys},
        {"[cache.key]\nhash_algorithm = \"SHA256\"\n",
         "unknown variant `SHA256`, expected one of `none`, `raw`, `xxhash3`, `md5`, `sha256`"},
        {"[cache.key]\nhash_algorithm = 5\n", "wanted string or table"},
        {"[cache.key]\nhash_algorithm = 1979-05-27\n", "wanted string or table"},
        {"[cache.key]\nmax_vary_variants = -1\n", "invalid value: integer `-1`, expected u64"},
        {"[cache.key]\nmax_vary_variants = \"128\"\n",
         "invalid type: string \"128\", expected u64"},
        {"[cache.key]\nvary_headers = \"Accept\"\n",
         "invalid type: string \"Accept\", expected a sequence"},
        {"[cache.key]\npass_paths = [1]\n", "invalid type: integer `1`, expected a string"},
        {"[cache.key]\ninclude_query = 0\n", "invalid type: integer `0`, expected a boolean"},
        // [cache.key.params]
        {"[cache.key]\nparams = [\"a\"]\n", "invalid type: sequence, expected a map"},
        {"[cache.key.params]\na = \"set\"\n",
         "invalid type: string \"set\", expected struct QueryParamSchema"},
        {"[cache.key.params]\na = {}\n", "missing field `kind`"},
        {"[cache.key.params]\na = { kind = \"set\", mode = \"x\" }\n",
         "unknown field `mode`, expected `kind`"},
        {"[cache.key.params]\na = []\n",
         "invalid length 0, expected struct QueryParamSchema with 1 element"},
        {"[cache.key.params]\na = { kind = \"Set\" }\n",
         "unknown variant `Set`, expected one of `ordered_list`, `set`, `singleton`, `raw`, "
         "`noise`"},
        {"[cache.key.params]\na = { kind = \"ordered-list\" }\n", "unknown variant `ordered-list`"},
        {"[cache.key.params]\na = 1979-05-27\n",
         "unknown field " + kDatetimeKey + ", expected `kind`"},
        {"[cache.key.params]\na = { kind = [] }\n", "wanted string or table"},
        // [cache.tags] and [cache.tags.bitmap]
        {"[cache]\ntags = 5\n", "invalid type: integer `5`, expected struct CacheTagConfig"},
        {"[cache.tags]\nmax_tags = 1\n", "unknown field `max_tags`, expected " + kTagKeys},
        {"[cache.tags]\nmax_tags_per_entry = -1\n", "invalid value: integer `-1`, expected u64"},
        {"[cache.tags]\nmax_tag_length = 1.5\n",
         "invalid type: floating point `1.5`, expected u64"},
        {"[cache.tags]\nheaders = \"X-Cache-Tags\"\n",
         "invalid type: string \"X-Cache-Tags\", expected a sequence"},
        {"[cache.tags]\nseparator = 1\n", "invalid type: integer `1`, expected a string"},
        {"[cache.tags]\nkey_id_precision = \"High\"\n",
         "unknown variant `High`, expected `standard` or `high`"},
        {"[cache.tags]\nkey_id_precision = 1\n", "wanted string or table"},
        {"[cache.tags]\nbitmap = \"x\"\n",
         "invalid type: string \"x\", expected struct BitmapEngineConfig"},
        {"[cache.tags.bitmap]\nprefix = \"x\"\n",
         "unknown field `prefix`, expected one of `product_prefix`, `category_prefix`, "
         "`brand_prefix`, "
         "`allow_custom_tags`"},
        {"[cache.tags.bitmap]\nbrand_prefix = 5\n", "invalid type: integer `5`, expected a string"},
        {"[cache.tags.bitmap]\nallow_custom_tags = \"no\"\n",
         "invalid type: string \"no\", expected a boolean"},
        // [cache.poisoning]
        {"[cache]\npoisoning = true\n",
         "invalid type: boolean `true`, expected struct PoisoningGuardConfig"},
        {"[cache.poisoning]\nblocked_headers = []\n",
         "unknown field `blocked_headers`, expected " + kPoisoningKeys},
        {"[cache.poisoning]\nvary_max_headers = -1\n", "invalid value: integer `-1`, expected u64"},
        {"[cache.poisoning]\nknown_hosts = \"a\"\n",
         "invalid type: string \"a\", expected a sequence"},
        {"[cache.poisoning]\nhost_aliases = [\"a\"]\n", "invalid type: sequence, expected a map"},
        {"[cache.poisoning.host_aliases]\na = 1\n", "invalid type: integer `1`, expected a string"},
        {"[cache.poisoning]\nlog_attempts = \"yes\"\n",
         "invalid type: string \"yes\", expected a boolean"},
    };
    // The snippet is printed on failure to tell the cases apart.
    for (const Case& c : cases)
        EXPECT_THAT(load_error(c.snippet + kServer), HasSubstr(c.message)) << c.snippet;
}

}  // namespace

/*
 * Loads whole configurations through the shared show-test helpers and compares the shown TOML and
 * JSON of the cache tables with literal expected text. This pins the defaults, the written form of
 * every key, the accepted value shapes and the derived members in one place. Expected TOML blocks
 * are cut from the output by table name, and the JSON output is re-parsed to list cache's members.
 * The round-trip test writes a configuration, reads it back and checks both the text and the
 * reading.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <functional>

#include "config/types/cache/cache.hpp"
#include "config/types/cache/cache_test_support.hpp"
#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;

namespace {

// Only the plain keys of `[cache]`. Sizes are shown in binary units with one decimal, and the
// unset emergency retention is shown as `0s`. The last four sizes follow the durations because
// plain keys precede every sub-table.
const char* kDefaultCache = R"([cache]
enabled = true
invalidate_on_unsafe_methods = true
max_memory = "1.0 GiB"
max_entries = 1000000
max_entry_size = "10.0 MiB"
grace_period = "1h"
emergency_retention = "0s"
min_entry_overhead = "4.0 KiB"
streaming_threshold = "10.0 MiB"
max_buffered_bytes = "512.0 MiB"
priority_buffer_reserve = "64.0 MiB"
)";

// Keys left unset, such as normalize_array_exclude and pass_unknown_accept_encoding, are absent,
// as is the empty params map.
const char* kDefaultKey = R"([cache.key]
hash_algorithm = "sha256"
max_raw_key_length = 256
include_query = true
normalize_query = true
vary_headers = ["Accept-Encoding"]
vary_cookies = []
honor_vary = true
max_vary_variants = 128
ignore_query_params = []
max_array_values = 256
bypass_cookies = []
bypass_query_params = []
pass_paths = []
pass_patterns = []
normalize_path = true
cache_with_cookies = false
cache_with_authorization = false
ignore_client_cache_control = true
ignore_set_cookie_when_public = false
shared_cache_requires_explicit_freshness = true
i_understand_collisions = false
)";

// headers is missing from TOML because it is unset, while the JSON form below writes it as null.
const char* kDefaultTags = R"([cache.tags]
max_tags_per_entry = 200
max_tag_length = 256
additional_headers = []
separator = ","
strip_header = true
engine = "standard"
key_id_precision = "high"

[cache.tags.bitmap]
product_prefix = "pr_"
category_prefix = "cat_"
brand_prefix = "brand_"
allow_custom_tags = true
)";

// The empty host_aliases map is not among these lines: TOML shows it as its own empty table and
// JSON as `{}`.
const char* kDefaultPoisoning = R"([cache.poisoning]
enabled = true
vary_max_headers = 5
vary_blocked_headers = [
    "Cookie",
    "Authorization",
    "Set-Cookie",
    "Proxy-Authorization",
]
header_allowlist = [
    "Accept",
    "Accept-Encoding",
    "Accept-Language",
    "Origin",
    "X-Magento-Vary",
    "X-Customer-Group",
    "X-UA-Device",
    "CloudFront-Is-Mobile-Viewer",
    "CloudFront-Is-Tablet-Viewer",
    "CloudFront-Is-Desktop-Viewer",
]
normalize_header_values = true
known_hosts = []
log_attempts = true
strip_request_headers = [
    "X-Original-URL",
    "X-Rewrite-URL",
    "X-Original-Host",
    "X-Forwarded-Host",
    "X-Forwarded-Server",
    "X-Forwarded-Prefix",
    "X-Forwarded-Path",
    "X-Forwarded-Uri",
    "X-Original-URI",
    "X-Host",
    "X-HTTP-Host-Override",
    "X-HTTP-Method-Override",
    "X-HTTP-Method",
    "X-Method-Override",
]
detect_unkeyed_headers = false
)";

// Same keys and order as the TOML block, with the unset optionals also left out.
const char* kDefaultKeyJson = R"({
  "hash_algorithm": "sha256",
  "max_raw_key_length": 256,
  "include_query": true,
  "normalize_query": true,
  "vary_headers": [
    "Accept-Encoding"
  ],
  "vary_cookies": [],
  "honor_vary": true,
  "max_vary_variants": 128,
  "ignore_query_params": [],
  "max_array_values": 256,
  "bypass_cookies": [],
  "bypass_query_params": [],
  "pass_paths": [],
  "pass_patterns": [],
  "normalize_path": true,
  "cache_with_cookies": false,
  "cache_with_authorization": false,
  "ignore_client_cache_control": true,
  "ignore_set_cookie_when_public": false,
  "shared_cache_requires_explicit_freshness": true,
  "i_understand_collisions": false
})";

const char* kDefaultTagsJson = R"({
  "max_tags_per_entry": 200,
  "max_tag_length": 256,
  "additional_headers": [],
  "headers": null,
  "separator": ",",
  "strip_header": true,
  "engine": "standard",
  "key_id_precision": "high",
  "bitmap": {
    "product_prefix": "pr_",
    "category_prefix": "cat_",
    "brand_prefix": "brand_",
    "allow_custom_tags": true
  }
})";

const char* kDefaultPoisoningJson = R"({
  "enabled": true,
  "vary_max_headers": 5,
  "vary_blocked_headers": [
    "Cookie",
    "Authorization",
    "Set-Cookie",
    "Proxy-Authorization"
  ],
  "header_allowlist": [
    "Accept",
    "Accept-Encoding",
    "Accept-Language",
    "Origin",
    "X-Magento-Vary",
    "X-Customer-Group",
    "X-UA-Device",
    "CloudFront-Is-Mobile-Viewer",
    "CloudFront-Is-Tablet-Viewer",
    "CloudFront-Is-Desktop-Viewer"
  ],
  "normalize_header_values": true,
  "known_hosts": [],
  "host_aliases": {},
  "log_attempts": true,
  "strip_request_headers": [
    "X-Original-URL",
    "X-Rewrite-URL",
    "X-Original-Host",
    "X-Forwarded-Host",
    "X-Forwarded-Server",
    "X-Forwarded-Prefix",
    "X-Forwarded-Path",
    "X-Forwarded-Uri",
    "X-Original-URI",
    "X-Host",
    "X-HTTP-Host-Override",
    "X-HTTP-Method-Override",
    "X-HTTP-Method",
    "X-Method-Override"
  ],
  "detect_unkeyed_headers": false
})";

// The `cache` members of the JSON output that are no objects, one per line.
std::string cache_plain_json(const std::string& json) {
    // Keeps only the members of cache that are not tables, each compact-written on its own line,
    // so sub-records are compared separately.
    auto doc = parse_json(json);
    // A readable mismatch for the EXPECT_EQ instead of a parse error.
    if (!doc) return "<not JSON>";
    std::string out;
    for (const Member& m : doc->find("cache")->members())
        if (!m.value.is_table())
            out += m.key + ": " + write_json(m.value, JsonStyle::Compact) + "\n";
    return out;
}

// The names of cache's members in output order. The list is empty when the text is not JSON.
std::vector<std::string> cache_json_keys(const std::string& json) {
    auto doc = parse_json(json);
    std::vector<std::string> keys;
    if (doc)
        for (const Member& m : doc->find("cache")->members()) keys.push_back(m.key);
    return keys;
}

// The same values as kDefaultCache, in JSON spelling.
const char* kDefaultPlainJson =
    "enabled: true\ninvalidate_on_unsafe_methods: true\nmax_memory: \"1.0 GiB\"\nmax_entries: "
    "1000000\n"
    "max_entry_size: \"10.0 MiB\"\ngrace_period: \"1h\"\nemergency_retention: \"0s\"\n"
    "min_entry_overhead: \"4.0 KiB\"\nstreaming_threshold: \"10.0 MiB\"\nmax_buffered_bytes: "
    "\"512.0 MiB\"\n"
    "priority_buffer_reserve: \"64.0 MiB\"\n";

// All 26 keys in record order. hit_for_pass is dropped when it was never given, because it is then
// not written.
std::vector<std::string> cache_keys(bool with_hit_for_pass) {
    std::vector<std::string> keys = {"enabled",
                                     "invalidate_on_unsafe_methods",
                                     "max_memory",
                                     "max_entries",
                                     "max_entry_size",
                                     "grace_period",
                                     "emergency_retention",
                                     "key",
                                     "tags",
                                     "eviction",
                                     "coalesce",
                                     "negative",
                                     "stale_if_error",
                                     "stale_while_revalidate",
                                     "refresh_negative_cache",
                                     "hit_for_pass",
                                     "compression",
                                     "bot_ttl",
                                     "reflect",
                                     "ban_lurker",
                                     "poisoning",
                                     "warmer",
                                     "min_entry_overhead",
                                     "streaming_threshold",
                                     "max_buffered_bytes",
                                     "priority_buffer_reserve"};
    if (!with_hit_for_pass) std::erase(keys, "hit_for_pass");
    return keys;
}

TEST(CacheTable, AbsentEmptyAndArrayFormsGiveTheDefaults) {
    const std::string s = kServer;
    // Five ways to say nothing: no table, an empty table, the empty array form, empty arrays for
    // three sub-tables with an explicit zero retention, and bare sub-table headers. Each must read
    // as the default record and show the same text.
    const std::string forms[] = {
        s,
        s + "[cache]\n",
        "cache = []\n" + s,
        s + "[cache]\nkey = []\ntags = []\npoisoning = []\nemergency_retention = \"0s\"\n",
        s + "[cache.key]\n[cache.key.params]\n[cache.tags]\n[cache.tags.bitmap]\n[cache.poisoning]"
            "\n",
    };
    for (const std::string& text : forms) {
        LoadResult r = load_snippet(text);
        ASSERT_TRUE(r) << r.error().display();
        EXPECT_TRUE(r->cache == CacheConfig{}) << text;
        const std::string toml = show_toml(*r);
        EXPECT_EQ(toml_block(toml, "cache"), kDefaultCache) << text;
        EXPECT_EQ(toml_table(toml, "cache.key"), kDefaultKey) << text;
        EXPECT_EQ(toml_table(toml, "cache.tags"), kDefaultTags) << text;
        EXPECT_EQ(toml_block(toml, "cache.poisoning"), kDefaultPoisoning) << text;
        // An empty map is still written as a table header.
        EXPECT_EQ(toml_block(toml, "cache.poisoning.host_aliases"),
                  "[cache.poisoning.host_aliases]\n");
        EXPECT_THAT(toml, ::testing::Not(HasSubstr("hit_for_pass")));
        const std::string json = show_json(*r);
        EXPECT_EQ(cache_plain_json(json), kDefaultPlainJson) << text;
        // The defaults list every key except the unset hit_for_pass.
        EXPECT_EQ(cache_json_keys(json), cache_keys(false));
        EXPECT_EQ(json_at(json, {"cache", "key"}), kDefaultKeyJson) << text;
        EXPECT_EQ(json_at(json, {"cache", "tags"}), kDefaultTagsJson) << text;
        EXPECT_EQ(json_at(json, {"cache", "poisoning"}), kDefaultPoisoningJson) << text;
    }
}

// Every key of the four tables given a value other than its default, in the
// other shapes a table may take: dotted keys, inline tables, the array form.
const char* kEveryKey = R"([cache]
enabled = false
invalidate_on_unsafe_methods = false
max_memory = "1G"
max_entries = 0
max_entry_size = "4 KB"
grace_period = "1.5h"
emergency_retention = "2days"
min_entry_overhead = "1500"
streaming_threshold = "20MiB"
max_buffered_bytes = "512"
priority_buffer_reserve = "100M"
hit_for_pass = {}
key.hash_algorithm = "raw"
key.max_raw_key_length = 512
key.include_query = true
key.normalize_query = false
key.vary_headers = []
key.vary_cookies = ["Session", "lang"]
key.honor_vary = false
key.max_vary_variants = 0
key.ignore_query_params = ["utm_source", "utm_source"]
key.normalize_array_exclude = []
key.max_array_values = 9223372036854775807
key.bypass_cookies = ["NoCache"]
key.bypass_query_params = ["nocache"]
key.pass_paths = ["/admin"]
key.pass_patterns = ["^/api/"]
key.normalize_path = false
key.cache_with_cookies = true
key.cache_with_authorization = true
key.ignore_client_cache_control = false
key.ignore_set_cookie_when_public = true
key.shared_cache_requires_explicit_freshness = false
key.pass_unknown_accept_encoding = true
key.i_understand_collisions = true
key.params.b = { kind = "set" }
key.params.B = ["singleton", "ignored"]
key.params."utm_*" = { kind = "noise" }
key.params.a.kind = "ordered_list"
key.params.z = { kind = "raw" }
tags = [0, 1, ["X-Extra"], [], "", false, "STANDARD", "standard",
        { product_prefix = "", brand_prefix = "b_", allow_custom_tags = false }]
poisoning = [
    false,
    0,
    [],
    ["Accept"],
    false,
    ["b.example", "a.example"],
    { "www.example.com" = "example.com", "a.example" = "b.example" },
    false,
    [],
    true,
]
)";

// Sizes are shown in binary units with one decimal. "1G" is 1000000000 bytes, shown as 953.7 MiB.
// "4 KB" is 4000 bytes, shown as 3.9 KiB. "1500" shows as 1.5 KiB and "100M" as 95.4 MiB. Below 1
// KiB, "512" is shown as `512 B`. "1.5h" becomes `1h 30m`.
const char* kEveryKeyCache = R"([cache]
enabled = false
invalidate_on_unsafe_methods = false
max_memory = "953.7 MiB"
max_entries = 0
max_entry_size = "3.9 KiB"
grace_period = "1h 30m"
emergency_retention = "2days"
min_entry_overhead = "1.5 KiB"
streaming_threshold = "20.0 MiB"
max_buffered_bytes = "512 B"
priority_buffer_reserve = "95.4 MiB"
)";

// "raw" reads as the None algorithm and is written as `none`. Lists of two or more items span
// lines while single items stay inline, and duplicates stay. Params are written as one table each
// in byte order, so `B` precedes `a`, and B's ignored second array value is gone.
const char* kEveryKeyKey = R"([cache.key]
hash_algorithm = "none"
max_raw_key_length = 512
include_query = true
normalize_query = false
vary_headers = []
vary_cookies = [
    "Session",
    "lang",
]
honor_vary = false
max_vary_variants = 0
ignore_query_params = [
    "utm_source",
    "utm_source",
]
normalize_array_exclude = []
max_array_values = 9223372036854775807
bypass_cookies = ["NoCache"]
bypass_query_params = ["nocache"]
pass_paths = ["/admin"]
pass_patterns = ["^/api/"]
normalize_path = false
cache_with_cookies = true
cache_with_authorization = true
ignore_client_cache_control = false
ignore_set_cookie_when_public = true
shared_cache_requires_explicit_freshness = false
pass_unknown_accept_encoding = true
i_understand_collisions = true

[cache.key.params.B]
kind = "singleton"

[cache.key.params.a]
kind = "ordered_list"

[cache.key.params.b]
kind = "set"

[cache.key.params."utm_*"]
kind = "noise"

[cache.key.params.z]
kind = "raw"
)";

// engine keeps `STANDARD` as written, while key_id_precision is an enum. The bitmap's missing
// category_prefix takes its default, and the now-set headers list is written.
const char* kEveryKeyTags = R"([cache.tags]
max_tags_per_entry = 0
max_tag_length = 1
additional_headers = ["X-Extra"]
headers = []
separator = ""
strip_header = false
engine = "STANDARD"
key_id_precision = "standard"

[cache.tags.bitmap]
product_prefix = ""
category_prefix = "cat_"
brand_prefix = "b_"
allow_custom_tags = false
)";

// known_hosts keeps the given order, while host_aliases is written sorted by name.
const char* kEveryKeyPoisoning = R"([cache.poisoning]
enabled = false
vary_max_headers = 0
vary_blocked_headers = []
header_allowlist = ["Accept"]
normalize_header_values = false
known_hosts = [
    "b.example",
    "a.example",
]
log_attempts = false
strip_request_headers = []
detect_unkeyed_headers = true

[cache.poisoning.host_aliases]
"a.example" = "b.example"
"www.example.com" = "example.com"
)";

TEST(CacheTable, EveryKeyIsShownAndReadBack) {
    std::string shown;
    // `shown` receives the TOML text the checks below inspect.
    LoadResult r = round_trip(std::string(kServer) + kEveryKey, shown);
    ASSERT_TRUE(r) << r.error().display() << "\n" << shown;
    EXPECT_EQ(toml_block(shown, "cache"), kEveryKeyCache);
    EXPECT_EQ(toml_table(shown, "cache.key"), kEveryKeyKey);
    EXPECT_EQ(toml_table(shown, "cache.tags"), kEveryKeyTags);
    EXPECT_EQ(toml_table(shown, "cache.poisoning"), kEveryKeyPoisoning);
    // hit_for_pass, set by an empty table, is written right after refresh_negative_cache.
    const size_t refresh = shown.find("\n[cache.refresh_negative_cache]\n");
    const size_t hit = shown.find("\n[cache.hit_for_pass]\n");
    ASSERT_NE(hit, std::string::npos);
    EXPECT_LT(refresh, hit);
    EXPECT_LT(hit, shown.find("\n[cache.compression]\n"));

    const std::string json = show_json(*r);
    // Once set, hit_for_pass also appears among the JSON members.
    EXPECT_EQ(cache_json_keys(json), cache_keys(true));
    EXPECT_EQ(
        json_at(json, {"cache", "key", "params"}),
        "{\n  \"B\": {\n    \"kind\": \"singleton\"\n  },\n  \"a\": {\n    \"kind\": "
        "\"ordered_list\"\n  },\n"
        "  \"b\": {\n    \"kind\": \"set\"\n  },\n  \"utm_*\": {\n    \"kind\": \"noise\"\n  },\n"
        "  \"z\": {\n    \"kind\": \"raw\"\n  }\n}");
    EXPECT_EQ(json_at(json, {"cache", "key", "normalize_array_exclude"}), "[]");
    EXPECT_EQ(json_at(json, {"cache", "key", "pass_unknown_accept_encoding"}), "true");
    EXPECT_EQ(json_at(json, {"cache", "tags", "headers"}), "[]");
    EXPECT_EQ(json_at(json, {"cache", "poisoning", "host_aliases"}),
              "{\n  \"a.example\": \"b.example\",\n  \"www.example.com\": \"example.com\"\n}");
    // JSON uses the same size text as TOML.
    EXPECT_EQ(json_at(json, {"cache", "max_memory"}), "\"953.7 MiB\"");
}

TEST(CacheTable, ValueForms) {
    struct Case {
        std::string snippet;
        std::function<void(CacheConfig&)> edit;
    };
    // The string "1073741824" reads as 1 GiB, while "1GB" is decimal. `[false]` fills only the
    // first field. A TOML array with a 27th value ignores it. Enum kinds also accept a one-key
    // table such as `{ none = {} }` or `{ set = [] }`. An explicit empty list for the optional
    // normalize_array_exclude sets it.
    const Case cases[] = {
        {"[cache]\nmax_memory = \"1GiB\"\n", [](CacheConfig&) {}},
        {"[cache]\nmax_memory = \"1073741824\"\n", [](CacheConfig&) {}},
        {"[cache]\nmax_memory = \"512 MiB\"\n",
         [](CacheConfig& c) { c.max_memory.bytes = 536870912; }},
        {"[cache]\nmax_memory = \"1GB\"\n",
         [](CacheConfig& c) { c.max_memory.bytes = 1000000000; }},
        {"[cache]\ngrace_period = \"1h\"\n", [](CacheConfig&) {}},
        {"cache = [false]\n", [](CacheConfig& c) { c.enabled = false; }},
        {"[cache.tags]\n", [](CacheConfig&) {}},
        {"cache = [true, true, \"1GiB\", 1000000, \"10MiB\", \"1h\", \"0s\", [], [], {}, {}, {}, "
         "{}, {}, {}, {}, {}, "
         "{}, {}, {}, [], {}, \"4KiB\", \"10MiB\", \"512MiB\", \"64MiB\", \"ignored\"]\n",
         [](CacheConfig& c) { c.hit_for_pass = c.refresh_negative_cache; }},
        {"[cache.hit_for_pass]\n",
         [](CacheConfig& c) { c.hit_for_pass = c.refresh_negative_cache; }},
        {"[cache.key]\nhash_algorithm = { none = {} }\n",
         [](CacheConfig& c) { c.key.hash_algorithm = HashAlgorithm::None; }},
        {"[cache.key]\nnormalize_array_exclude = []\n",
         [](CacheConfig& c) { c.key.normalize_array_exclude.emplace(); }},
        {"[cache.key.params.f]\nkind = { set = [] }\n",
         [](CacheConfig& c) { c.key.params["f"] = {ParamKind::Set}; }},
        {"[cache.tags]\nseparator = \";\"\n", [](CacheConfig& c) { c.tags.separator = ";"; }},
        {"[cache]\ntags = [100]\n", [](CacheConfig& c) { c.tags.max_tags_per_entry = 100; }},
        {"[cache.tags]\nbitmap = [\"p\"]\n",
         [](CacheConfig& c) { c.tags.bitmap.product_prefix = "p"; }},
        {"[cache.tags]\nkey_id_precision = \"standard\"\n",
         [](CacheConfig& c) { c.tags.key_id_precision = KeyIdPrecision::Standard; }},
        {"[cache.poisoning]\nknown_hosts = [\"a\"]\n",
         [](CacheConfig& c) { c.poisoning.known_hosts = {"a"}; }},
        {"[cache.poisoning]\nknown_hosts = []\n", [](CacheConfig&) {}},
        {"[cache]\npoisoning = [false, 7]\n",
         [](CacheConfig& c) {
             c.poisoning.enabled = false;
             c.poisoning.vary_max_headers = 7;
         }},
        // A sub-table that spells out a default value is the default record.
        {"[cache.eviction]\npolicy = \"lru\"\n", [](CacheConfig&) {}},
        {"[cache.eviction]\npolicy = \"lfu\"\n",
         [](CacheConfig& c) { c.eviction.policy = EvictionPolicy::Lfu; }},
    };
    for (const Case& c : cases) {
        LoadResult r = load_unchecked(c.snippet + kServer);  // the checks refuse lfu
        ASSERT_TRUE(r) << c.snippet << r.error().display();
        CacheConfig expected;
        // Starts from the default record and applies only the case's changes.
        c.edit(expected);
        EXPECT_TRUE(r->cache == expected) << c.snippet << show_toml(*r);
    }
}

TEST(CacheTable, DerivedKeyMembersAreNeitherWrittenNorCompared) {
    LoadResult r = load_snippet(std::string(kServer) + "[cache.key]\npass_patterns = [\"^/x\"]\n");
    ASSERT_TRUE(r) << r.error().display();
    // The loader fills them after reading.
    EXPECT_EQ(r->cache.key.compiled_pass_patterns.size(), 1u);
    const std::string toml = show_toml(*r), json = show_json(*r);
    Config derived = std::move(*r);
    // A second compiled pattern, a lowercased cookie set and an alias map change neither output
    // nor equality.
    derived.cache.key.compiled_pass_patterns.push_back(std::make_shared<const re2::RE2>("^/x"));
    derived.cache.key.bypass_cookies_lower.insert("nocache");
    derived.cache.key.poisoning_host_aliases["a"] = "b";
    EXPECT_EQ(show_toml(derived), toml);
    EXPECT_EQ(show_json(derived), json);
    CacheKeyConfig plain;
    plain.pass_patterns = {"^/x"};
    // Equality follows the written fields only: the same pass_patterns make the records equal, and
    // clearing them breaks equality.
    EXPECT_TRUE(derived.cache.key == plain);
    plain.pass_patterns.clear();
    EXPECT_FALSE(derived.cache.key == plain);
}

TEST(CacheTable, SeamsForTheChecks) {
    EXPECT_EQ(CacheConfig{}.max_entries, 1000000u);
    EXPECT_EQ(CacheConfig{}.streaming_threshold.bytes, 10485760u);
    const std::pair<HashAlgorithm, const char*> names[] = {{HashAlgorithm::None, "None"},
                                                           {HashAlgorithm::XxHash3, "XxHash3"},
                                                           {HashAlgorithm::Md5, "Md5"},
                                                           {HashAlgorithm::Sha256, "Sha256"}};
    // Diagnostic names use the enumerator spelling, not the configuration spelling.
    for (auto [algorithm, name] : names) EXPECT_EQ(diagnostic_name(algorithm), name);
    // Only the ordered_list, set and singleton kinds rewrite values; raw and noise leave them.
    EXPECT_TRUE(rewrites_values(ParamKind::OrderedList) && rewrites_values(ParamKind::Set) &&
                rewrites_values(ParamKind::Singleton));
    EXPECT_FALSE(rewrites_values(ParamKind::Raw) || rewrites_values(ParamKind::Noise));
    // Each default list is a fresh copy.
    PoisoningGuardConfig a;
    a.header_allowlist.clear();
    // Clearing one instance's allowlist leaves the default at its ten entries.
    EXPECT_EQ(PoisoningGuardConfig{}.header_allowlist.size(), 10u);
}

}  // namespace

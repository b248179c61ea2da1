// The top-level cache steps: sizes, eviction threshold, pass patterns, the
// poisoning guard's warning and exposure refusal, the memory estimate, the
// removed key and the digest with its two events.
#include "config/validate/cache_checks.hpp"

#include <gtest/gtest.h>

#include "config/validate/hash_algorithm_check.hpp"
#include "config/validate/poisoning_checks.hpp"
#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;

using Texts = std::vector<std::string>;

TEST(CacheSteps, BoundsAndRemovedKey) {
    const std::string removed =
        "The `include_query` option has been removed. Query parameters are always included in "
        "cache keys. Use "
        "`ignore_query_params` to exclude specific parameters, or set `normalize_query = false` to "
        "disable query "
        "normalization.";
    struct Case {
        StepFn step;
        std::string text, want;
    } cases[] = {
        {check_cache_size, "", ""},
        {check_cache_size, "[cache]\nmax_memory = \"0\"\nmax_entry_size = \"0\"\n",
         "Cache max_memory must be greater than 0"},
        {check_cache_size, "[cache]\nmax_memory = \"100\"\nmax_entry_size = \"100\"\n", ""},
        {check_cache_size, "[cache]\nmax_memory = \"100\"\nmax_entry_size = \"101\"\n",
         "Cache max_entry_size cannot exceed max_memory"},
        {check_eviction_threshold, "[cache.eviction]\nlow_memory_threshold = 100\n", ""},
        {check_eviction_threshold, "[cache.eviction]\nlow_memory_threshold = 101\n",
         "Cache eviction low_memory_threshold must be between 0 and 100"},
        {check_removed_include_query, "", ""},
        {check_removed_include_query, "[cache.key]\ninclude_query = false\n", removed},
    };
    for (const Case& c : cases) EXPECT_EQ(step_failure(c.step, c.text), c.want) << c.text;
}

TEST(CacheSteps, PassPatternsNamedByPosition) {
    // The loader refuses a bad pattern first, so the configuration is edited
    // after loading to reach the step's own text.
    Config config = without_listeners("");
    config.cache.key.pass_patterns = {"^/a", "b+", "(c", "("};
    FakeWorld world;
    EXPECT_EQ(failure_of(check_pass_patterns(config, world.context())),
              "Invalid regex in cache.key.pass_patterns[2]: missing ): (c");
    config.cache.key.pass_patterns.resize(2);
    EXPECT_EQ(failure_of(check_pass_patterns(config, world.context())), "");
}

TEST(CacheSteps, HostCheckWarningThenExposure) {
    const std::string warning =
        "WARN Cache poisoning: the HOST CHECK IS INACTIVE — cache.poisoning.known_hosts is empty, "
        "so any Host header "
        "is accepted and a spoofed Host can key a cache entry. Set `cache.poisoning.known_hosts = "
        "[\"shop.example.com\", ...]` (or per-site `server_name`, which populates it "
        "automatically) to turn the "
        "check on. Vary limits, the header allowlist and header stripping are active regardless.";
    const std::string exposure =
        "cache.poisoning.enabled = true but known_hosts is empty, and this instance has a "
        "publicly-reachable "
        "listener. Corvane will not guess your hostnames — an invented allowlist either rejects "
        "real traffic or "
        "protects nothing. Set `cache.poisoning.known_hosts = [\"shop.example.com\", ...]` to the "
        "hostnames this "
        "instance serves (per-site `server_name` entries populate it automatically), or set "
        "`cache.poisoning.enabled = false` if you accept the risk. A loopback-only instance starts "
        "with a warning "
        "instead, since a reverse proxy in front of it is the normal topology.";
    auto listeners = [](std::initializer_list<const char*> addresses) {
        std::string t;
        for (const char* a : addresses)
            t += "[[server.listeners]]\naddress = \"" + std::string(a) + "\"\n";
        return t;
    };
    struct Case {
        std::string text;
        size_t warnings;
        std::string want;
    } cases[] = {
        {listeners({"127.0.0.1:80", "127.9.9.9:81", "[::1]:82"}), 1, ""},
        {listeners({"127.0.0.1:80", "0.0.0.0:81"}), 1, exposure},
        {listeners({"[::]:80"}), 1, exposure},
        {listeners({"[::ffff:127.0.0.1]:80"}), 1, exposure},
        {listeners({"0.0.0.0:80"}) + "socket = \"/run/c.sock\"\n", 1, exposure},
        {listeners({"0.0.0.0:80"}) + "[cache.poisoning]\nknown_hosts = [\"a.test\"]\n", 0, ""},
        {listeners({"0.0.0.0:80"}) + "[cache.poisoning]\nenabled = false\n", 0, ""},
        // Site host names fill the list when loading.
        {listeners({"0.0.0.0:80"}) +
             "[[sites]]\n[sites.site]\nname = \"s\"\nserver_name = [\"s.test\"]\n",
         0, ""},
    };
    for (const Case& c : cases) {
        const Config config = unchecked("[server]\n" + c.text);
        FakeWorld world;
        EventCapture capture;
        EXPECT_EQ(failure_of(check_poisoning_host_check(config, world.context())), "");
        EXPECT_EQ(capture.events(), Texts(c.warnings, warning)) << c.text;
        EXPECT_EQ(failure_of(check_cache_poisoning_exposure(config, world.context())), c.want)
            << c.text;
    }
}

TEST(CacheSteps, MemoryOverheadSaturates) {
    struct Case {
        std::string cache;
        Texts events;
    } cases[] = {
        {"max_memory = \"1\"\nmin_entry_overhead = \"1048576\"\n",
         {}},                                                 // max_entries left at its default
        {"max_entries = 1000000\nmax_memory = \"1\"\n", {}},  // written, but the default value
        {"max_entries = 2000000\nmin_entry_overhead = \"0\"\nmax_memory = \"1\"\n", {}},
        {"max_entries = 2000000\nmin_entry_overhead = \"4096\"\nmax_memory = \"8192000000\"\n", {}},
        {"max_entries = 2000000\nmin_entry_overhead = \"4096\"\nmax_memory = \"1073741824\"\n",
         {"WARN max_entries * min_entry_overhead (8192000000) exceeds max_memory (1073741824). Not "
          "all entries may fit "
          "in memory at once. {max_entries=2000000} {min_entry_overhead=4096} "
          "{max_memory=1073741824}"}},
    };
    for (const Case& c : cases) {
        EventCapture capture;
        EXPECT_EQ(step_failure(check_memory_overhead, "[cache]\n" + c.cache), "");
        EXPECT_EQ(capture.events(), c.events) << c.cache;
    }
    // The product saturates instead of wrapping to a small number.
    Config config = without_listeners("");
    config.cache.max_entries = (uint64_t(1) << 63) + 1;
    config.cache.min_entry_overhead.bytes = 2;
    config.cache.max_memory.bytes = UINT64_MAX - 1;
    EventCapture capture;
    FakeWorld world;
    EXPECT_EQ(failure_of(check_memory_overhead(config, world.context())), "");
    EXPECT_EQ(
        capture.events(),
        Texts{"WARN max_entries * min_entry_overhead (18446744073709551615) exceeds max_memory "
              "(18446744073709551614). Not all entries may fit in memory at once. "
              "{max_entries=9223372036854775809} {min_entry_overhead=2} "
              "{max_memory=18446744073709551614}"});
    config.cache.max_memory.bytes = UINT64_MAX;
    EXPECT_EQ(failure_of(check_memory_overhead(config, world.context())), "");
    EXPECT_EQ(capture.events().size(), 1u);
}

TEST(CacheSteps, HashAlgorithmRefusalAndEvents) {
    const std::string refusal =
        "cache.key.hash_algorithm = \"xxhash3\" is non-cryptographic and vulnerable to crafted-URL "
        "collisions (cache "
        "poisoning). Use \"sha256\" (default) for any deployment that serves untrusted clients, "
        "runs multi-tenant "
        "traffic, or is reachable from the public internet. If you are operating a trusted, "
        "internal, single-tenant "
        "cache and have explicitly accepted the collision risk, set "
        "`cache.key.i_understand_collisions = true`.";
    const std::string acknowledged =
        "WARN cache.key.hash_algorithm is non-cryptographic — collision-based cache poisoning is "
        "possible. This was "
        "explicitly acknowledged via `i_understand_collisions = true`. Do NOT use this "
        "configuration on public-facing "
        "or multi-tenant deployments.";
    const std::string deprecated =
        "WARN cache.key.hash_algorithm = \"none\" is deprecated and falls back to SHA-256 "
        "internally. Update your "
        "config to set `hash_algorithm = \"sha256\"` explicitly.";
    struct Case {
        std::string key, want;
        Texts events;
    } cases[] = {
        {"hash_algorithm = \"xxhash3\"", refusal, {}},
        {"hash_algorithm = \"md5\"", std::string(refusal).replace(28, 7, "md5"), {}},
        {"hash_algorithm = \"xxhash3\"\ni_understand_collisions = true",
         "",
         {acknowledged + " {algorithm=XxHash3}"}},
        {"hash_algorithm = \"md5\"\ni_understand_collisions = true",
         "",
         {acknowledged + " {algorithm=Md5}"}},
        {"hash_algorithm = \"raw\"", "", {deprecated}},
        {"hash_algorithm = \"none\"\ni_understand_collisions = true", "", {deprecated}},
        {"hash_algorithm = \"sha256\"", "", {}},
    };
    for (const Case& c : cases) {
        EventCapture capture;
        EXPECT_EQ(step_failure(check_cache_key_hash_algorithm, "[cache.key]\n" + c.key + "\n"),
                  c.want)
            << c.key;
        EXPECT_EQ(capture.events(), c.events) << c.key;
    }
}

}  // namespace
}  // namespace corvane::config

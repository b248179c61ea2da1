#include "config/loader/post_load.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/engine/regex_engine.hpp"
#include "config/loader/known_hosts.hpp"
#include "config/types/show_test_support.hpp"
#include "util/events.hpp"

using namespace corvane;
using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

struct Seen {
    events::Level level;
    std::string target;
    std::string message;
    std::vector<std::pair<std::string, std::string>> fields;
};
std::vector<Seen> g_events;
void collect(const events::Event& e) {
    Seen s{e.level, std::string(e.target), std::string(e.message), {}};
    for (const events::Field& f : e.fields) s.fields.emplace_back(std::string(f.name), f.value);
    g_events.push_back(std::move(s));
}
struct EventCapture {
    EventCapture() {
        g_events.clear();
        events::install_sink(collect, events::Level::Trace);
    }
    ~EventCapture() { events::install_sink(nullptr, events::Level::Warn); }
};

using Names = std::vector<std::string>;

TEST(KnownHosts, CollectedFromEverySiteInByteOrder) {
    struct Case {
        std::vector<Names> sites;
        Names want;
    };
    const Case cases[] = {
        {{{"b.example", "*.example"}, {"a.example", "b.example"}}, {"a.example", "b.example"}},
        {{{"b"}, {"a"}, {"a"}}, {"a", "b"}},
        {{{"a.*.example", "x*", "*"}}, {}},
        {{{"a.example", "A.example"}}, {"A.example", "a.example"}},
        {{{"a.example.", "a.example:8080", ""}}, {"", "a.example.", "a.example:8080"}},
        {{{"ab"}, {"a"}}, {"a", "ab"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<SiteView> views;
        for (const Names& n : c.sites) views.push_back(SiteView{"s", n, nullptr});
        EXPECT_EQ(collect_known_hosts(views), c.want);
    }
}

TEST(KnownHosts, FilledOnlyWhenTheGuardIsOnAndEmpty) {
    const Names first = {"b.example", "*.example"}, second = {"a.example", "b.example"};
    const SiteView sites[] = {{"one", first, nullptr}, {"two", second, nullptr}};
    EventCapture capture;
    PoisoningGuardConfig guard;
    populate_known_hosts(guard, sites);
    EXPECT_EQ(guard.known_hosts, (Names{"a.example", "b.example"}));
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].level, events::Level::Debug);
    EXPECT_EQ(g_events[0].target, "corvane_core::config::types");
    EXPECT_EQ(g_events[0].message, "Auto-populated cache.poisoning.known_hosts");
    EXPECT_EQ(g_events[0].fields,
              (std::vector<std::pair<std::string, std::string>>{{"count", "2"}}));

    g_events.clear();
    PoisoningGuardConfig configured;
    configured.known_hosts = {"z", "y"};
    populate_known_hosts(configured, sites);
    EXPECT_EQ(configured.known_hosts, (Names{"z", "y"}));
    PoisoningGuardConfig off;
    off.enabled = false;
    populate_known_hosts(off, sites);
    EXPECT_TRUE(off.known_hosts.empty());
    const Names wild = {"*.example"};
    PoisoningGuardConfig none;
    populate_known_hosts(none, std::vector<SiteView>{{"w", wild, nullptr}});
    EXPECT_TRUE(none.known_hosts.empty());
    EXPECT_TRUE(g_events.empty());
}

TEST(PostLoadSteps, AliasesAreCopiedPerScopeAndSitesKeepTheirOwnGuard) {
    CacheConfig top, own;
    top.poisoning.host_aliases = {{"www.example.com", "example.com"}};
    own.poisoning.host_aliases = {{"m.example", "example"}};
    top.key.poisoning_host_aliases = {{"stale", "entry"}};
    const Names names = {"site.example"};
    const SiteView sites[] = {{"with", names, &own}, {"without", names, nullptr}};
    ASSERT_EQ(apply_post_load_steps(top, sites), std::nullopt);
    EXPECT_EQ(top.key.poisoning_host_aliases, top.poisoning.host_aliases);
    EXPECT_EQ(own.key.poisoning_host_aliases, own.poisoning.host_aliases);
    EXPECT_EQ(top.poisoning.known_hosts, names);
    EXPECT_TRUE(own.poisoning.known_hosts.empty());
}

TEST(PostLoadSteps, EmergencyRetentionFromTheLongestBotTtl) {
    const Duration hour = Duration::from_secs(3600);
    struct Case {
        const char* name;
        bool bot_ttl, lurker;
        Duration retention, default_ttl;
        std::vector<Duration> rules;
        Duration want;
    };
    const Case cases[] = {
        {"rule longest",
         true,
         true,
         {},
         hour,
         {Duration::from_secs(7200), Duration::from_secs(1800)},
         Duration::from_secs(7200)},
        {"default longest", true, true, {}, hour, {Duration::from_secs(60)}, hour},
        {"explicit kept",
         true,
         true,
         Duration::from_secs(5),
         hour,
         {Duration::from_secs(7200)},
         Duration::from_secs(5)},
        {"lurker off", true, false, {}, hour, {}, {}},
        {"policy off", false, true, {}, hour, {}, {}},
        {"nanoseconds",
         true,
         true,
         {},
         Duration{},
         {Duration{0, 500}, Duration{0, 200}},
         Duration{0, 500}},
        {"all zero", true, true, {}, Duration{}, {Duration{}}, Duration{}},
    };
    for (const Case& c : cases) {
        EventCapture capture;
        CacheConfig cache;
        cache.bot_ttl.enabled = c.bot_ttl;
        cache.ban_lurker.enabled = c.lurker;
        cache.emergency_retention = c.retention;
        cache.bot_ttl.default_ttl = c.default_ttl;
        for (Duration ttl : c.rules) cache.bot_ttl.rules.push_back({"x", ttl, nullptr});
        ASSERT_EQ(apply_post_load_steps(cache, {}), std::nullopt);
        EXPECT_EQ(cache.emergency_retention, c.want) << c.name;
        const bool derived = c.retention.is_zero() && !c.want.is_zero();
        ASSERT_EQ(g_events.size(), derived ? 1u : 0u) << c.name;
        if (!derived) continue;
        EXPECT_EQ(g_events[0].level, events::Level::Info);
        EXPECT_EQ(g_events[0].target, "corvane_core::config::loader");
        EXPECT_THAT(g_events[0].message,
                    StartsWith("[cache].emergency_retention was not set; derived it from the "
                               "longest [cache.bot_ttl] TTL"));
        EXPECT_EQ(g_events[0].fields, (std::vector<std::pair<std::string, std::string>>{
                                          {"retention_secs", std::to_string(c.want.secs)}}))
            << c.name;
    }
}

// A site entry with its own cache table holding `cache_lines`.
std::string site(const std::string& name, const std::string& cache_lines) {
    std::string out = "\n[[sites]]\nsite = { name = \"" + name + "\", server_name = [\"" + name +
                      ".example\"] }\n";
    if (!cache_lines.empty()) out += "[sites.cache.key]\n" + cache_lines;
    return out;
}

TEST(PostLoadSteps, TheFirstFailureEndsTheLoad) {
    const std::string bad_key = "[cache.key]\npass_patterns = [\"(\"]\n";
    const std::string bad_rule = "[[cache.bot_ttl.rules]]\npattern = \"[\"\nttl = \"1h\"\n";
    const std::string site_bad_key = "pass_patterns = [\"(\"]\n";
    const std::string site_bad_rule =
        "[[sites.cache.bot_ttl.rules]]\npattern = \"[\"\nttl = \"1h\"\n";
    struct Case {
        std::string text;
        std::string starts;
    };
    const std::string failed = "Configuration error: Configuration validation failed: ";
    const Case cases[] = {
        {kServer + bad_key + bad_rule + site("a", site_bad_key),
         failed + "Invalid pass_pattern regex '(': "},
        {kServer + bad_rule + site("a", site_bad_key),
         failed + "Invalid bot TTL regex pattern '[': "},
        {kServer + site("a", "") + site("b", "pass_patterns = [\"ok\"]\n") +
             site("c", site_bad_key),
         failed + "site 'c': Invalid pass_pattern regex '(': "},
        {kServer + site("a", "pass_patterns = [\"ok\"]\n" + site_bad_rule),
         failed + "site 'a': Invalid bot TTL regex pattern '[': "},
        {kServer + site("a", site_bad_key + site_bad_rule),
         failed + "site 'a': Invalid pass_pattern regex '(': "},
        // A disabled policy is compiled too.
        {kServer + "[cache.bot_ttl]\nenabled = false\n" + bad_rule,
         failed + "Invalid bot TTL regex pattern '[': "},
    };
    for (const Case& c : cases) {
        LoadResult checked = load_snippet(c.text);
        ASSERT_FALSE(checked) << c.text;
        EXPECT_THAT(checked.error().display(), StartsWith(c.starts)) << c.text;
        // Without the configuration checks the load fails alike.
        LoadResult unchecked = load_unchecked(c.text);
        ASSERT_FALSE(unchecked) << c.text;
        EXPECT_EQ(unchecked.error().display(), checked.error().display());
    }
}

// Every compiled pattern of a configuration counts against one total: the
// kept ones when they are compiled after reading, all of them again when the
// checks compile them. The limit is lowered so that a third short pattern
// crosses it.
TEST(PostLoadSteps, CompiledPatternsShareOneBudget) {
    std::string error;
    const auto one = compile_regex(".{100}", &error);
    ASSERT_TRUE(one) << error;
    const size_t limit = compiled_size(*one) * 5 / 2;
    RegexTotalLimitForTests lowered(limit);

    const std::string three = R"([".{100}", ".{100}", ".{100}"])";
    const std::string rules = "[[cache.bot_ttl.rules]]\npattern = \".{100}\"\nttl = \"1h\"\n";
    const std::string over = "Configuration error: Configuration validation failed: ";
    const std::string limit_text =
        "Compiled regexes of one configuration exceed the total size limit of " +
        std::to_string(limit) + " bytes at ";
    struct Case {
        std::string text;
        std::string refusal;  // empty: loads
        bool checks_only;     // refused only when the checks run
    };
    const Case cases[] = {
        {kServer + "[cache.key]\npass_patterns = [\".{100}\", \".{100}\"]\n", "", false},
        {kServer + "[cache.key]\npass_patterns = " + three + "\n",
         over + limit_text + "cache.key.pass_patterns[2].", false},
        {kServer + "[cache.key]\npass_patterns = [\".{100}\"]\n" + rules + rules,
         over + limit_text + "cache.bot_ttl.rules[1].pattern.", false},
        {kServer + site("a", "pass_patterns = " + three + "\n"),
         over + "site 'a': " + limit_text + "cache.key.pass_patterns[2].", false},
        {kServer + "[logging.request]\nredact_patterns = " + three + "\n",
         over + limit_text + "logging.request.redact_patterns[2].", true},
        // Kept patterns are counted once after reading and once by the checks.
        {kServer + "[cache.key]\npass_patterns = [\".{100}\", "
                   "\".{100}\"]\n[logging.request]\nredact_patterns = "
                   "[\".{100}\"]\n",
         over + limit_text + "logging.request.redact_patterns[0].", true},
    };
    for (const Case& c : cases) {
        LoadResult checked = load_snippet(c.text);
        LoadResult unchecked = load_unchecked(c.text);
        if (c.refusal.empty()) {
            EXPECT_TRUE(checked) << c.text << checked.error().display();
            continue;
        }
        ASSERT_FALSE(checked) << c.text;
        EXPECT_EQ(checked.error().display(), c.refusal);
        EXPECT_EQ(bool(unchecked), c.checks_only) << c.text;
    }
}

TEST(PostLoadSteps, ALoadedConfigurationCarriesTheDerivedFields) {
    LoadResult r = load_snippet(
        kServer + std::string(R"([cache]
[cache.key]
pass_patterns = ["^/api/"]
bypass_cookies = ["NoCache"]
[cache.poisoning.host_aliases]
"www.example.com" = "example.com"
[cache.bot_ttl]
enabled = true
[[cache.bot_ttl.rules]]
pattern = "Googlebot"
ttl = "2h"
)") + site("shop", "bypass_cookies = [\"X\"]\n") +
        "\n[[sites]]\nsite = { name = \"blog\", domains = [\"blog.example\", \"*.blog.example\"], "
        "enabled = false }\n");
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->cache.key.compiled_pass_patterns.size(), 1u);
    EXPECT_EQ(r->cache.key.bypass_cookies_lower, (std::set<std::string>{"nocache"}));
    EXPECT_EQ(r->cache.key.poisoning_host_aliases, r->cache.poisoning.host_aliases);
    ASSERT_EQ(r->cache.bot_ttl.rules.size(), 1u);
    EXPECT_TRUE(r->cache.bot_ttl.rules[0].compiled_pattern);
    EXPECT_EQ(r->cache.poisoning.known_hosts, (Names{"blog.example", "shop.example"}));
    EXPECT_EQ(r->cache.emergency_retention, Duration::from_secs(7200));
    // The derived fields never reach config.show; the completed fields do.
    const std::string toml = show_toml(*r);
    EXPECT_THAT(toml, Not(HasSubstr("compiled")));
    EXPECT_THAT(toml, Not(HasSubstr("bypass_cookies_lower")));
    EXPECT_THAT(toml, Not(HasSubstr("poisoning_host_aliases")));
    EXPECT_THAT(toml, HasSubstr("\nemergency_retention = \"2h\"\n"));
    EXPECT_THAT(toml,
                HasSubstr("\n[[cache.bot_ttl.rules]]\npattern = \"Googlebot\"\nttl = \"2h\"\n"));
    EXPECT_THAT(show_json(*r), Not(HasSubstr("compiled")));
}

}  // namespace

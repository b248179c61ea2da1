// The advisory collectors: which settings give a finding, in which order and
// under which label. The full texts are checked by the config.check runs.
#include <gtest/gtest.h>

#include "config/validate/collectors.hpp"
#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;
using Texts = std::vector<std::string>;

std::string listeners(std::initializer_list<const char*> addresses) {
    std::string out = "[server]\n";
    for (const char* a : addresses)
        out += "[[server.listeners]]\naddress = \"" + std::string(a) + "\"\n";
    return out;
}
const std::string kLoopback = listeners({"127.0.0.1:8080"});

struct Case {
    std::string config;
    Texts prefixes;  // the beginning of each finding, in order
};

// Each case's findings, in order, begin with its prefixes.
void run_table(FindingTexts (*collect)(const Config&), const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        FindingTexts found = collect(unchecked(c.config));
        Texts heads;
        for (size_t i = 0; i < found.size(); ++i)
            heads.push_back(
                found[i].substr(0, i < c.prefixes.size() ? c.prefixes[i].size() : found[i].size()));
        EXPECT_EQ(heads, c.prefixes) << c.config;
    }
}

TEST(OperatorWarnings, ConditionsAndOrder) {
    const std::string backend = "[[backends]]\nname = \"app\"\nhost = \"127.0.0.1\"\nport = 80\n";
    const std::string rule =
        "[[rules.request]]\nname = \"office\"\nmatch = { client_ip = [\"10.0.0.0/8\"] }\n"
        "action = \"pass\"\n";
    run_table(
        collect_operator_warnings,
        {
            {kLoopback, {}},
            // Default backend and a listener on every address: health, per-IP limit, public
            // ingress.
            {listeners({"0.0.0.0:80"}) + backend,
             {"Backend app: [backends.health].path uses",
              "[server.listeners][0]: [server.limits].max_conn",
              "[security].public_ingress is not set, an"}},
            {kLoopback + backend + "[backends.health]\nenabled = false\n", {}},
            {kLoopback + backend + "[backends.health]\npath = \"/status\"\n", {}},
            {listeners({"0.0.0.0:80"}) + "[server.limits]\nmax_connections_per_ip = 101\n",
             {"[security].public_ingress is not set, an"}},
            // Trusted proxies make even a loopback listener's limit count per proxy; Unix sockets
            // are skipped.
            {kLoopback + "[security]\ntrusted_proxies = [\"10.0.0.0/8\"]\n",
             {"[server.listeners][0]: [server.limits].max_conn"}},
            {listeners({"0.0.0.0:80"}) + "socket = \"/run/c.sock\"\n", {}},
            // PROXY protocol: optional without trusted proxies, nothing more for that listener.
            {listeners({"127.0.0.1:80", "10.0.0.1:81"}) +
                 "proxy_protocol = \"optional\"\n[security]\npublic_ingress = \"edge\"\n",
             {"[server.listeners][1].proxy_protocol=optional h"}},
            {listeners({"10.0.0.1:81"}) +
                 "proxy_protocol = \"optional\"\nproxy_protocol_trusted_proxies = "
                 "[\"10.0.0.0/8\"]\n"
                 "[security]\npublic_ingress = \"edge\"\n",
             {}},
            // Client-address rules only matter with trusted proxies.
            {kLoopback + rule, {}},
            {kLoopback + rule + "[security]\ntrusted_proxies = [\"10.0.0.0/8\"]\n",
             {"[server.listeners][0]: [server.limits].max_conn",
              "Request rule office matches on client_ip, and"}},
            {kLoopback + "[[rules.request]]\nname = \"r\"\nmatch = { client_ip = [], not_client_ip "
                         "= [\"1.2.3.4\"] }\n"
                         "action = \"pass\"\n[security]\ntrusted_proxies = [\"10.0.0.0/8\"]\n"
                         "[server.limits]\nmax_connections_per_ip = 500\n",
             {"Request rule r matches on client_ip and not_client_ip, a"}},
            // public_ingress = "none": only public addresses count.
            {listeners({"0.0.0.0:80", "[::]:80"}) +
                 "[security]\npublic_ingress = \"none\"\n"
                 "[server.limits]\nmax_connections_per_ip = 500\n",
             {}},
            {listeners({"203.0.113.7:80"}) + "[security]\npublic_ingress = \"none\"\n"
                                             "[server.limits]\nmax_connections_per_ip = 500\n",
             {"[security].public_ingress = \"none\" says the public cannot reach any listener, but "
              "the listener "
              "203.0.113.7:80 is on"}},
            {listeners({"203.0.113.7:80", "10.0.0.1:80", "[2001:db8::1]:80"}) +
                 "[security]\npublic_ingress = \"none\"\n[server.limits]\nmax_connections_per_ip = "
                 "500\n",
             {"[security].public_ingress = \"none\" says the public cannot reach any listener, but "
              "the listeners "
              "203.0.113.7:80, [2001:db8::1]:80 are on"}},
            {listeners({"203.0.113.7:80"}) + "[security]\npublic_ingress = \"edge\"\n"
                                             "[server.limits]\nmax_connections_per_ip = 500\n",
             {}},
            {listeners({"127.0.0.1:80", "0.0.0.0:81", "[::]:82"}) +
                 "[server.limits]\nmax_connections_per_ip = 500\n",
             {"[security].public_ingress is not set, and other hosts can connect to 0.0.0.0:81, "
              "[::]:82. C"}},
        });
}

TEST(CookieSpelling, LabelsAndCanonicalNames) {
    const std::string sites =
        "[[sites]]\nsite = { name = \"plain\" }\n"
        "[[sites]]\nsite = { name = \"shop\" }\ncache = { key = { vary_cookies = [\"a\", "
        "\"PHPSESSid\"] } }\n";
    const std::string commerce =
        "[commerce]\nrest = { cache_key_cookies = [\"x-magento-vary\"] }\n"
        "graphql = { auth_variant_cookies = [1, \"phpsessid\"], cache_key_cookies = \"x\" }\n";
    run_table(collect_cookie_spelling_warnings,
              {
                  {kLoopback + "[cache.key]\nvary_cookies = [\"PHPSESSID\", \"X-Magento-Vary\", "
                               "\"PHPSESSIDX\"]\n",
                   {}},
                  {kLoopback + "[cache.key]\nvary_cookies = [\"phpsessid\", \"x-magento-vary\"]\n",
                   {"[cache.key].vary_cookies[0]: configured cookie \"phpsessid\" differs only by "
                    "case from "
                    "\"PHPSESSID\";",
                    "[cache.key].vary_cookies[1]: configured cookie \"x-magento-vary\" differs "
                    "only by case from "
                    "\"X-Magento-Vary\";"}},
                  {kLoopback + commerce + sites,
                   {"site shop: [cache.key].vary_cookies[1]: configured cookie \"PHPSESSid\" "
                    "differs only by case f",
                    "[commerce.graphql].auth_variant_cookies[1]: configured cookie \"phpsessid\" "
                    "differs only by ca",
                    "[commerce.rest].cache_key_cookies[0]: configured cookie \"x-magento-vary\" "
                    "differs only by case"}},
                  {"commerce = 3\n" + kLoopback, {}},
              });
}

TEST(CacheAdvisories, NormalizeArrayExcludeInEveryScope) {
    run_table(
        collect_normalize_array_exclude_warnings,
        {
            {kLoopback, {}},
            {kLoopback +
                 "[cache.key]\nnormalize_array_exclude = []\n"
                 "[[sites]]\nsite = { name = \"a\" }\ncache = { max_entries = 5 }\n"
                 "[[sites]]\nsite = { name = \"b\" }\n"
                 "[[sites]]\nsite = { name = \"c\" }\ncache = { key = { normalize_array_exclude = "
                 "[\"x\"] } }\n",
             {"[cache.key].normalize_array_exclude has no effect",
              "[[sites]] \"c\": [cache.key].normalize_array_exclude has no effect"}},
        });
    EXPECT_EQ(
        collect_normalize_array_exclude_warnings(
            unchecked(kLoopback + "[cache.key]\nnormalize_array_exclude = []\n"))
            .at(0)
            .substr(50),
        "since 1.8.0: query parameters keep their order and duplicates unless [cache.key.params] "
        "declares them a "
        "\"set\". Remove it; to sort a parameter's values, declare `<name> = { kind = \"set\" }`.");
}

TEST(CacheAdvisories, BotTtlRetentionShortfall) {
    const std::string on = "[cache.bot_ttl]\nenabled = true\n";
    run_table(collect_bot_ttl_retention_warnings,
              {
                  {kLoopback + "[cache]\nemergency_retention = \"1800s\"\n" + on,
                   {"[cache].emergency_retention (1800s) is shorter than the longest "
                    "[cache.bot_ttl] TTL (3600s)."}},
                  {kLoopback + "[cache]\nemergency_retention = \"1800s\"\n" + on +
                       "[cache.ban_lurker]\nenabled = false\n",
                   {}},
                  {kLoopback + "[cache]\nemergency_retention = \"1800s\"\n", {}},
                  {kLoopback + "[cache]\nemergency_retention = \"3600s\"\n" + on, {}},
                  // A rule's longer TTL counts.
                  {kLoopback + "[cache]\nemergency_retention = \"3600s\"\n" + on +
                       "[[cache.bot_ttl.rules]]\npattern = \"bot\"\nttl = \"2h\"\n",
                   {"[cache].emergency_retention (3600s) is shorter than the longest "
                    "[cache.bot_ttl] TTL (7200s)."}},
              });
    // Fractions decide the comparison; the shortfall drops the fraction.
    FindingTexts f = collect_bot_ttl_retention_warnings(
        unchecked(kLoopback + "[cache]\nemergency_retention = \"3599.5s\"\n" + on));
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NE(f[0].find("(3599s) is shorter"), std::string::npos) << f[0];
    EXPECT_NE(f[0].find("closes — 0s early here. Set `emergency_retention = \"3600s\"`"),
              std::string::npos)
        << f[0];
}

TEST(CacheAdvisories, TagCapacity) {
    run_table(
        collect_cache_tag_capacity_warnings,
        {
            {kLoopback + "[cache.tags]\nmax_tags_per_entry = 200\n", {}},
            {kLoopback + "[cache.tags]\nmax_tags_per_entry = 199\n",
             {"global: cache.tags.max_tags_per_entry=199 is below 200 with X-Magento-Tags "
              "enabled;"}},
            {kLoopback + "[cache.tags]\nmax_tags_per_entry = 1\nheaders = [\"Cache-Tag\"]\n"
                         "additional_headers = [\"X-Magento-Tags\"]\n",
             {}},
            {kLoopback + "[cache.tags]\nmax_tags_per_entry = 1\nheaders = [\"x-magento-tags\"]\n",
             {"global: cache.tags.max_tags_per_entry=1 is below 200 with X-Magento-Tags enabled;"}},
            {kLoopback + "[[sites]]\nsite = { name = \"shop\" }\ncache = { tags = { "
                         "max_tags_per_entry = 50 } }\n",
             {"shop: cache.tags.max_tags_per_entry=50 is below 200 with X-Magento-Tags enabled;"}},
        });
}

TEST(SiteAdvisories, DuplicateNamesAndPersistence) {
    const std::string site = "[[sites]]\nsite = { name = \"shop\" }\n";
    run_table(collect_duplicate_site_warnings,
              {
                  {kLoopback + site + "[[sites]]\nsite = { name = \"Shop\" }\n", {}},
                  {kLoopback + site + site + site,
                   {"[[sites]] \"shop\": more than one", "[[sites]] \"shop\": more than one"}},
              });
    run_table(collect_persistence_recovery_warnings,
              {
                  {kLoopback, {}},
                  {kLoopback + "[persistence]\n", {}},
                  {kLoopback + "[persistence]\nenabled = true\nload_on_startup = false\n", {}},
                  {kLoopback + "[persistence]\nenabled = true\n",
                   {"persistence.load_on_startup=true: warm restore"}},
              });
}

}  // namespace
}  // namespace corvane::config

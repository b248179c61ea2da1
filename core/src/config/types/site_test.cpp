/*
 * Reads SiteInfo on its own through the record test helpers, and whole `[[sites]]` lists through
 * the real loader, checking the written TOML and JSON. The tests contrast the lenient SiteInfo
 * (unknown keys skipped, `domains` read as server_name) with the strict entry record. They show
 * that a site's cache and ttl tables are complete records rather than overlays of the root's. They
 * also follow per-site include files into entries, and a backend key password into redacted output
 * and errors.
 */
#include "config/types/site.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/types/cache/record_test_support.hpp"
#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

// The entry record's keys in declared order, as each unknown-field message for an entry lists
// them. `include` is not among them.
const std::string kEntryKeys = "one of `site`, `cache`, `ttl`, `backends`, `directors`";

// description stays absent and enabled stays true, the struct's defaults, so a case that needs
// either value must set it itself.
SiteInfo named(std::string name, std::vector<std::string> server_name = {}) {
    SiteInfo s;
    s.name = std::move(name);
    s.server_name = std::move(server_name);
    return s;
}

TEST(SiteInfoRecord, AcceptedForms) {
    // server_name keeps duplicates and order: shop.example.com appears twice and reads back twice.
    SiteInfo described =
        named("shop", {"shop.example.com", "*.shop.example.com", "shop.example.com"});
    described.description = "The Shop";
    described.enabled = false;
    // Unknown keys, including a differently cased `Name`, are skipped. A positional array fills
    // name, server_name, description and enabled in that order, and a fifth element is dropped.
    expect_readings<SiteInfo>({
        {"{ name = \"shop\" }", named("shop")},
        {"{ name = \"shop\", domains = [\"a.example\"] }", named("shop", {"a.example"})},
        {"{ name = \"shop\", owner = { team = \"web\" }, Name = 1 }", named("shop")},
        {"[\"shop\"]", named("shop")},
        {"[\"shop\", [\"a.example\"], \"d\", true, \"fifth\"]",
         [] {
             SiteInfo s = named("shop", {"a.example"});
             s.description = "d";
             return s;
         }()},
        {"{ name = \"shop\", server_name = [\"shop.example.com\", \"*.shop.example.com\", "
         "\"shop.example.com\"], "
         "description = \"The Shop\", enabled = false }",
         described},
    });
    expect_round_trip(described);
    // The absent description is left out, but enabled = true is written even though it is the
    // default.
    EXPECT_EQ(*to_toml(named("shop", {"a.example"})),
              "name = \"shop\"\nserver_name = [\"a.example\"]\nenabled = true\n");
    // A JSON null description reads as absent, and the unknown `extra` member is skipped.
    auto json = read_json<SiteInfo>(R"({"name": "shop", "description": null, "extra": [1]})");
    ASSERT_TRUE(json) << json.error().text();
    EXPECT_EQ(*json, named("shop"));
}

TEST(SiteInfoRecord, RefusedForms) {
    // Giving both server_name and its alias domains counts as a duplicate of server_name.
    expect_toml_refusals<SiteInfo>({
        {"{ server_name = [] }", "missing field `name`"},
        {"{ name = \"s\", server_name = [\"a\"], domains = [\"b\"] }",
         "duplicate field `server_name`"},
        {"[]", "invalid length 0, expected struct SiteInfo with 4 elements"},
        {"\"shop\"", "invalid type: string \"shop\", expected struct SiteInfo"},
        {"1979-05-27", "missing field `name`"},
        {"{ name = 1 }", "invalid type: integer `1`, expected a string"},
        {"{ name = \"s\", domains = \"a\" }", "invalid type: string \"a\", expected a sequence"},
        {"{ name = \"s\", server_name = [1] }", "invalid type: integer `1`, expected a string"},
        {"{ name = \"s\", description = [] }", "invalid type: sequence, expected a string"},
        {"{ name = \"s\", enabled = \"yes\" }", "invalid type: string \"yes\", expected a boolean"},
    });
    // JSON is stricter than TOML here: a five-element array fails with "trailing characters",
    // where TOML drops the fifth element.
    expect_json_refusals<SiteInfo>({
        {"null", "invalid type: null, expected struct SiteInfo"},
        {R"({"name": "a", "name": "b"})", "duplicate field `name`"},
        {R"({"name": "a", "domains": [], "server_name": []})", "duplicate field `server_name`"},
        {R"(["a", [], null, true, 5])", "trailing characters"},
    });
}

// backends and directors are written as empty arrays ahead of the [sites.site] sub-table, while
// the absent description, cache and ttl are left out.
const char* kOneSiteToml = R"([[sites]]
backends = []
directors = []

[sites.site]
name = "shop"
server_name = ["shop.example.com"]
enabled = true
)";

const char* kOneSiteJson = R"("sites": [
    {
      "site": {
        "name": "shop",
        "server_name": [
          "shop.example.com"
        ],
        "description": null,
        "enabled": true
      },
      "cache": null,
      "ttl": null,
      "backends": [],
      "directors": []
    }
  ])";

// A site named by `domains`, with no tables of its own: `server_name` in
// both outputs, no description, cache or TTL table in TOML, nulls in JSON.
TEST(SitesTable, OneSiteShown) {
    // `owner` sits in [sites.site], so SiteInfo skips it; at entry level it would be refused.
    LoadResult r =
        load_snippet(kServer +
                     "[[sites]]\n[sites.site]\nname = \"shop\"\ndomains = [\"shop.example.com\"]\n"
                     "owner = \"web team\"\n");
    ASSERT_TRUE(r) << r.error().display();
    ASSERT_EQ(r->sites.size(), 1u);
    const SiteConfig& site = r->sites[0];
    EXPECT_EQ(site.site, named("shop", {"shop.example.com"}));
    EXPECT_FALSE(site.cache || site.ttl);
    EXPECT_TRUE(site.backends.empty() && site.directors.empty());
    // The sites list is written last in the TOML output, after a blank line.
    EXPECT_THAT(show_toml(*r), EndsWith(std::string("\n\n") + kOneSiteToml));
    EXPECT_EQ(json_member(show_json(*r), "sites"), kOneSiteJson);
    EXPECT_THAT(show_toml(*r), Not(HasSubstr("owner")));
}

TEST(SitesTable, EntryForms) {
    // The top-level `sites = [...]` must come before kServer's table header. `{}` and `[]` each
    // give a default entry. A positional entry fills site, cache, ttl, backends and directors in
    // order, and the six-element entry drops its sixth element.
    LoadResult r =
        load_snippet(R"(sites = [{}, [], [["shop"], { max_entries = 2 }, { default = "1m" }],
         [{ name = "x" }, {}, {}, [], [], "sixth"]]
)" + kServer);
    ASSERT_TRUE(r) << r.error().display();
    ASSERT_EQ(r->sites.size(), 4u);
    for (size_t i : {0u, 1u}) {
        EXPECT_TRUE(same_fields(r->sites[i], SiteConfig{})) << i;
        EXPECT_EQ(r->sites[i].site, named("default"));
    }
    EXPECT_EQ(r->sites[2].site, named("shop"));
    ASSERT_TRUE(r->sites[2].cache && r->sites[2].ttl);
    EXPECT_EQ(r->sites[2].cache->max_entries, 2u);
    // The ttl table's `default` key is read into default_ttl, so "1m" becomes 60 seconds.
    EXPECT_EQ(r->sites[2].ttl->default_ttl, Duration::from_secs(60));
    // An empty `{}` in the cache position still makes the cache present.
    ASSERT_TRUE(r->sites[3].cache);
}

// A site's cache table is complete on its own: keys it leaves out take the
// `[cache]` reader's defaults, not the root table's values.
TEST(SitesTable, SiteCacheDoesNotInherit) {
    LoadResult r =
        load_snippet(kServer +
                     "[cache]\nenabled = false\nmax_entries = 5\n"
                     "[[sites]]\n[sites.site]\nname = \"a\"\n[sites.cache]\nmax_entries = 7\n");
    ASSERT_TRUE(r) << r.error().display();
    ASSERT_TRUE(r->sites.at(0).cache);
    CacheConfig want;
    want.max_entries = 7;
    // want is a default CacheConfig with only max_entries changed, so equality proves that enabled
    // did not take the root's false.
    EXPECT_EQ(*r->sites[0].cache, want);
    EXPECT_FALSE(r->cache.enabled);
}

TEST(SitesTable, RefusedEntries) {
    struct Case {
        std::string snippet;
        std::string message;
    };
    // An entry refuses its own unknown keys (`name` at entry level), whereas SiteInfo skips them.
    // Site backends and directors need the same fields as the root's (`host`, `backends`).
    const Case cases[] = {
        {"sites = 5\n", "invalid type: integer `5`, expected a sequence"},
        {"[sites]\nx = 1\n", "invalid type: map, expected a sequence"},
        {"sites = [\"shop\"]\n", "invalid type: string \"shop\", expected struct SiteConfig"},
        {"[[sites]]\nsite = []\n", "invalid length 0, expected struct SiteInfo with 4 elements"},
        {"[[sites]]\n[sites.site]\ndescription = \"d\"\n", "missing field `name`"},
        {"[[sites]]\n[sites.site]\nname = \"a\"\nserver_name = []\ndomains = []\n",
         "duplicate field `server_name`"},
        {"[[sites]]\nname = \"a\"\n", "unknown field `name`, expected " + kEntryKeys},
        {"[[sites]]\n[sites.cache]\nenabled = \"no\"\n",
         "invalid type: string \"no\", expected a boolean"},
        {"[[sites]]\n[sites.ttl]\nbogus = 1\n", "unknown field `bogus`"},
        {"[[sites]]\n[[sites.backends]]\nname = \"b\"\n", "missing field `host`"},
        {"[[sites]]\n[[sites.directors]]\nname = \"d\"\n", "missing field `backends`"},
        {"[[sites]]\nbackends = {}\n", "invalid type: map, expected a sequence"},
    };
    for (const Case& c : cases) {
        // with_server puts snippets starting with '[' after kServer and all others before it, so
        // each document is valid apart from its bad value.
        const std::string error = load_error(with_server(c.snippet));
        EXPECT_THAT(error, HasSubstr(c.message)) << c.snippet;
    }
    // `site` given as a string: the entry's own member, expected SiteInfo.
    EXPECT_THAT(load_error(kServer + "[[sites]]\nsite = \"shop\"\n"),
                HasSubstr("invalid type: string \"shop\", expected struct SiteInfo"));
}

// A removed per-site table gets the loader's explanation after the message.
TEST(SitesTable, RemovedTableHint) {
    // The strict entry record refuses [sites.tls], and the loader's note follows the reader's
    // message in the same error text.
    const std::string error = load_error(kServer + "[[sites]]\n[sites.tls]\ncert = \"c.pem\"\n");
    EXPECT_THAT(error, HasSubstr("unknown field `tls`, expected " + kEntryKeys));
    EXPECT_THAT(error, HasSubstr("[sites.tls] was REMOVED"));
}

// F16: a site backend's key password is held and redacted exactly like the
// root backend's, in both outputs and in reading errors.
TEST(SitesTable, SiteBackendKeyPasswordNeverShown) {
    const std::string backend = "name = \"origin\"\nhost = \"10.0.0.5\"\nport = 443\ntls = true\n";
    LoadResult r = load_snippet(
        kServer + "[[sites]]\n[sites.site]\nname = \"shop\"\n[[sites.backends]]\n" + backend +
        "[sites.backends.tls_config]\nclient_cert = \"c.pem\"\nclient_key = \"k.pem\"\n"
        "client_key_password = \"site-pw-4711\"\n");
    ASSERT_TRUE(r) << r.error().display();
    const BackendConfig& b = r->sites.at(0).backends.at(0);
    // In memory the password is kept in full and read through view(); only the writers replace it.
    EXPECT_EQ(b.tls_config->client_key_password->view(), "site-pw-4711");
    const std::string toml = show_toml(*r);
    const std::string json = show_json(*r);
    EXPECT_THAT(toml,
                HasSubstr("[sites.backends.tls_config]\nenabled = true\nclient_cert = \"c.pem\"\n"
                          "client_key = \"k.pem\"\nclient_key_password = \"[REDACTED]\"\n"));
    EXPECT_THAT(json, HasSubstr("\"client_key_password\": \"[REDACTED]\""));
    for (const std::string& out : {toml, json}) EXPECT_THAT(out, Not(HasSubstr("site-pw-4711")));

    // When the password has the wrong type, reading fails, and the error names the type but shows
    // the value as [REDACTED].
    const std::string error =
        load_error(kServer + "[[sites]]\n[[sites.backends]]\n" + backend +
                   "[sites.backends.tls_config]\nclient_key_password = 4711\n");
    EXPECT_THAT(error, HasSubstr("invalid type: integer `[REDACTED]`, expected a string"));
    EXPECT_THAT(error, Not(HasSubstr("4711")));
}

// Sites written as TOML read back to the same text in both syntaxes.
TEST(SitesTable, NonDefaultRoundTrip) {
    // round_trip runs with the checks here, so the site's backend and the director naming it must
    // pass them as well.
    std::string shown;
    LoadResult r = round_trip(kServer + R"([[sites]]
[sites.site]
name = "shop"
server_name = ["shop.example.com", "www.shop.example.com"]
description = "The shop"
enabled = false
[sites.cache]
max_entries = 10
[sites.ttl]
default = "2m"
[[sites.backends]]
name = "origin"
host = "10.0.0.5"
port = 8080
[[sites.directors]]
name = "main"
backends = ["origin"]
[[sites]]
[sites.site]
name = "blog"
)",
                              shown);
    ASSERT_TRUE(r) << r.error().display();
    ASSERT_EQ(r->sites.size(), 2u);
    EXPECT_EQ(r->sites[0].site.description, std::optional<std::string>("The shop"));
    EXPECT_EQ(r->sites[0].directors.at(0).name, "main");
    // The bare blog site is written with server_name = [] and enabled = true.
    EXPECT_THAT(shown,
                HasSubstr("[sites.site]\nname = \"blog\"\nserver_name = []\nenabled = true\n"));
}

// Per-site files become entries, in include order; a per-site file's own
// `include` stays in its entry and is refused there.
TEST(SitesTable, PerSiteIncludeTree) {
    TempTree t;
    const auto root = t.write("corvane.toml", "include = \"sites/*.toml\"\n" + kServer +
                                                  "[[sites]]\n[sites.site]\nname = \"first\"\n");
    // A per-site file uses top-level [site], [cache] and [[backends]], which are the entry's keys
    // without the sites prefix.
    t.write("sites/a-shop.toml",
            "[site]\nname = \"shop\"\ndomains = [\"shop.example.com\"]\n[cache]\nmax_entries = 3\n"
            "[[backends]]\nname = \"o\"\nhost = \"10.0.0.1\"\nport = 80\n");
    t.write("sites/b-blog.toml", "[site]\nname = \"blog\"\n");
    LoadResult r = load_config(root, true);
    ASSERT_TRUE(r) << r.error().display();
    // The root's own entry comes first, followed by the included files in the order a-shop,
    // b-blog.
    ASSERT_EQ(r->sites.size(), 3u);
    EXPECT_EQ(r->sites[0].site.name, "first");
    EXPECT_EQ(r->sites[1].site, named("shop", {"shop.example.com"}));
    EXPECT_EQ(r->sites[1].cache->max_entries, 3u);
    EXPECT_EQ(r->sites[1].backends.at(0).host, "10.0.0.1");
    EXPECT_EQ(r->sites[2].site.name, "blog");

    // Adding this file makes the whole load fail, because its include is read as an entry key, and
    // that key is not in kEntryKeys.
    t.write("sites/c-bad.toml", "include = \"more/*.toml\"\n[site]\nname = \"bad\"\n");
    LoadResult bad = load_config(root, true);
    ASSERT_FALSE(bad);
    EXPECT_THAT(bad.error().display(),
                HasSubstr("unknown field `include`, expected " + kEntryKeys));
}

// A lone JSON file places a bad value of these tables by line and column.
TEST(SitesTable, LoneJsonErrorPosition) {
    TempTree t;
    const auto path = t.write("corvane.json",
                              "{\n  \"server\": {\"listeners\": []},\n  \"sites\": [\n"
                              "    {\"site\": {\"name\": \"a\", \"enabled\": \"yes\"}}\n  ]\n}\n");
    LoadResult r = load_config(path, true);
    ASSERT_FALSE(r);
    EXPECT_THAT(r.error().display(),
                StartsWith("Configuration error: Failed to parse configuration: " + path.string() +
                           ":4:43: invalid type: string \"yes\", expected a boolean"));
}

}  // namespace

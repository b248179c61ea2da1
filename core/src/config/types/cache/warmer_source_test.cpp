#include "config/types/cache/warmer_source.hpp"

#include <gtest/gtest.h>

#include "config/types/cache/record_test_support.hpp"
#include "config/types/cache/warmer.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;

namespace {

std::vector<WarmerSource> sources_of(const ReadResult<CacheWarmerConfig>& r) {
    return r ? r->source : std::vector<WarmerSource>{};
}

TEST(WarmerSources, AcceptedShapes) {
    struct Case {
        std::string toml;
        std::vector<WarmerSource> want;
    };
    const Case cases[] = {
        {"{ source = [] }", {}},
        {"{ source = [{ url = \"u\", type = \"sitemap\" }] }", {WarmerSitemapSource{"u"}}},
        {"{ source = [{ type = \"static\", urls = [] }] }", {WarmerStaticSource{}}},
        {"{ source = [{ type = 1, urls = [\"a\", \"a\"] }, { type = 0, url = \"s\" }] }",
         {WarmerStaticSource{{"a", "a"}}, WarmerSitemapSource{"s"}}},
        {"{ source = [[\"sitemap\", \"u\"], [1, [\"x\"]]] }",
         {WarmerSitemapSource{"u"}, WarmerStaticSource{{"x"}}}},
        {"{ source = [{ type = \"sitemap\", url = \"u\" }, { type = \"sitemap\", url = \"u\" }] }",
         {WarmerSitemapSource{"u"}, WarmerSitemapSource{"u"}}},
    };
    for (const Case& c : cases) {
        auto r = read_toml_value<CacheWarmerConfig>(c.toml);
        ASSERT_TRUE(r) << c.toml << ": " << r.error().text();
        EXPECT_EQ(sources_of(r), c.want) << c.toml;
    }
    // The JSON text format takes an integer tag too: a file that loads is re-read alike.
    auto json = read_json<CacheWarmerConfig>(
        R"({"source": [{"urls": ["/a"], "type": 1}, ["sitemap", "u"]]})");
    ASSERT_TRUE(json) << json.error().text();
    EXPECT_EQ(json->source,
              (std::vector<WarmerSource>{WarmerStaticSource{{"/a"}}, WarmerSitemapSource{"u"}}));
}

TEST(WarmerSources, RefusedShapes) {
    auto in = [](const std::string& entry) { return "{ source = [" + entry + "] }"; };
    expect_toml_refusals<CacheWarmerConfig>({
        {in("\"u\""), "invalid type: string \"u\", expected internally tagged enum WarmerSource"},
        {in("5"), "invalid type: integer `5`, expected internally tagged enum WarmerSource"},
        {in("1979-05-27"), "missing field `type`"},
        {in("{ url = \"u\" }"), "missing field `type`"},
        {in("{ type = \"Sitemap\", url = \"u\" }"),
         "unknown variant `Sitemap`, expected `sitemap` or `static`"},
        {in("{ type = 2, url = \"u\" }"),
         "invalid value: integer `2`, expected variant index 0 <= i < 2"},
        {in("{ type = -1, url = \"u\" }"),
         "invalid type: integer `-1`, expected variant identifier"},
        {in("{ type = true, url = \"u\" }"),
         "invalid type: boolean `true`, expected variant identifier"},
        {in("{ type = \"sitemap\" }"), "missing field `url`"},
        {in("{ type = \"static\" }"), "missing field `urls`"},
        {in("{ type = \"static\", url = \"u\" }"), "unknown field `url`, expected `urls`"},
        {in("{ type = \"sitemap\", url = \"u\", depth = 1 }"),
         "unknown field `depth`, expected `url`"},
        {in("{ type = \"sitemap\", url = 1 }"), "invalid type: integer `1`, expected a string"},
        {in("{ type = \"static\", urls = \"/a\" }"),
         "invalid type: string \"/a\", expected a sequence"},
        {in("{ type = \"static\", urls = [1] }"), "invalid type: integer `1`, expected a string"},
        {in("[]"), "missing field `type`"},
        {in("[\"sitemap\"]"),
         "invalid length 0, expected struct variant WarmerSource::Sitemap with 1 element"},
        {in("[\"static\"]"),
         "invalid length 0, expected struct variant WarmerSource::Static with 1 element"},
        {in("[\"sitemap\", \"u\", \"v\"]"), "invalid length 2, expected 1 element in sequence"},
        {in("[3, \"u\"]"), "invalid value: integer `3`, expected variant index 0 <= i < 2"},
    });
    expect_json_refusals<CacheWarmerConfig>({
        {R"({"source": [{"type": "sitemap", "url": "u", "type": "sitemap"}]})",
         "duplicate field `type`"},
        {R"({"source": [{"type": "sitemap", "url": "u", "url": "v"}]})", "duplicate field `url`"},
        {R"({"source": [{"type": 2, "url": "u"}]})",
         "invalid value: integer `2`, expected variant index 0 <= i < 2"},
        {R"({"source": [{"type": null, "url": "u"}]})",
         "invalid type: null, expected variant identifier"},
        {R"({"source": [["static", [], 1]]})", "invalid length 2, expected 1 element in sequence"},
    });
}

}  // namespace

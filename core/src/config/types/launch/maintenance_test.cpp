#include "config/types/launch/maintenance.hpp"

#include <gtest/gtest.h>

#include "config/types/cache/record_test_support.hpp"
#include "config/types/launch/launch_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;

namespace {

MaintenanceConfig with(MaintenanceSource source) {
    MaintenanceConfig m;
    m.source = std::move(source);
    return m;
}

TEST(MaintenanceRecord, TemplateDefaults) {
    EXPECT_EQ(*to_toml(MaintenanceConfig{}), kMaintenanceDefaultToml);
    auto json = to_json(MaintenanceConfig{}, JsonStyle::Compact);
    EXPECT_EQ(
        *json,
        R"({"type":"template","title":"We'll be right back","message":"We're updating our site. Please check )"
        R"(back shortly.","background_color":"#1a1a2e","text_color":"#ffffff","status_code":503,)"
        R"("retry_after":300,"robots_tag":"noindex, nofollow","cache_control":"no-store, no-cache, )"
        R"(must-revalidate","content_type":"text/html; charset=utf-8","auto_refresh":false,"refresh_interval":30})");
    MaintenanceTemplate titled;
    titled.title = "Soon";
    expect_readings<MaintenanceConfig>({
        {"{ type = \"template\" }", MaintenanceConfig{}},
        {"{ type = \"template\", title = \"Soon\" }", with(titled)},
    });
}

// Keys of other sources, misspelt page settings and misspelt source keys
// are skipped without being read.
TEST(MaintenanceRecord, EachSourceIgnoringOtherKeys) {
    MaintenanceConfig misspelt = with(MaintenanceInline{"<p>x</p>"});
    expect_readings<MaintenanceConfig>({
        {"{ type = \"inline\", content = \"<p>x</p>\", path = 5, title = [], backgroud_color = "
         "\"#000\" }",
         with(MaintenanceInline{"<p>x</p>"})},
        {"{ type = \"inline\", content = \"<p>x</p>\", status-code = 404 }", misspelt},
        {"{ path = \"/srv/m.html\", type = \"file\" }", with(MaintenanceFile{"/srv/m.html"})},
        {"{ type = \"url\", url = \"https://status.example.com/\" }",
         with(MaintenanceUrl{"https://status.example.com/"})},
        {"{ type = \"backend\", backend = \"static\", path = \"/m\", content = 1 }",
         with(MaintenanceBackend{"static", "/m"})},
    });
    auto empty_content = read_toml_value<MaintenanceConfig>(
        "{ type = \"inline\", content = \"\", status_code = 0 }");
    ASSERT_TRUE(empty_content) << empty_content.error().text();
    EXPECT_EQ(empty_content->status_code, 0);
}

// Page settings fail first, then the tag, then the source's keys; missing
// keys are told last, `backend` before `path`.
TEST(MaintenanceRecord, RefusalOrder) {
    const std::string kSources = "one of `inline`, `file`, `url`, `backend`, `template`";
    expect_toml_refusals<MaintenanceConfig>({
        {"{}", "missing field `type`"},
        {"{ status_code = 500 }", "missing field `type`"},
        {"{ status_code = \"500\" }", "invalid type: string \"500\", expected u16"},
        {"{ type = \"nope\", content = 1, status_code = 70000 }",
         "invalid value: integer `70000`, expected u16"},
        {"{ type = \"template\", retry_after = \"5m\" }",
         "invalid type: string \"5m\", expected u32"},
        {"{ type = \"template\", refresh_interval = 4294967296 }",
         "invalid value: integer `4294967296`, expected u32"},
        {"{ type = \"template\", auto_refresh = \"yes\" }",
         "invalid type: string \"yes\", expected a boolean"},
        {"{ type = \"template\", robots_tag = 1 }", "invalid type: integer `1`, expected a string"},
        {"{ type = \"Template\" }", "unknown variant `Template`, expected " + kSources},
        {"{ type = 4 }", "invalid type: integer `4`, expected variant identifier"},
        {"{ type = \"inline\", content = 5 }", "invalid type: integer `5`, expected a string"},
        {"{ type = \"inline\" }", "missing field `content`"},
        {"{ type = \"file\", path = 5 }", "invalid type: integer `5`, expected path string"},
        {"{ type = \"url\" }", "missing field `url`"},
        {"{ type = \"backend\" }", "missing field `backend`"},
        {"{ type = \"backend\", backend = \"b\" }", "missing field `path`"},
        {"{ type = \"backend\", backend = \"b\", path = 5 }",
         "invalid type: integer `5`, expected a string"},
        {"{ type = \"template\", logo_url = false }",
         "invalid type: boolean `false`, expected a string"},
        {"\"off\"", "invalid type: string \"off\", expected struct MaintenanceConfig"},
        {"[]", "invalid type: sequence, expected struct MaintenanceConfig"},
        {"1979-05-27T07:32:00Z", "missing field `type`"},
    });
    expect_json_refusals<MaintenanceConfig>({
        {R"({"type": 5})", "invalid value: integer `5`, expected variant index 0 <= i < 5"},
        {R"({"type": "inline", "type": "file"})", "duplicate field `type`"},
        {R"({"type": "backend", "path": "/a", "path": "/b"})", "duplicate field `path`"},
        {R"({"status_code": 1, "status_code": 2, "type": "template"})",
         "duplicate field `status_code`"},
        {"null", "invalid type: null, expected struct MaintenanceConfig"},
    });
}

// JSON names a source by its index too, and reads a null logo as none.
TEST(MaintenanceRecord, JsonIndexAndNullLogo) {
    auto by_index = read_json<MaintenanceConfig>(R"({"type": 4, "logo_url": null})");
    ASSERT_TRUE(by_index) << by_index.error().text();
    EXPECT_EQ(*by_index, MaintenanceConfig{});
    auto inline_page = read_json<MaintenanceConfig>(R"({"content": "x", "type": 0})");
    ASSERT_TRUE(inline_page) << inline_page.error().text();
    EXPECT_EQ(*inline_page, with(MaintenanceInline{"x"}));
}

TEST(MaintenanceRecord, WrittenForms) {
    MaintenanceTemplate logo;
    logo.logo_url = "https://example.com/logo.svg";
    EXPECT_EQ(*to_toml(with(logo)),
              std::string(kMaintenanceDefaultToml)
                  .replace(std::string(kMaintenanceDefaultToml).find("status_code"), 0,
                           "logo_url = \"https://example.com/logo.svg\"\n"));
    MaintenanceConfig backend = with(MaintenanceBackend{"static", "/m"});
    backend.auto_refresh = true;
    auto toml = to_toml(backend);
    EXPECT_EQ(toml->substr(0, toml->find("status_code")),
              "type = \"backend\"\nbackend = \"static\"\npath = \"/m\"\n");
    for (const MaintenanceConfig& m :
         {with(logo), backend, with(MaintenanceInline{""}), with(MaintenanceFile{"/srv/m.html"}),
          with(MaintenanceUrl{"http://x/"})})
        expect_round_trip(m);

    const MaintenanceConfig bad_path = with(MaintenanceFile{std::string("/srv/\xff.html")});
    for (auto written : {to_toml(bad_path), to_json(bad_path)}) {
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().message(), "path contains invalid UTF-8 characters");
    }
}

}  // namespace

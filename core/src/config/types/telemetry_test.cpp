#include "config/types/telemetry.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

TEST(MetricsTelemetryObservability, Defaults) {
    for (const std::string& text :
         {kServer, kServer + "[metrics]\n[telemetry]\n[telemetry.batch]\n[observability]\n",
          "metrics = []\ntelemetry = []\nobservability = []\n" + kServer}) {
        LoadResult r = load_snippet(text);
        ASSERT_TRUE(r) << r.error().display();
        const std::string toml = show_toml(*r), json = show_json(*r);
        EXPECT_EQ(toml_table(toml, "metrics"),
                  "[metrics]\nenabled = true\naddress = \"127.0.0.1:9090\"\npath = \"/metrics\"\n"
                  "stats_path = \"/stats\"\nmax_connections = 100\nconnection_timeout_secs = 30\n")
            << text;
        EXPECT_EQ(toml_table(toml, "telemetry"),
                  "[telemetry]\nenabled = false\notlp_endpoint = \"http://localhost:4317\"\n"
                  "service_name = \"corvane\"\nsampling_rate = 1.0\nexport_timeout_secs = 10\n\n"
                  "[telemetry.headers]\n\n"
                  "[telemetry.batch]\nmax_batch_size = 512\nscheduled_delay_secs = "
                  "5\nmax_queue_size = 2048\n")
            << text;
        EXPECT_EQ(toml_table(toml, "observability"),
                  "[observability]\ndecision_header = true\nentry_serial_header = true\n");
        EXPECT_THAT(json_member(json, "metrics"), HasSubstr("\"auth_token\": null,"));
        EXPECT_EQ(json_member(json, "telemetry"),
                  "\"telemetry\": {\n    \"enabled\": false,\n    \"otlp_endpoint\": "
                  "\"http://localhost:4317\",\n"
                  "    \"service_name\": \"corvane\",\n    \"environment\": null,\n    "
                  "\"sampling_rate\": 1.0,\n"
                  "    \"headers\": {},\n    \"export_timeout_secs\": 10,\n    \"batch\": {\n"
                  "      \"max_batch_size\": 512,\n      \"scheduled_delay_secs\": 5,\n      "
                  "\"max_queue_size\": 2048\n"
                  "    }\n  }");
    }
}

TEST(MetricsTelemetryObservability, RefusedValues) {
    struct Case {
        std::string snippet;
        std::string message;
    };
    const Case cases[] = {
        {"[metrics]\naddress = \"localhost:9090\"\n", "invalid socket address syntax"},
        {"[metrics]\naddress = \"127.0.0.1:65536\"\n", "invalid socket address syntax"},
        {"[metrics]\naddress = 9090\n", "invalid type: integer `9090`, expected socket address"},
        {"[metrics]\nmax_connections = -1\n", "invalid value: integer `-1`, expected usize"},
        {"[metrics]\nconnection_timeout_secs = \"30s\"\n",
         "invalid type: string \"30s\", expected u64"},
        {"[metrics]\nstat_path = \"/s\"\n",
         "unknown field `stat_path`, expected one of `enabled`, `address`, `path`, `stats_path`, "
         "`auth_token`, "
         "`max_connections`, `connection_timeout_secs`"},
        {"[telemetry]\nheaders = \"x\"\n", "invalid type: string \"[REDACTED]\", expected a map"},
        {"[telemetry.headers]\nx-api-key = 5\n",
         "invalid type: integer `[REDACTED]`, expected a string"},
        {"[telemetry]\nsampling_rate = \"1\"\n", "invalid type: string \"1\", expected f64"},
        {"[telemetry]\nexport_timeout_secs = -1\n", "invalid value: integer `-1`, expected u64"},
        {"[telemetry.batch]\nmax_batch_size = -1\n", "invalid value: integer `-1`, expected usize"},
        {"[telemetry.batch]\nscheduled_delay_secs = -1\n",
         "invalid value: integer `-1`, expected u64"},
        {"[telemetry.batch]\nmax_queue = 1\n",
         "unknown field `max_queue`, expected one of `max_batch_size`, `scheduled_delay_secs`, "
         "`max_queue_size`"},
        {"[telemetry]\nbatch = \"x\"\n", "invalid type: string \"x\", expected struct BatchConfig"},
        {"[observability]\ndecision_header = \"false\"\n",
         "invalid type: string \"false\", expected a boolean"},
        {"[observability]\ndecision_headers = false\n",
         "unknown field `decision_headers`, expected `decision_header` or `entry_serial_header`"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(load_error(kServer + c.snippet), HasSubstr(c.message)) << c.snippet;
}

TEST(MetricsTelemetryObservability, SecretsNeverReachTheOutput) {
    const std::string text =
        kServer +
        "[metrics]\nauth_token = \"tok-5e1d\"\n"
        "[telemetry]\notlp_endpoint = "
        "\"https://user:tok-5e1d@collector:4318/v1?api_key=tok-5e1d\"\n"
        "[telemetry.headers]\nx-api-key = \"tok-5e1d\"\nAuthorization = \"Bearer tok-5e1d\"\n";
    LoadResult r = load_snippet(text);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->telemetry.headers.at("x-api-key").view(), "tok-5e1d");
    const std::string toml = show_toml(*r), json = show_json(*r);
    for (const std::string& out : {toml, json}) EXPECT_THAT(out, Not(HasSubstr("tok-5e1d"))) << out;
    EXPECT_THAT(toml_table(toml, "metrics"), HasSubstr("auth_token = \"[REDACTED]\"\n"));
    EXPECT_THAT(
        toml,
        HasSubstr(
            "otlp_endpoint = \"https://user:[REDACTED]@collector:4318/v1?api_key=[REDACTED]\"\n"));
    EXPECT_THAT(
        toml,
        HasSubstr(
            "[telemetry.headers]\nAuthorization = \"[REDACTED]\"\nx-api-key = \"[REDACTED]\"\n"));
    EXPECT_THAT(json, HasSubstr("\"headers\": {\n      \"Authorization\": \"[REDACTED]\",\n      "
                                "\"x-api-key\": \"[REDACTED]\"\n    }"));
    // An empty token is still a token.
    LoadResult empty = load_snippet(kServer + "[metrics]\nauth_token = \"\"\n");
    ASSERT_TRUE(empty);
    EXPECT_THAT(show_json(*empty), HasSubstr("\"auth_token\": \"[REDACTED]\""));
}

TEST(MetricsTelemetryObservability, NonDefaultValuesSurviveARoundTrip) {
    const std::string text =
        kServer +
        "[metrics]\nenabled = false\naddress = \"[::1]:9191\"\npath = \"m\"\nstats_path = \"\"\n"
        "max_connections = 0\nconnection_timeout_secs = 0\n"
        "[telemetry]\nenabled = true\notlp_endpoint = \"http://otel:4317\"\nservice_name = \"\"\n"
        "environment = \"\"\nsampling_rate = 0.25\nexport_timeout_secs = 3\n"
        "[telemetry.headers]\n\"x y\" = \"v\"\n"
        "[telemetry.batch]\nmax_batch_size = 0\nscheduled_delay_secs = 1\nmax_queue_size = 7\n"
        "[observability]\nentry_serial_header = false\n";
    std::string shown;
    LoadResult r = round_trip(text, shown);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->metrics.address.text(), "[::1]:9191");
    EXPECT_EQ(r->telemetry.environment, std::optional<std::string>(""));
    EXPECT_THAT(shown, HasSubstr("[telemetry.headers]\n\"x y\" = \"[REDACTED]\"\n"));
    EXPECT_TRUE(r->observability.decision_header);
}

TEST(MetricsTelemetryObservability, NonFiniteSamplingRates) {
    LoadResult r = load_snippet(kServer + "[telemetry]\nsampling_rate = nan\n");
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_THAT(show_toml(*r), HasSubstr("sampling_rate = nan\n"));
    EXPECT_THAT(show_json(*r), HasSubstr("\"sampling_rate\": null,"));
    LoadResult i = load_snippet(kServer + "[telemetry]\nsampling_rate = -inf\n");
    ASSERT_TRUE(i) << i.error().display();
    EXPECT_THAT(show_toml(*i), HasSubstr("sampling_rate = -inf\n"));
    LoadResult whole = load_snippet(kServer + "[telemetry]\nsampling_rate = 1\n");
    ASSERT_TRUE(whole) << whole.error().display();
    EXPECT_THAT(show_toml(*whole), HasSubstr("sampling_rate = 1.0\n"));
}

}  // namespace

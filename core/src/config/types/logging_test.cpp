/*
 * Tests the `[logging]` table through the whole loader. It covers defaults when the table or its
 * subtables are absent or empty, refusal messages for wrong types, ranges, variants and unknown
 * fields, and texts taken as written when the checker is skipped. It also runs a round trip of
 * non-default values and checks the file position in a JSON load error. Snippets are joined to the
 * shared kServer text, and the show helpers cut the `logging` part out of the TOML or JSON output
 * for comparison.
 */
#include "config/types/logging.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;

namespace {

// Expected TOML for a default LoggingConfig. Unset optionals such as file_path, min_duration_ms
// and the component levels get no line, yet the empty `[logging.components]` header is still
// written.
const char* kDefaultToml = R"([logging]
level = "info"
format = "json"
output = "stdout"

[logging.request]
enabled = true
include_headers = false
include_response_headers = false
include_body = false
include_response_body = false
max_body_log_size = "1KB"
body_content_types = [
    "text/*",
    "application/json",
    "application/xml",
    "application/*+json",
    "application/*+xml",
]
include_timing = true
include_tags = false
redact_patterns = []

[logging.rotation]
enabled = false
max_size = "100MB"
max_age = "7d"
max_files = 10
compress = true

[logging.filter]
include_paths = []
exclude_paths = []
status_codes = []
cache_statuses = []
client_ips = []

[logging.components]
)";

TEST(LoggingTable, DefaultsWhetherAbsentOrEmpty) {
    // The four inputs are no table, an empty table, bare subtable headers, and an empty array for
    // `request` with an empty inline table for `filter`. Each must give the default value and the
    // same TOML text.
    for (const std::string& text :
         {kServer, kServer + "[logging]\n",
          kServer + "[logging.request]\n[logging.rotation]\n[logging.filter]\n"
                    "[logging.components]\n",
          kServer + "[logging]\nrequest = []\nfilter = {}\n"}) {
        LoadResult r = load_snippet(text);
        ASSERT_TRUE(r) << r.error().display();
        EXPECT_TRUE(r->logging == LoggingConfig{}) << text;
        EXPECT_EQ(toml_table(show_toml(*r), "logging"), kDefaultToml) << text;
    }
    // JSON, unlike TOML, writes the unset optionals as null in field order.
    LoadResult r = load_snippet(kServer);
    const std::string json = json_member(show_json(*r), "logging");
    EXPECT_THAT(json, HasSubstr("\"file_path\": null,\n    \"request\": {"));
    EXPECT_THAT(json, HasSubstr("\"min_duration_ms\": null,"));
    EXPECT_THAT(json,
                HasSubstr("\"components\": {\n      \"cache\": null,\n      \"backend\": null,\n"
                          "      \"rules\": null,\n      \"admin\": null,\n      \"tls\": null,\n"
                          "      \"ratelimit\": null,\n      \"persistence\": null\n    }\n  }"));
}

TEST(LoggingTable, RefusedValues) {
    struct Case {
        std::string snippet;
        std::string message;
    };
    // The cases cover a non-table value, an array of the wrong length, unknown fields, wrong-case
    // or unknown enum texts, and a number where an enum text belongs. They also cover wrong types
    // in each subtable, u16 and u64 range limits, a float for an integer, a misspelled component
    // name, and a TOML datetime where a table belongs.
    const Case cases[] = {
        {"logging = \"x\"\n", "invalid type: string \"x\", expected struct LoggingConfig"},
        {"logging = [\"info\", \"json\", \"stdout\"]\n",
         "invalid length 3, expected struct LoggingConfig with 8 elements"},
        {"[logging]\nmax_size = \"1MB\"\n",
         "unknown field `max_size`, expected one of `level`, `format`, `output`, `file_path`, "
         "`request`, `rotation`, "
         "`filter`, `components`"},
        {"[logging]\nformat = \"JSON\"\n",
         "unknown variant `JSON`, expected one of `json`, `pretty`, `compact`"},
        {"[logging]\noutput = \"syslog\"\n",
         "unknown variant `syslog`, expected one of `stdout`, `stderr`, `file`, `both`"},
        {"[logging]\nformat = 5\n", "wanted string or table"},
        {"[logging]\nlevel = 3\n", "invalid type: integer `3`, expected a string"},
        {"[logging]\nfile_path = 5\n", "invalid type: integer `5`, expected path string"},
        {"[logging.request]\nmax_body_log_size = 1024\n",
         "invalid type: integer `1024`, expected a string"},
        {"[logging.request]\nbody_content_types = \"text/*\"\n", "expected a sequence"},
        {"[logging]\nrequest = 1\n",
         "invalid type: integer `1`, expected struct RequestLoggingConfig"},
        {"[logging.rotation]\nmax_files = -1\n", "invalid value: integer `-1`, expected usize"},
        {"[logging.rotation]\nmax_age = 7\n", "invalid type: integer `7`, expected a string"},
        {"[logging.rotation]\nmax_file = 1\n",
         "unknown field `max_file`, expected one of `enabled`, `max_size`, `max_age`, `max_files`, "
         "`compress`"},
        {"[logging.filter]\nstatus_codes = [65536]\n",
         "invalid value: integer `65536`, expected u16"},
        {"[logging.filter]\nstatus_codes = [\"200\"]\n",
         "invalid type: string \"200\", expected u16"},
        {"[logging.filter]\nmin_duration_ms = -1\n", "invalid value: integer `-1`, expected u64"},
        {"[logging.filter]\nmin_duration_ms = 1.5\n",
         "invalid type: floating point `1.5`, expected u64"},
        {"[logging.filter]\nclient_ips = \"10.0.0.1\"\n", "expected a sequence"},
        {"[logging.components]\nrate_limit = \"debug\"\n",
         "unknown field `rate_limit`, expected one of `cache`, `backend`, `rules`, `admin`, `tls`, "
         "`ratelimit`, "
         "`persistence`"},
        {"[logging.components]\ntls = true\n", "invalid type: boolean `true`, expected a string"},
        {"[logging]\nrequest = 1979-05-27T07:32:00Z\n", "unknown field `$__toml_private_datetime`"},
    };
    // A snippet that opens a table header goes after kServer, and a bare top-level key goes before
    // it, since in TOML a key written after a header belongs to that header's table.
    for (const Case& c : cases) {
        const std::string text =
            c.snippet.starts_with("[") ? kServer + c.snippet : c.snippet + kServer;
        EXPECT_THAT(load_error(text), HasSubstr(c.message)) << c.snippet;
    }
}

// load_unchecked reads without the checker, so an empty level, `file` output with no path and the
// table form of `format` all load. A min_duration_ms of 0 stays set, status codes keep 0 and a
// duplicate, and component levels are written in record order, admin before tls, though the input
// lists tls first.
TEST(LoggingTable, ReadersTakeTextsAsWritten) {
    LoadResult r =
        load_unchecked(kServer +
                       "[logging]\nlevel = \"\"\noutput = \"file\"\nformat = { pretty = {} }\n"
                       "[logging.filter]\nmin_duration_ms = 0\nstatus_codes = [0, 65535, 0]\n"
                       "[logging.components]\ntls = \"Verbose\"\nadmin = \"\"\n");
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->logging.level, "");
    EXPECT_EQ(r->logging.format, LogFormat::Pretty);
    EXPECT_FALSE(r->logging.file_path.has_value());
    EXPECT_EQ(r->logging.filter.min_duration_ms, std::optional<uint64_t>(0));
    const std::string toml = toml_table(show_toml(*r), "logging");
    EXPECT_THAT(toml, HasSubstr("level = \"\"\nformat = \"pretty\"\noutput = \"file\"\n\n"));
    EXPECT_THAT(
        toml, HasSubstr("min_duration_ms = 0\nstatus_codes = [\n    0,\n    65535,\n    0,\n]\n"));
    EXPECT_THAT(toml, HasSubstr("[logging.components]\nadmin = \"\"\ntls = \"Verbose\"\n"));
    EXPECT_THAT(show_json(*r), HasSubstr("\"admin\": \"\",\n      \"tls\": \"Verbose\","));
}

TEST(LoggingTable, NonDefaultValuesSurviveARoundTrip) {
    // Every field is set away from its default. Free texts such as the level directive and `two
    // weeks`, a repeated content type, and a path both included and excluded must all survive
    // unchanged.
    const std::string text =
        kServer +
        "[logging]\nlevel = \"warn,corvane::cache=debug\"\nformat = \"compact\"\noutput = "
        "\"both\"\n"
        "file_path = \"/var/log/corvane/proxy.log\"\n"
        "[logging.request]\nenabled = false\ninclude_headers = true\ninclude_response_headers = "
        "true\n"
        "include_body = true\ninclude_response_body = true\nmax_body_log_size = \"4 KiB\"\n"
        "body_content_types = [\"text/html\", \"text/html\"]\ninclude_timing = false\n"
        "include_tags = true\nredact_patterns = [\"card=\\\\d+\"]\n"
        "[logging.rotation]\nenabled = true\nmax_size = \"1 GiB\"\nmax_age = \"two weeks\"\n"
        "max_files = 0\ncompress = false\n"
        "[logging.filter]\ninclude_paths = [\"/api\"]\nexclude_paths = [\"/api\"]\n"
        "min_duration_ms = 250\nstatus_codes = [500]\ncache_statuses = [\"MISS\"]\n"
        "client_ips = [\"not an address\"]\n"
        "[logging.components]\ncache = \"debug\"\nbackend = \"info\"\nrules = \"warn\"\n"
        "admin = \"error\"\ntls = \"trace\"\nratelimit = \"off\"\npersistence = \"info\"\n";
    std::string shown;
    LoadResult r = round_trip(text, shown);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->logging.request.body_content_types.size(), 2u);
    EXPECT_EQ(r->logging.rotation.max_age, "two weeks");
    EXPECT_EQ(r->logging.file_path, std::filesystem::path("/var/log/corvane/proxy.log"));
}

// A JSON config file holds a negative max_files; the error must name the file with the line of
// that entry, along with the usize refusal.
TEST(LoggingTable, JsonFileErrorsCarryTheirPosition) {
    TempTree tree;
    LoadResult r = load_config(tree.write("corvane.json",
                                          "{\n  \"server\": {\"listeners\": [{\"address\": "
                                          "\"127.0.0.1:8080\"}]},\n  \"logging\": {\n"
                                          "    \"rotation\": {\"max_files\": -2}\n  }\n}\n"),
                               true);
    ASSERT_FALSE(r);
    EXPECT_THAT(r.error().display(), HasSubstr("corvane.json:4:"));
    EXPECT_THAT(r.error().display(), HasSubstr("invalid value: integer `-2`, expected usize"));
}

}  // namespace

#include "config/types/stream_delivery.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/engine/record.hpp"
#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;

namespace {

const char* kDefaultToml = R"([stream_delivery]
enabled = false
min_size = "64.0 KiB"
timeout = "5m"
max_concurrent = 200
buffer_size = "128.0 KiB"
content_types = ["*/*"]
coalescer_backlog_max_bytes = "1.0 MiB"
)";

const char* kDefaultJson = R"("stream_delivery": {
    "enabled": false,
    "min_size": "64.0 KiB",
    "max_size": null,
    "timeout": "5m",
    "max_concurrent": 200,
    "buffer_size": "128.0 KiB",
    "content_types": [
      "*/*"
    ],
    "coalescer_backlog_max_bytes": "1.0 MiB"
  })";

TEST(StreamDeliveryTable, DefaultsWhetherAbsentOrEmpty) {
    for (const std::string& text :
         {kServer, kServer + "[stream_delivery]\n", "stream_delivery = []\n" + kServer}) {
        LoadResult r = load_snippet(text);
        ASSERT_TRUE(r) << r.error().display();
        EXPECT_TRUE(r->stream_delivery == StreamDeliveryConfig{});
        EXPECT_EQ(toml_table(show_toml(*r), "stream_delivery"), kDefaultToml) << text;
        EXPECT_EQ(json_member(show_json(*r), "stream_delivery"), kDefaultJson) << text;
    }
}

TEST(StreamDeliveryTable, ByteSizesAndDurations) {
    struct Case {
        const char* snippet;
        uint64_t min_size;
        const char* shown;
    };
    const Case cases[] = {
        {"min_size = \"64KB\"", 64000, "min_size = \"62.5 KiB\""},
        {"min_size = \"64KiB\"", 65536, "min_size = \"64.0 KiB\""},
        {"min_size = \"64 kib\"", 65536, "min_size = \"64.0 KiB\""},
        {"min_size = \"65536\"", 65536, "min_size = \"64.0 KiB\""},
        {"min_size = \"1.5MB\"", 1500000, "min_size = \"1.4 MiB\""},
        {"min_size = \"1500\"", 1500, "min_size = \"1.5 KiB\""},
        {"min_size = \"100\"", 100, "min_size = \"100 B\""},
        {"min_size = \"100000000000EB\"", UINT64_MAX, "min_size = \"16.0 EiB\""},
        {"timeout = \"90s\"", 65536, "timeout = \"1m 30s\""},
        {"max_size = \"1MiB\"", 65536, "max_size = \"1.0 MiB\""},
        {"content_types = []", 65536, "content_types = []"},
    };
    for (const Case& c : cases) {
        LoadResult r = load_snippet(kServer + "[stream_delivery]\n" + c.snippet + "\n");
        ASSERT_TRUE(r) << c.snippet << ": " << r.error().display();
        EXPECT_EQ(r->stream_delivery.min_size.bytes, c.min_size) << c.snippet;
        EXPECT_THAT(toml_table(show_toml(*r), "stream_delivery"),
                    HasSubstr(std::string(c.shown) + "\n"));
    }
}

TEST(StreamDeliveryTable, RefusedValues) {
    struct Case {
        std::string snippet;
        std::string message;
    };
    const Case cases[] = {
        {"min_size = 65536", "invalid type: integer `65536`, expected a string"},
        {"min_size = \"1.5\"", "couldn't parse \"\" into a known SI unit"},
        {"min_size = \"12XB\"",
         "couldn't parse \"XB\" into a known SI unit, Failed to parse unit \"XB\""},
        {"min_size = \"1..5K\"", "couldn't parse \"1..5K\" into a ByteSize, invalid float literal"},
        {"max_size = 5", "invalid type: integer `5`, expected a string"},
        {"timeout = 300", "invalid type: integer `300`, expected a duration"},
        {"timeout = \"soon\"", "expected number at 0"},
        {"max_concurrent = -1", "invalid value: integer `-1`, expected usize"},
        {"content_types = \"*/*\"", "expected a sequence"},
        {"content_types = [1]", "invalid type: integer `1`, expected a string"},
        {"enable = true",
         "unknown field `enable`, expected one of `enabled`, `min_size`, `max_size`, `timeout`, "
         "`max_concurrent`, "
         "`buffer_size`, `content_types`, `coalescer_backlog_max_bytes`"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(load_error(kServer + "[stream_delivery]\n" + c.snippet + "\n"),
                    HasSubstr(c.message))
            << c.snippet;
    // The duration parser's own text, not the generic expectation.
    EXPECT_THAT(load_error(kServer + "[stream_delivery]\ntimeout = \"soon\"\n"),
                ::testing::Not(HasSubstr("invalid value")));
}

TEST(StreamDeliveryTable, ArrayFormReadsByPosition) {
    // Unchecked: a buffer_size other than the default is an inert control.
    LoadResult r = load_unchecked(
        "stream_delivery = [true, \"1KiB\", \"2KiB\", \"1s\", 0, \"1B\", [], \"3B\", 99]\n" +
        kServer);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_TRUE(r->stream_delivery.enabled);
    EXPECT_EQ(r->stream_delivery.max_size->bytes, 2048u);
    EXPECT_EQ(r->stream_delivery.coalescer_backlog_max_bytes.bytes, 3u);
    EXPECT_TRUE(r->stream_delivery.content_types.empty());

    // Read as JSON text, surplus values are refused; a null `max_size` is absent.
    auto surplus = read_json<StreamDeliveryConfig>(
        "[true, \"1KiB\", \"2KiB\", \"1s\", 0, \"1B\", [], \"3B\", 99]");
    ASSERT_FALSE(surplus);
    EXPECT_THAT(surplus.error().message, HasSubstr("trailing characters"));
    auto null_max = read_json<StreamDeliveryConfig>("{\"max_size\": null}");
    ASSERT_TRUE(null_max);
    EXPECT_FALSE(null_max->max_size.has_value());
}

}  // namespace

/*
 * Checks CompressionConfig's TOML and JSON forms: the defaults with the ten-entry content-type
 * list, the accepted spellings of algorithm, size and list, the exact messages for refused values,
 * and how sizes shown in rounded units read back.
 */
#include "config/types/cache/compression.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/types/cache/record_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;

namespace {

// Field names in record order, as they end every unknown-field message.
const std::string kNames = "one of `enabled`, `algorithm`, `min_size`, `level`, `content_types`";

TEST(CompressionRecord, DefaultForms) {
    expect_default_forms<CompressionConfig>(
        R"(enabled = false
algorithm = "gzip"
min_size = "1.0 KiB"
level = 6
content_types = [
    "text/html",
    "text/css",
    "text/javascript",
    "text/plain",
    "text/xml",
    "application/json",
    "application/javascript",
    "application/xml",
    "application/xhtml+xml",
    "image/svg+xml",
]
)",
        R"({
  "enabled": false,
  "algorithm": "gzip",
  "min_size": "1.0 KiB",
  "level": 6,
  "content_types": [
    "text/html",
    "text/css",
    "text/javascript",
    "text/plain",
    "text/xml",
    "application/json",
    "application/javascript",
    "application/xml",
    "application/xhtml+xml",
    "image/svg+xml"
  ]
})");
    // The count is checked on its own, apart from the two default texts above.
    EXPECT_EQ(default_compression_content_types().size(), 10u);
}

TEST(CompressionRecord, AcceptedValues) {
    // Each expected value below spells out every field in declaration order, so this default list
    // stands in wherever content_types is left out.
    const auto types = default_compression_content_types();
    using A = CompressionAlgorithm;
    // An algorithm may be a plain name or a table with that name as its only key over an empty
    // table or array; sizes take SI and binary units, so "64 KB" is 64000 bytes and "2KiB" is
    // 2048, and a bare number string counts bytes; spaces and case inside content_types are kept
    // as written.
    expect_readings<CompressionConfig>({
        {"{ enabled = true }", {true, A::Gzip, {1024}, 6, types}},
        {"[true, \"zstd\"]", {true, A::Zstd, {1024}, 6, types}},
        {"{ algorithm = { zstd = {} } }", {false, A::Zstd, {1024}, 6, types}},
        {"{ algorithm = { gzip = [] }, level = 0 }", {false, A::Gzip, {1024}, 0, types}},
        {"{ level = 22, min_size = \"1024\" }", {false, A::Gzip, {1024}, 22, types}},
        {"{ level = 4294967295, min_size = \"0\" }", {false, A::Gzip, {0}, 4294967295u, types}},
        {"{ min_size = \"64 KB\" }", {false, A::Gzip, {64000}, 6, types}},
        {"{ min_size = \"1500\" }", {false, A::Gzip, {1500}, 6, types}},
        {"{ content_types = [] }", {false, A::Gzip, {1024}, 6, {}}},
        {"{ content_types = [\"text/html\", \"text/html\", \" Text/HTML \"] }",
         {false, A::Gzip, {1024}, 6, {"text/html", "text/html", " Text/HTML "}}},
        {"[false, \"gzip\", \"2KiB\", 1, [\"a/b\"], \"sixth\"]",
         {false, A::Gzip, {2048}, 1, {"a/b"}}},
    });
    // In JSON the one-key algorithm form takes null as its value; "4 MiB" is 4 << 20 = 4194304
    // bytes.
    auto json =
        read_json<CompressionConfig>(R"({"algorithm": {"zstd": null}, "min_size": "4 MiB"})");
    ASSERT_TRUE(json) << json.error().text();
    EXPECT_EQ(json->algorithm, A::Zstd);
    EXPECT_EQ(json->min_size.bytes, 4u << 20);
}

TEST(CompressionRecord, RefusedValues) {
    // min_size must be a string, so a bare integer is refused although the number string "1024" is
    // accepted; level is any u32, so only negatives, floats and strings fail.
    expect_toml_refusals<CompressionConfig>({
        {"true", "invalid type: boolean `true`, expected struct CompressionConfig"},
        {"1979-05-27", "unknown field `$__toml_private_datetime`, expected " + kNames},
        {"{ types = [\"text/html\"] }", "unknown field `types`, expected " + kNames},
        {"{ enabled = \"true\" }", "invalid type: string \"true\", expected a boolean"},
        {"{ algorithm = \"ZSTD\" }", "unknown variant `ZSTD`, expected `gzip` or `zstd`"},
        {"{ algorithm = \"brotli\" }", "unknown variant `brotli`, expected `gzip` or `zstd`"},
        {"{ algorithm = { brotli = {} } }", "unknown variant `brotli`, expected `gzip` or `zstd`"},
        {"{ algorithm = 1 }", "wanted string or table"},
        {"{ algorithm = {} }", "wanted exactly 1 element, found 0 elements"},
        {"{ algorithm = { gzip = {}, zstd = {} } }",
         "wanted exactly 1 element, more than 1 element"},
        {"{ min_size = 1024 }", "invalid type: integer `1024`, expected a string"},
        {"{ min_size = \"plenty\" }",
         "couldn't parse \"plenty\" into a ByteSize, cannot parse float from empty string"},
        {"{ min_size = \"10 XB\" }",
         "couldn't parse \"XB\" into a known SI unit, Failed to parse unit \"XB\" "
         "(accepted units, in any case: b, k/kb, m/mb, g/gb, t/tb, p/pb, e/eb, ki/kib, "
         "mi/mib, gi/gib, ti/tib, pi/pib, ei/eib)"},
        {"{ level = -1 }", "invalid value: integer `-1`, expected u32"},
        {"{ level = \"6\" }", "invalid type: string \"6\", expected u32"},
        {"{ content_types = \"text/html\" }",
         "invalid type: string \"text/html\", expected a sequence"},
        {"{ content_types = [\"text/html\", 1] }", "invalid type: integer `1`, expected a string"},
    });
    // A number for algorithm fails in JSON with the parser's generic "expected value" rather than
    // TOML's "wanted string or table"; six positional values are one too many.
    expect_json_refusals<CompressionConfig>({
        {R"({"algorithm": 1})", "expected value"},
        {R"({"algorithm": "ZSTD"})", "unknown variant `ZSTD`, expected `gzip` or `zstd`"},
        {R"({"level": 6, "level": 7})", "duplicate field `level`"},
        {R"([false, "gzip", "1KiB", 6, [], 0])", "trailing characters"},
    });
}

TEST(CompressionRecord, WrittenForms) {
    // A size is shown with one decimal: 1500 bytes shows "1.5 KiB" and reads back as 1536.
    CompressionConfig c{true, CompressionAlgorithm::Zstd, {1500}, 19, {}};
    EXPECT_EQ(*to_toml(c),
              "enabled = true\nalgorithm = \"zstd\"\nmin_size = \"1.5 KiB\"\nlevel = "
              "19\ncontent_types = []\n");
    auto back = read_toml_text<CompressionConfig>(*to_toml(c));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->min_size.bytes, 1536u);
    // Zero bytes is written as "0 B", with no decimal.
    EXPECT_THAT(*to_toml(CompressionConfig{.min_size = {0}}), HasSubstr("\nmin_size = \"0 B\"\n"));
    // Whole numbers of a unit come back unchanged.
    expect_round_trip(CompressionConfig{
        true, CompressionAlgorithm::Zstd, {3 << 20}, 0, {"text/html", "text/html"}});
}

}  // namespace

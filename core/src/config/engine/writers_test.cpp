#include "config/engine/writers.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "config/engine/toy_records_test.hpp"

namespace corvane::config {
namespace {

toy::Toy sample() {
    toy::Toy t;
    t.name = "toy";
    t.offset = -2;
    t.timeout = Duration::from_secs(5400);
    t.mode = toy::Mode::Safe;
    t.tags = {"x", "y"};
    t.weights = {{"b", 2}, {"a", 1}};
    t.token.emplace("s3cr3t");
    t.trusted = {*IpNetwork::parse("10.0.0.0/8")};
    t.free = Value::table();
    t.free->set("k", Value("v"));
    t.file = "/tmp/a b";
    return t;
}

TEST(Writers, TomlGolden) {
    auto text = to_toml(sample());
    ASSERT_TRUE(text) << text.error().message();
    EXPECT_EQ(*text, R"(name = "toy"
enabled = true
level = 3
offset = -2
ratio = 0.5
timeout = "1h 30m"
limit = "1.0 KiB"
mode = "safe"
tags = [
    "x",
    "y",
]
token = "[REDACTED]"
listen = "127.0.0.1:8080"
trusted = ["10.0.0.0/8"]
file = "/tmp/a b"

[weights]
a = 1
b = 2

[inner]
port = 80

[free]
k = "v"
)");
    // What the TOML writer wrote reads back to the same record (the secret
    // comes back as the redaction text).
    auto back = read_toml_text<toy::Toy>(*text);
    ASSERT_TRUE(back) << back.error().text();
    EXPECT_EQ(back->timeout, Duration::from_secs(5400));
    EXPECT_EQ(back->weights, sample().weights);
    EXPECT_EQ(back->token->view(), "[REDACTED]");
    EXPECT_EQ(*to_toml(*back), *text);
}

TEST(Writers, JsonGolden) {
    auto text = to_json(sample());
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"({
  "name": "toy",
  "enabled": true,
  "level": 3,
  "offset": -2,
  "ratio": 0.5,
  "timeout": "1h 30m",
  "limit": "1.0 KiB",
  "mode": "safe",
  "tags": [
    "x",
    "y"
  ],
  "weights": {
    "a": 1,
    "b": 2
  },
  "extra": null,
  "inner": {
    "port": 80,
    "note": null
  },
  "token": "[REDACTED]",
  "listen": "127.0.0.1:8080",
  "trusted": [
    "10.0.0.0/8"
  ],
  "free": {
    "k": "v"
  },
  "file": "/tmp/a b"
})");
}

TEST(Writers, TomlLayoutRules) {
    auto doc = parse_json(R"({
      "only_subs": {"deeper": {"x": 1}},
      "empty": {},
      "list": [{"a": 1, "sub": {"b": 2}}, {}],
      "none": [],
      "one": ["a"],
      "key with space": 20.0,
      "quote": "say \"hi\"",
      "both": "it's \"x\"",
      "inline": [[1, 2], {"k": "v"}]
    })");
    ASSERT_TRUE(doc) << doc.error().text();
    auto text = write_toml(*doc);
    ASSERT_TRUE(text) << text.error().message();
    EXPECT_EQ(*text, R"(none = []
one = ["a"]
"key with space" = 20.0
quote = 'say "hi"'
both = "it's \"x\""
inline = [
    [1, 2],
    { k = "v" },
]

[only_subs.deeper]
x = 1

[empty]

[[list]]
a = 1

[list.sub]
b = 2

[[list]]
)");
    auto with_null = parse_json(R"({"a": [1, null]})");
    auto refused = write_toml(*with_null);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "unsupported None value");
}

TEST(Writers, FloatsAndEscapes) {
    Value t = Value::table();
    t.set("nan", Value(std::nan("")));
    t.set("inf", Value(-INFINITY));
    t.set("big", Value(1e20));
    t.set("ctl", Value("a\x01"
                       "b"));
    EXPECT_EQ(*write_toml(t), "nan = nan\ninf = -inf\nbig = 1e20\nctl = \"a\\u0001b\"\n");
    EXPECT_EQ(write_json(t, JsonStyle::Compact),
              R"({"nan":null,"inf":null,"big":1e20,"ctl":"a\u0001b"})");
}

// Strings as each format writes them: most go through untouched, the rest
// quoted or escaped by what they hold.
TEST(Writers, StringForms) {
    struct Case {
        std::string text;
        std::string toml;  // TOML form
        std::string json;  // JSON form
    };
    const Case cases[] = {
        {"", R"("")", R"("")"},
        {"plain text, 20 bytes", R"("plain text, 20 bytes")", R"("plain text, 20 bytes")"},
        {"say \"hi\" twice", R"('say "hi" twice')", R"("say \"hi\" twice")"},
        {"back\\slash", R"('back\slash')", R"("back\\slash")"},
        {"it's \"x\"", R"("it's \"x\"")", R"("it's \"x\"")"},
        {"tab\there", R"("tab\there")", R"("tab\there")"},
        {"del\x7f", R"("del\u007F")", R"("del\u007f")"},
        {"caf\xc3\xa9 ok", "\"caf\xc3\xa9 ok\"", "\"caf\xc3\xa9 ok\""},
        // Characters unsafe on a terminal are escaped in JSON only.
        {"a\xe2\x80\xae"
         "b",
         "\"a\xe2\x80\xae"
         "b\"",
         R"("a\u202eb")"},
        {"x\xc2\x85y", "\"x\xc2\x85y\"", R"("x\u0085y")"},
        {"bad\xff"
         "byte",
         "\"bad\xff"
         "byte\"",
         R"("bad\ufffdbyte")"},
    };
    for (const Case& c : cases) {
        Value t = Value::table();
        t.set("s", Value(c.text));
        EXPECT_EQ(*write_toml(t), "s = " + c.toml + "\n") << c.text;
        EXPECT_EQ(write_json(t, JsonStyle::Compact), "{\"s\":" + c.json + "}") << c.text;
    }
    Value keys = Value::table();
    keys.set("a\"b", Value(int64_t{1}));
    keys.set("w-o_rd9", Value(int64_t{2}));
    EXPECT_EQ(*write_toml(keys), "'a\"b' = 1\nw-o_rd9 = 2\n");
    EXPECT_EQ(write_json(keys, JsonStyle::Compact), R"({"a\"b":1,"w-o_rd9":2})");
}

// Indentation keeps two spaces a level however deep the nesting goes.
TEST(Writers, JsonIndentsDeepNesting) {
    constexpr int kDepth = 40;
    Value v(int64_t{1});
    for (int i = 0; i < kDepth; ++i) {
        Value array = Value::array();
        array.push(std::move(v));
        v = std::move(array);
    }
    std::string expected;
    for (int i = 0; i < kDepth; ++i) expected += std::string(size_t(i) * 2, ' ') + "[\n";
    expected += std::string(size_t(kDepth) * 2, ' ') + "1";
    for (int i = kDepth - 1; i >= 0; --i) expected += "\n" + std::string(size_t(i) * 2, ' ') + "]";
    EXPECT_EQ(write_json(v), expected);
}

}  // namespace
}  // namespace corvane::config

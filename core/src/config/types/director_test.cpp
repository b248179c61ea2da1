#include "config/types/director.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;

namespace {

// One director list as a field of another record, the way a site holds its
// own directors (`[[sites.directors]]`).
struct Site {
    std::string name;
    std::vector<DirectorConfig> directors;
    static const Record<Site>& record() {
        static const Record<Site> r =
            Record<Site>("Site").field("name", &Site::name).field("directors", &Site::directors);
        return r;
    }
};
struct Lists {
    std::vector<DirectorConfig> directors;
    std::vector<Site> sites;
    static const Record<Lists>& record() {
        static const Record<Lists> r = Record<Lists>("Lists")
                                           .field("directors", &Lists::directors)
                                           .field("sites", &Lists::sites);
        return r;
    }
};

const DirectorStrategy kRoundRobin = RoundRobinStrategy{};
const DirectorStrategy kRandom = RandomStrategy{};
const DirectorStrategy kFallback = FallbackStrategy{};
DirectorStrategy hash(HashKey key) { return HashStrategy{std::move(key)}; }

// Reads one director whose `strategy` is `value` (TOML value or JSON text).
ReadResult<DirectorConfig> read_strategy(bool toml, const std::string& value) {
    if (toml)
        return read_toml_text<DirectorConfig>(
            "name = \"d\"\nbackends = [\"a\"]\nstrategy = " + value + "\n");
    return read_json<DirectorConfig>(R"({"name": "d", "backends": ["a"], "strategy": )" + value +
                                     "}");
}

TEST(Directors, StrategyAndHashKeyShapes) {
    struct Case {
        bool toml;
        std::string value;
        DirectorStrategy expected;
    };
    const Case cases[] = {
        {true, R"("round_robin")", kRoundRobin},
        {true, R"("random")", kRandom},
        {true, R"("fallback")", kFallback},
        {true, "{ random = {} }", kRandom},
        {true, "{ fallback = [] }", kFallback},
        {true, R"({ hash = { key = "client_ip" } })", hash(HashOnClientIp{})},
        {true, R"({ hash = { key = "url" } })", hash(HashOnUrl{})},
        {true, R"({ hash = { key = { header = "X-User" } } })", hash(HashOnHeader{"X-User"})},
        {true, R"({ hash = { key = { cookie = "sid" } } })", hash(HashOnCookie{"sid"})},
        {true, "{ hash = { key = { url = {} } } }", hash(HashOnUrl{})},
        {true, "{ hash = { key = { client_ip = [] } } }", hash(HashOnClientIp{})},
        {true, R"({ hash = ["url", "surplus"] })", hash(HashOnUrl{})},
        {true, R"({ hash = [{ header = "" }] })", hash(HashOnHeader{""})},
        {false, R"("random")", kRandom},
        {false, R"({"fallback": null})", kFallback},
        {false, R"({"hash": {"key": "client_ip"}})", hash(HashOnClientIp{})},
        {false, R"({"hash": {"extra": [1], "key": "url", "other": null}})", hash(HashOnUrl{})},
        {false, R"({"hash": {"key": {"header": "X-User"}}})", hash(HashOnHeader{"X-User"})},
        {false, R"({"hash": {"key": {"cookie": "sid"}}})", hash(HashOnCookie{"sid"})},
        {false, R"({"hash": {"key": {"url": null}}})", hash(HashOnUrl{})},
        {false, R"({"hash": ["client_ip"]})", hash(HashOnClientIp{})},
    };
    for (const Case& c : cases) {
        auto r = read_strategy(c.toml, c.value);
        ASSERT_TRUE(r) << c.value << ": " << r.error().text();
        EXPECT_EQ(r->strategy, c.expected) << c.value;
    }
    auto absent = read_toml_text<DirectorConfig>("name = \"\"\nbackends = []\n");
    ASSERT_TRUE(absent) << absent.error().text();
    EXPECT_EQ(absent->strategy, kRoundRobin);
    EXPECT_EQ(variant_name(hash(HashOnCookie{"c"})), "hash");
    EXPECT_EQ(variant_name(HashKey(HashOnCookie{"c"})), "cookie");
}

TEST(Directors, StrategyAndHashKeyMessages) {
    const std::string strategies = "expected one of `round_robin`, `random`, `hash`, `fallback`";
    const std::string keys = "expected one of `client_ip`, `header`, `cookie`, `url`";
    struct Case {
        bool toml;
        std::string value;
        std::string message;
    };
    const Case cases[] = {
        {true, R"("hash")", "invalid type: unit variant, expected struct variant"},
        {true, R"("Random")", "unknown variant `Random`, " + strategies},
        {true, "{ roundrobin = {} }", "unknown variant `roundrobin`, " + strategies},
        {true, "{}", "wanted exactly 1 element, found 0 elements"},
        {true, "{ random = {}, fallback = {} }", "wanted exactly 1 element, more than 1 element"},
        {true, "1", "wanted string or table"},
        {true, R"(["random"])", "wanted string or table"},
        {true, "1979-05-27T07:32:00Z", "wanted string or table"},
        {true, "{ random = 1 }", "expected table, found integer"},
        {true, R"({ random = "x" })", "expected table, found string"},
        {true, "{ random = 1.5 }", "expected table, found float"},
        {true, "{ fallback = true }", "expected table, found boolean"},
        {true, "{ random = 1979-05-27T07:32:00Z }", "expected table, found datetime"},
        {true, "{ random = { a = 1 } }", "expected empty table"},
        {true, "{ random = [1] }", "expected empty array"},
        {true, R"({ hash = { zeta = 1, key = "url", alpha = 2 } })",
         "unexpected keys in table: alpha, zeta, available keys: key"},
        {true, "{ hash = {} }", "missing field `key`"},
        {true, "{ hash = [] }",
         "invalid length 0, expected struct variant DirectorStrategy::Hash with 1 element"},
        {true, R"({ hash = "url" })",
         "invalid type: string \"url\", expected struct variant DirectorStrategy::Hash"},
        {true, "{ hash = 5 }",
         "invalid type: integer `5`, expected struct variant DirectorStrategy::Hash"},
        {true, R"({ hash = { key = "header" } })",
         "invalid type: unit variant, expected newtype variant"},
        {true, R"({ hash = { key = "cookie" } })",
         "invalid type: unit variant, expected newtype variant"},
        {true, R"({ hash = { key = "Url" } })", "unknown variant `Url`, " + keys},
        {true, "{ hash = { key = { ip = {} } } }", "unknown variant `ip`, " + keys},
        {true, "{ hash = { key = { header = 5 } } }",
         "invalid type: integer `5`, expected a string"},
        {true, R"({ hash = { key = { url = "x" } } })", "expected table, found string"},
        {true, "{ hash = { key = { client_ip = { a = 1 } } } }", "expected empty table"},
        {true, "{ hash = { key = {} } }", "wanted exactly 1 element, found 0 elements"},
        {true, R"({ hash = { key = { header = "a", cookie = "b" } } })",
         "wanted exactly 1 element, more than 1 element"},
        {true, "{ hash = { key = 5 } }", "wanted string or table"},
        {false, R"("hash")", "invalid type: unit variant, expected struct variant"},
        {false, R"("Random")", "unknown variant `Random`, " + strategies},
        {false, R"({"random": {}})", "invalid type: map, expected unit"},
        {false, R"({"random": false})", "invalid type: boolean `false`, expected unit"},
        {false, "5", "expected value"},
        {false, "null", "expected value"},
        {false, "[]", "expected value"},
        {false, "{}", "expected value"},
        {false, R"({"random": null, "fallback": null})", "expected value"},
        {false, R"({"hash": {"key": "url", "key": "client_ip"}})", "duplicate field `key`"},
        {false, R"({"hash": {"extra": 1}})", "missing field `key`"},
        {false, R"({"hash": []})",
         "invalid length 0, expected struct variant DirectorStrategy::Hash with 1 element"},
        {false, R"({"hash": ["url", "url"]})", "trailing characters"},
        {false, R"({"hash": ["url",]})", "trailing comma"},
        {false, R"({"hash": {"key": "cookie"}})",
         "invalid type: unit variant, expected newtype variant"},
        {false, R"({"hash": {"key": 5}})", "expected value"},
        {false, R"({"hash": {"key": {"header": null}}})", "invalid type: null, expected a string"},
        {false, R"({"hash": {"key": {"url": "x"}}})", "invalid type: string \"x\", expected unit"},
    };
    for (const Case& c : cases) {
        auto r = read_strategy(c.toml, c.value);
        ASSERT_FALSE(r) << c.value;
        EXPECT_EQ(r.error().message, c.message) << c.value;
    }
}

TEST(Directors, ListAndRecordForms) {
    auto lists = read_toml_text<Lists>(
        "directors = [[\"d\", [\"a\", \"b\"]], [\"e\", [], \"random\", \"surplus\"]]\n"
        "[[sites]]\nname = \"shop\"\n[[sites.directors]]\nname = \"s\"\nbackends = [\"x\", \"x\"]\n"
        "strategy = \"fallback\"\n");
    ASSERT_TRUE(lists) << lists.error().text();
    ASSERT_EQ(lists->directors.size(), 2u);
    EXPECT_EQ(lists->directors[0].backends, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(lists->directors[0].strategy, kRoundRobin);
    EXPECT_TRUE(lists->directors[1].backends.empty());
    EXPECT_EQ(lists->directors[1].strategy, kRandom);
    ASSERT_EQ(lists->sites.at(0).directors.size(), 1u);
    EXPECT_EQ(lists->sites[0].directors[0].backends, (std::vector<std::string>{"x", "x"}));

    struct Case {
        bool toml;
        std::string input;
        std::string message;
    };
    const std::string D = "[[directors]]\nname = \"d\"\nbackends = []\n";
    const Case cases[] = {
        {true, "directors = 5\n", "invalid type: integer `5`, expected a sequence"},
        {true, "[directors]\nname = \"d\"\n", "invalid type: map, expected a sequence"},
        {true, "directors = [[]]\n",
         "invalid length 0, expected struct DirectorConfig with 3 elements"},
        {true, "directors = [[\"d\"]]\n",
         "invalid length 1, expected struct DirectorConfig with 3 elements"},
        {true, "directors = [\"d\"]\n",
         "invalid type: string \"d\", expected struct DirectorConfig"},
        {true, "directors = [true]\n",
         "invalid type: boolean `true`, expected struct DirectorConfig"},
        {true, "directors = [1979-05-27T07:32:00Z]\n",
         "unknown field `$__toml_private_datetime`, expected one of"},
        {true, "[[directors]]\nbackends = []\n", "missing field `name`"},
        {true, "[[directors]]\nname = \"d\"\n", "missing field `backends`"},
        {true, D + "weight = 1\n",
         "unknown field `weight`, expected one of `name`, `backends`, `strategy`"},
        {true, "[[directors]]\nname = 5\nbackends = []\n",
         "invalid type: integer `5`, expected a string"},
        {true, "[[directors]]\nname = \"d\"\nbackends = \"a\"\n",
         "invalid type: string \"a\", expected a sequence"},
        {true, "[[directors]]\nname = \"d\"\nbackends = [1]\n",
         "invalid type: integer `1`, expected a string"},
        {true, "[[sites]]\n[[sites.directors]]\nname = \"d\"\n", "missing field `backends`"},
        {false, R"({"directors": [{"name": "d", "name": "e", "backends": []}]})",
         "duplicate field `name`"},
        {false, R"({"directors": [["d", [], "random", 1]]})", "trailing characters"},
        {false, R"({"directors": [["d", [], null]]})", "expected value"},
        {false, R"({"directors": {}})", "invalid type: map, expected a sequence"},
    };
    for (const Case& c : cases) {
        auto r = c.toml ? read_toml_text<Lists>(c.input) : read_json<Lists>(c.input);
        ASSERT_FALSE(r) << c.input;
        EXPECT_THAT(r.error().message, HasSubstr(c.message)) << c.input;
    }
}

Lists every_variant() {
    Lists l;
    l.directors = {
        {"rr", {"a"}, kRoundRobin},
        {"rnd", {}, kRandom},
        {"fb", {"a", "b"}, kFallback},
        {"ip", {"a", "b"}, hash(HashOnClientIp{})},
        {"url", {"a"}, hash(HashOnUrl{})},
        {"hdr", {"a"}, hash(HashOnHeader{"X-User"})},
        {"ck", {"a"}, hash(HashOnCookie{"sid \"x\""})},
    };
    return l;
}

TEST(Directors, TomlLayoutPerVariant) {
    Lists l = every_variant();
    l.sites = {{"shop", {{"s", {"a"}, hash(HashOnHeader{"X-Site"})}}}, {"empty", {}}};
    auto toml = to_toml(l);
    ASSERT_TRUE(toml) << toml.error().message();
    EXPECT_EQ(*toml, R"([[directors]]
name = "rr"
backends = ["a"]
strategy = "round_robin"

[[directors]]
name = "rnd"
backends = []
strategy = "random"

[[directors]]
name = "fb"
backends = [
    "a",
    "b",
]
strategy = "fallback"

[[directors]]
name = "ip"
backends = [
    "a",
    "b",
]

[directors.strategy.hash]
key = "client_ip"

[[directors]]
name = "url"
backends = ["a"]

[directors.strategy.hash]
key = "url"

[[directors]]
name = "hdr"
backends = ["a"]

[directors.strategy.hash.key]
header = "X-User"

[[directors]]
name = "ck"
backends = ["a"]

[directors.strategy.hash.key]
cookie = 'sid "x"'

[[sites]]
name = "shop"

[[sites.directors]]
name = "s"
backends = ["a"]

[sites.directors.strategy.hash.key]
header = "X-Site"

[[sites]]
name = "empty"
directors = []
)");
    auto back = read_toml_text<Lists>(*toml);
    ASSERT_TRUE(back) << back.error().text();
    ASSERT_EQ(back->directors.size(), l.directors.size());
    for (size_t i = 0; i < l.directors.size(); ++i) {
        EXPECT_EQ(back->directors[i].name, l.directors[i].name);
        EXPECT_EQ(back->directors[i].backends, l.directors[i].backends);
        EXPECT_EQ(back->directors[i].strategy, l.directors[i].strategy) << l.directors[i].name;
    }
    EXPECT_EQ(back->sites.at(0).directors.at(0).strategy, hash(HashOnHeader{"X-Site"}));
    EXPECT_EQ(*to_toml(Lists{}), "directors = []\nsites = []\n");
}

TEST(Directors, JsonLayoutPerVariant) {
    auto json = to_json(every_variant());
    ASSERT_TRUE(json);
    EXPECT_EQ(*json, R"({
  "directors": [
    {
      "name": "rr",
      "backends": [
        "a"
      ],
      "strategy": "round_robin"
    },
    {
      "name": "rnd",
      "backends": [],
      "strategy": "random"
    },
    {
      "name": "fb",
      "backends": [
        "a",
        "b"
      ],
      "strategy": "fallback"
    },
    {
      "name": "ip",
      "backends": [
        "a",
        "b"
      ],
      "strategy": {
        "hash": {
          "key": "client_ip"
        }
      }
    },
    {
      "name": "url",
      "backends": [
        "a"
      ],
      "strategy": {
        "hash": {
          "key": "url"
        }
      }
    },
    {
      "name": "hdr",
      "backends": [
        "a"
      ],
      "strategy": {
        "hash": {
          "key": {
            "header": "X-User"
          }
        }
      }
    },
    {
      "name": "ck",
      "backends": [
        "a"
      ],
      "strategy": {
        "hash": {
          "key": {
            "cookie": "sid \"x\""
          }
        }
      }
    }
  ],
  "sites": []
})");
    auto back = read_json<Lists>(*json);
    ASSERT_TRUE(back) << back.error().text();
    EXPECT_EQ(back->directors.at(6).strategy, hash(HashOnCookie{"sid \"x\""}));
}

// Through the loader: the root list, and a JSON file whose `hash` object has
// a member the TOML reader refuses (its values are read as TOML values).
TEST(Directors, LoadedFromFiles) {
    const std::string backends =
        "[server]\nlisteners = [{ address = \"127.0.0.1:8080\" }]\n[[backends]]\nname = "
        "\"a\"\nhost = \"127.0.0.1\"\nport = 8080\n";
    std::string shown;
    LoadResult r = round_trip(backends +
                                  "[[directors]]\nname = \"default\"\nbackends = [\"a\"]\n"
                                  "[directors.strategy.hash.key]\ncookie = \"sid\"\n",
                              shown, /*checked=*/false);  // the checks refuse hashing directors
    ASSERT_TRUE(r) << r.error().display();
    ASSERT_EQ(r->directors.size(), 1u);
    EXPECT_EQ(r->directors[0].strategy, hash(HashOnCookie{"sid"}));
    EXPECT_THAT(shown, HasSubstr("[[directors]]\nname = \"default\"\nbackends = [\"a\"]\n\n"
                                 "[directors.strategy.hash.key]\ncookie = \"sid\"\n"));

    const std::string json =
        R"({"server": {"listeners": [{"address": "127.0.0.1:8080"}]}, "backends": [{"name": "a", "host": "127.0.0.1", "port": 8080}],
 "directors": [{"name": "default", "backends": ["a"], "strategy": {"hash": {"key": "url", "weight": 2}}}]})";
    EXPECT_THAT(load_error(json, "corvane.json"),
                HasSubstr("unexpected keys in table: weight, available keys: key"));
}

}  // namespace

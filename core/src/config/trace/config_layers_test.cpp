#include "config/trace/config_layers.hpp"

#include <gtest/gtest.h>

#include "config/engine/toml_reader.hpp"
#include "config/loader/temp_tree_test_support.hpp"
#include "config/trace/trace_value.hpp"

namespace corvane::config {
namespace {

using testing_support::TempTree;

// "name=value" per entry, paths relative to the tree's root.
std::vector<std::string> listing(const TempTree& t, std::string_view main, std::string_view key) {
    std::vector<std::string> out;
    for (const TraceEntry& e : collect_config_layers(t.path(main), key))
        out.push_back(e.path.lexically_relative(t.root()).string() + "=" + e.value);
    return out;
}

using Lines = std::vector<std::string>;

TEST(ConfigTrace, WalksIncludesInMergeOrder) {
    TempTree t;
    t.write("main.toml",
            "include = [\"conf.d/*.toml\", \"extra.toml\"]\n[cache]\nmax_memory = \"1G\"\n");
    t.write("conf.d/20-b.toml", "[cache]\nmax_memory = \"3G\"\n");
    t.write("conf.d/10-a.toml", "include = \"deep/*.toml\"\n[cache]\nmax_memory = \"2G\"\n");
    t.write("conf.d/deep/x.toml", "cache.max_memory = 7\n");
    t.write("conf.d/sub.toml/not-a-file.toml", "");  // a directory that matches is dropped
    t.write("extra.toml", "[cache]\nother = 1\n");
    EXPECT_EQ(listing(t, "main.toml", "cache.max_memory"),
              (Lines{"main.toml=\"1G\"", "conf.d/10-a.toml=\"2G\"", "conf.d/deep/x.toml=7",
                     "conf.d/20-b.toml=\"3G\""}));
    EXPECT_EQ(listing(t, "main.toml", "cache.absent"), Lines{});
    EXPECT_EQ(listing(t, "main.toml", "cache.max_memory.deeper"), Lines{});
    // The key of an array names the whole array.
    EXPECT_EQ(listing(t, "main.toml", "include"),
              (Lines{"main.toml=<unprintable>", "conf.d/10-a.toml=\"deep/*.toml\""}));
}

TEST(ConfigTrace, SkipsWhatCannotBeUsed) {
    TempTree t;
    t.write("main.toml",
            "include = [\"a.toml\", \"broken.toml\", \"c.json\", \"[bad\", \"missing/*.toml\", "
            "\"main.toml\"]\n"
            "k = \"${HOME}/x\"\n");
    t.write("a.toml", "include = [\"main.toml\"]\nk = 1\n");  // a cycle back to the main file
    t.write("broken.toml", "include = [\"hidden.toml\"]\nk = = 2\n");
    t.write("hidden.toml", "k = 3\n");
    t.write("c.json", "{\"k\": 4, \"include\": [\"hidden.toml\"]}");
    EXPECT_EQ(listing(t, "main.toml", "k"), (Lines{"main.toml=\"${HOME}/x\"", "a.toml=1"}));
    EXPECT_EQ(listing(t, "nowhere.toml", "k"), Lines{});
    EXPECT_EQ(listing(t, "c.json", "k"), Lines{});
}

TEST(ConfigTrace, ReadsNineLevelsOfIncludes) {
    TempTree t;
    for (int i = 0; i < 10; ++i)
        t.write("f" + std::to_string(i) + ".toml", "include = \"f" + std::to_string(i + 1) +
                                                       ".toml\"\nk = " + std::to_string(i) + "\n");
    const Lines got = listing(t, "f0.toml", "k");
    ASSERT_EQ(got.size(), 9u);
    EXPECT_EQ(got.back(), "f8.toml=8");
}

TEST(ConfigTrace, ResolvesSymbolicLinksAndRedacts) {
    TempTree t;
    t.write("real/main.toml",
            "[admin]\nauth_token = \"s3cr3t\"\n[persistence.redis]\nurl = "
            "\"redis://app:p/w@h:6379/0?password=x\"\n"
            "[telemetry.headers]\nkey = \"v\"\n");
    t.symlink("real/main.toml", "link.toml");
    EXPECT_EQ(listing(t, "link.toml", "admin.auth_token"), Lines{"real/main.toml=\"[REDACTED]\""});
    EXPECT_EQ(listing(t, "link.toml", "persistence.redis.url"),
              Lines{"real/main.toml=\"redis://app:[REDACTED]@h:6379/0?password=[REDACTED]\""});
    EXPECT_EQ(listing(t, "link.toml", "telemetry.headers"),
              Lines{"real/main.toml=key = \"[REDACTED]\" "});
    EXPECT_EQ(listing(t, "link.toml", "telemetry.headers.key"),
              Lines{"real/main.toml=\"[REDACTED]\""});
}

TEST(ConfigTrace, RendersValues) {
    auto doc = parse_toml(
        "s = 'a\"b\\\\c'\ni = -42\nf1 = 1.0\nf2 = 0.1\nf3 = 1e20\nf4 = 1.5e-7\nn = nan\nninf = "
        "-inf\nb = false\n"
        "d = 1979-05-27T07:32:00Z\narr = [1, 2]\n"
        "[t]\nconnect = \"5s\"\nlist = [1, 2]\n[t.sub]\nx = 1\n"
        "[long]\naaaaaaaaaa = \"0123456789012345678901234567890123456789\"\nbbbbbbbbbb = "
        "\"é0123456789012345678\"\n");
    ASSERT_TRUE(doc);
    struct Case {
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"s", "\"a\"b\\\\c\""},
        {"i", "-42"},
        {"f1", "1"},
        {"f2", "0.1"},
        {"f3", "100000000000000000000"},
        {"f4", "0.00000015"},
        {"n", "NaN"},
        {"ninf", "-inf"},
        {"b", "false"},
        {"d", "1979-05-27T07:32:00Z"},
        {"arr", "<unprintable>"},
        {"t", "connect = \"5s\" list = [1, 2]  [sub] x = 1 "},
        {"long",
         "aaaaaaaaaa = \"0123456789012345678901234567890123456789\" bbbbbbbbbb = \"é012345678..."},
    };
    for (const Case& c : cases) EXPECT_EQ(render_trace_value(*doc->find(c.key)), c.text) << c.key;
}

}  // namespace
}  // namespace corvane::config

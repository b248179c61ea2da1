#include "config/loader/load_config.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "config/loader/temp_tree_test_support.hpp"
#include "util/events.hpp"

using namespace corvane;
using namespace corvane::config;
using corvane::config::testing_support::TempTree;
using ::testing::HasSubstr;

namespace {

const char* kServer = "[server]\nlisteners = [{ address = \"127.0.0.1:8080\" }]\n";

std::string error_of(const LoadResult& r) { return r ? std::string("<loaded>") : r.error().display(); }

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> g_warnings;
void capture(const events::Event& e) {
    if (e.level == events::Level::Warn) g_warnings.push_back(std::string(e.message));
}

struct WarnCapture {
    WarnCapture() {
        g_warnings.clear();
        events::install_sink(capture, events::Level::Warn);
    }
    ~WarnCapture() { events::install_sink(nullptr, events::Level::Warn); }
};

TEST(LoadConfig, ErrorsOfTheFilesAndTheirTexts) {
    TempTree t;
    EXPECT_EQ(error_of(load_config(t.path("none.toml"), true)),
              "Configuration error: Configuration file not found: " + t.path("none.toml").string());
    t.write("empty.toml", "");
    EXPECT_THAT(error_of(load_config(t.path("empty.toml"), true)),
                HasSubstr("missing field `server`"));
    EXPECT_THAT(error_of(load_config(t.path("empty.toml"), true)),
                ::testing::StartsWith("Configuration error: Failed to parse configuration: "));
    t.write("env.toml", std::string(kServer) + "workers = ${CORVANE_TEST_SURELY_UNSET}\n");
    EXPECT_EQ(error_of(load_config(t.path("env.toml"), true)),
              "Configuration error: Environment variable not found: CORVANE_TEST_SURELY_UNSET");
    t.write("cycle.toml", std::string("include = \"cycle.toml\"\n") + kServer);
    EXPECT_EQ(error_of(load_config(t.path("cycle.toml"), true)),
              "Configuration error: Configuration validation failed: Include cycle detected: '" +
                  t.path("cycle.toml").string() + "' is already being loaded");
}

TEST(LoadConfig, HostileFilesFailWithClearErrors) {
    TempTree t;
    // Sparse files: their size is refused before a byte is read.
    for (auto [name, size] : {std::pair{"huge.toml", 100ull << 30}, std::pair{"big.toml", (64ull << 20) + 1}}) {
        t.write(name, "");
        std::filesystem::resize_file(t.path(name), size);
        EXPECT_THAT(error_of(load_config(t.path(name), true)),
                    HasSubstr("configuration file " + t.path(name).string() + " is larger than the limit of 64 MiB"));
    }
    t.write("inc.toml", std::string("include = \"big.toml\"\n") + kServer);
    EXPECT_THAT(error_of(load_config(t.path("inc.toml"), true)), HasSubstr("larger than the limit of 64 MiB"));
    std::string key = "a";
    for (int i = 0; i < 12000; ++i) key += ".a";
    t.write("deep.toml", key + " = 1\n");
    EXPECT_THAT(error_of(load_config(t.path("deep.toml"), true)), HasSubstr("recursion limit exceeded"));
    // Integers no 64-bit type holds are refused, not read as floats.
    for (const char* big : {"9223372036854775808", "18446744073709551616", "-9223372036854775809"}) {
        t.write("big.json", std::string(R"({"server": {"listeners": []}, "commerce": {"n": )") + big + "}}");
        EXPECT_THAT(error_of(load_config(t.path("big.json"), true)), HasSubstr("u64 value was too large")) << big;
    }
}

TEST(LoadConfig, SubstitutedValuesReachTheRecords) {
    TempTree t;
    t.write("main.toml", std::string(kServer) + "workers = ${CORVANE_TEST_WORKERS}\n");
    ::setenv("CORVANE_TEST_WORKERS", "6", 1);
    LoadResult r = load_config(t.path("main.toml"), true);
    ::unsetenv("CORVANE_TEST_WORKERS");
    ASSERT_TRUE(r) << error_of(r);
    EXPECT_EQ(r->server.workers, 6u);
}

TEST(LoadConfig, IncludedFilesOverride) {
    TempTree t;
    t.write("main.toml", std::string("include = \"conf.d/*.toml\"\n") + kServer + "workers = 1\n");
    t.write("conf.d/a.toml", "[server]\nworkers = 2\n");
    t.write("conf.d/b.toml", "[admin]\naddress = \"127.0.0.1:9100\"\n");
    LoadResult r = load_config(t.path("main.toml"), true);
    ASSERT_TRUE(r) << error_of(r);
    EXPECT_EQ(r->server.workers, 2u);
    EXPECT_EQ(r->admin.address.port, 9100);
}

TEST(LoadConfig, UnknownKeysArePointedBackToTheirLines) {
    TempTree t;
    t.write("main.toml", std::string("include = \"more/*.toml\"\n") + kServer);
    const auto a = t.write("more/a.toml", "[admin]\n\nzone = 1\n[cache]\n\n\nzone = 2\n");
    const auto b = t.write("more/b.toml", "[admin]\nzone = 3\n");
    const std::string err = error_of(load_config(t.path("main.toml"), true));
    EXPECT_THAT(err, HasSubstr("unknown field `zone`"));
    EXPECT_THAT(err, HasSubstr("\n  --> " + a.string() + ":3\n  (also at: " + a.string() + ":7, " + b.string() +
                               ":2)"));
}

TEST(LoadConfig, LoneJsonFilesReportTheirOwnPosition) {
    TempTree t;
    const auto json = t.write("c.json", "{\n  // note\n  \"server\": {\"listeners\": [], \"bogus\": 1}\n}\n");
    const std::string err = error_of(load_config(json, true));
    EXPECT_THAT(err, HasSubstr("Failed to parse configuration: " + json.string() + ":3:"));
    EXPECT_THAT(err, HasSubstr(": unknown field `bogus`, expected one of `listeners`"));
    EXPECT_THAT(err, ::testing::Not(HasSubstr("-->")));

    // Reached through a TOML file, the same JSON gives the merged-text message.
    t.write("main.toml", "include = \"c.json\"\n");
    const std::string via = error_of(load_config(t.path("main.toml"), true));
    EXPECT_THAT(via, HasSubstr("unknown field `bogus`"));
    EXPECT_THAT(via, ::testing::Not(HasSubstr(json.string() + ":3:")));
    EXPECT_THAT(via, ::testing::Not(HasSubstr("-->")));
}

TEST(LoadConfig, WarningsAreLoggedOnlyWhenTheLoadSucceeds) {
    TempTree t;
    t.write("ok.toml", std::string("include = \"nothing/*.toml\"\n") + kServer);
    {
        WarnCapture capture;
        ASSERT_TRUE(load_config(t.path("ok.toml"), false));
        ASSERT_EQ(g_warnings.size(), 1u);
        EXPECT_THAT(g_warnings[0], HasSubstr("matched no files"));
    }
    t.write("bad.toml", "include = \"nothing/*.toml\"\n[server]\n");
    {
        WarnCapture capture;
        ASSERT_FALSE(load_config(t.path("bad.toml"), false));
        EXPECT_TRUE(g_warnings.empty());
    }
}

TEST(LoadConfig, AFailedLoadLeavesTheFilesAsTheyWere) {
    TempTree t;
    const std::string text = "include = \"x.toml\"\n[server]\nlisteners = [{address = \"nowhere:1\"}]\n";
    const auto main = t.write("main.toml", text);
    const auto inc = t.write("x.toml", "[admin]\nauth_token = \"s3cr3t\"\n");
    ASSERT_FALSE(load_config(main, true));
    EXPECT_EQ(slurp(main), text);
    EXPECT_EQ(slurp(inc), "[admin]\nauth_token = \"s3cr3t\"\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.root()), {}), 2);
}

}  // namespace

/*
 * Exercises load_config end to end on real files written into a TempTree directory. It checks the
 * exact texts of the loader's errors, and the size, depth and integer limits it enforces. It
 * checks that environment placeholders and included fragments reach the loaded records, and that
 * error positions point back into the file where the bad value was written. Errors are compared
 * through their display() text, so rewording any loader message breaks these expectations.
 * Warnings are observed through a global sink that WarnCapture installs and removes, and the last
 * test checks that a failed load leaves the directory as it found it.
 */
#include "config/load/load_config.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "config/loader/temp_tree_test_support.hpp"
#include "util/events.hpp"

using namespace corvane;
using namespace corvane::config;
using corvane::config::testing_support::TempTree;
using ::testing::HasSubstr;

namespace {

// A minimal `[server]` table with one listener, appended to test files so that the required
// `server` field is present and each test fails or passes only on the part it is about.
const char* kServer = "[server]\nlisteners = [{ address = \"127.0.0.1:8080\" }]\n";

// Gives one string for either outcome, so a load that unexpectedly succeeds shows up as "<loaded>"
// in the mismatch rather than as a call to error() on a success.
std::string error_of(const LoadResult& r) {
    return r ? std::string("<loaded>") : r.error().display();
}

// Reads the whole file byte for byte, to compare file contents and to locate text for expected
// positions.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Filled by `capture`, a free function with no state of its own, which is why the messages land in
// this namespace-level vector.
std::vector<std::string> g_warnings;
void capture(const events::Event& e) {
    if (e.level == events::Level::Warn) g_warnings.push_back(std::string(e.message));
}

// Scoped capture of Warn events: the constructor clears earlier messages and installs the sink,
// and the destructor installs nullptr so later tests are not collected into g_warnings.
struct WarnCapture {
    WarnCapture() {
        g_warnings.clear();
        events::install_sink(capture, events::Level::Warn);
    }
    ~WarnCapture() { events::install_sink(nullptr, events::Level::Warn); }
};

TEST(LoadConfig, ErrorsOfTheFilesAndTheirTexts) {
    TempTree t;
    // The missing-file message names the full path that was asked for.
    EXPECT_EQ(error_of(load_config(t.path("none.toml"), true)),
              "Configuration error: Configuration file not found: " + t.path("none.toml").string());
    t.write("empty.toml", "");
    // An empty TOML file parses but lacks the required `server` table, so the failure comes from
    // reading the records and carries the parse prefix checked next.
    EXPECT_THAT(error_of(load_config(t.path("empty.toml"), true)),
                HasSubstr("missing field `server`"));
    EXPECT_THAT(error_of(load_config(t.path("empty.toml"), true)),
                ::testing::StartsWith("Configuration error: Failed to parse configuration: "));
    // The variable name is chosen so that it is never set, making the placeholder unresolved and
    // the message name it.
    t.write("env.toml", std::string(kServer) + "workers = ${CORVANE_TEST_SURELY_UNSET}\n");
    EXPECT_EQ(error_of(load_config(t.path("env.toml"), true)),
              "Configuration error: Environment variable not found: CORVANE_TEST_SURELY_UNSET");
    // A file that includes itself is refused on the second visit, naming the path that was already
    // being loaded.
    t.write("cycle.toml", std::string("include = \"cycle.toml\"\n") + kServer);
    EXPECT_EQ(error_of(load_config(t.path("cycle.toml"), true)),
              "Configuration error: Configuration validation failed: Include cycle detected: '" +
                  t.path("cycle.toml").string() + "' is already being loaded");
}

TEST(LoadConfig, HostileFilesFailWithClearErrors) {
    TempTree t;
    // Sparse files: their size is refused before a byte is read.
    for (auto [name, size] :
         {std::pair{"huge.toml", 100ull << 30}, std::pair{"big.toml", (64ull << 20) + 1}}) {
        t.write(name, "");
        std::filesystem::resize_file(t.path(name), size);
        EXPECT_THAT(error_of(load_config(t.path(name), true)),
                    HasSubstr("configuration file " + t.path(name).string() +
                              " is larger than the limit of 64 MiB"));
    }
    // The same limit holds for an included file, not only for the file handed to load_config.
    t.write("inc.toml", std::string("include = \"big.toml\"\n") + kServer);
    EXPECT_THAT(error_of(load_config(t.path("inc.toml"), true)),
                HasSubstr("larger than the limit of 64 MiB"));
    // Builds "a.a.a…" with 12,001 segments, a dotted key that nests tables 12,001 levels deep and
    // trips the parser's recursion limit.
    std::string key = "a";
    for (int i = 0; i < 12000; ++i) key += ".a";
    t.write("deep.toml", key + " = 1\n");
    EXPECT_THAT(error_of(load_config(t.path("deep.toml"), true)),
                HasSubstr("recursion limit exceeded"));
    // Integers no 64-bit type holds are refused, not read as floats.
    for (const char* big :
         {"9223372036854775808", "18446744073709551616", "-9223372036854775809"}) {
        // 9223372036854775808 is one past the largest i64, 18446744073709551616 is one past the
        // largest u64, and -9223372036854775809 is one below the smallest i64; each must yield the
        // same "u64 value was too large" text.
        t.write("big.json",
                std::string(R"({"server": {"listeners": []}, "commerce": {"n": )") + big + "}}");
        EXPECT_THAT(error_of(load_config(t.path("big.json"), true)),
                    HasSubstr("u64 value was too large"))
            << big;
    }
}

TEST(LoadConfig, SubstitutedValuesReachTheRecords) {
    TempTree t;
    t.write("main.toml", std::string(kServer) + "workers = ${CORVANE_TEST_WORKERS}\n");
    ::setenv("CORVANE_TEST_WORKERS", "6", 1);
    // The variable is set only around this load and removed right after, so it cannot leak into
    // other tests; its text "6" must arrive in server.workers as the number 6.
    LoadResult r = load_config(t.path("main.toml"), true);
    ::unsetenv("CORVANE_TEST_WORKERS");
    ASSERT_TRUE(r) << error_of(r);
    EXPECT_EQ(r->server.workers, 6u);
}

TEST(LoadConfig, IncludedFilesOverride) {
    TempTree t;
    // The glob pulls in conf.d/a.toml and conf.d/b.toml. The workers = 2 in a.toml must win over
    // the workers = 1 in main, and b.toml adds an admin table that main never mentions.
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
    EXPECT_THAT(err, HasSubstr("\n  --> " + a.string() + ":3\n  (also at: " + a.string() + ":7, " +
                               b.string() + ":2)"));
}

// "{path}:{line}:{column}" of the first occurrence of `needle` in the file.
std::string place_of(const std::filesystem::path& file, std::string_view needle) {
    // The line is one more than the count of newlines before the match, and the column is the byte
    // distance from that line's start plus one. For "ab\ncd" with needle "cd": at 3 and line_start
    // 3 give ":2:1". The needle must occur in the file.
    const std::string text = slurp(file);
    const size_t at = text.find(needle);
    const size_t line_start =
        text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    const auto line = std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1;
    return file.string() + ":" + std::to_string(line) + ":" + std::to_string(at - line_start + 1);
}

TEST(LoadConfig, ReadingErrorsPointAtTheWrittenValue) {
    TempTree t;
    // Four leading comment lines push every value down, so an expected position only matches if
    // the loader counts lines in the file as written.
    const std::string comments = "# An edge node.\n#\n# Backends below.\n\n";
    ::setenv("CORVANE_TEST_ADDR", "127.0.0.1:8080", 1);
    // One file layout per case: the main text, an optional fragment as (path, text), the text the
    // arrow must point at, and a substring of the message.
    struct Case {
        const char* name;
        std::string main;                              // main.toml
        std::pair<const char*, std::string> fragment;  // an included file, when named
        const char* bad;                               // where the arrow points
        const char* message;
    };
    const std::string backend = "[[backends]]\nname = \"api\"\nhost = \"10.0.0.5\"\n";
    // The cases cover a wrong-typed value, a value in an included fragment, a key inside an inline
    // table, a misspelt table header, a value after a substituted placeholder on the same line,
    // and a key in a JSON fragment.
    const Case cases[] = {
        {"value in the one file",
         comments + kServer + backend + "port = \"8080\"\n",
         {},
         "\"8080\"",
         "invalid type: string \"8080\", expected u16"},
        {"value in a fragment",
         std::string("include = \"conf.d/*.toml\"\n") + kServer,
         {"conf.d/mem.toml", comments + "[cache]\nmax_memory = \"4 gigs\"\n"},
         "\"4 gigs\"",
         "4 gigs"},
        {"key in an inline table",
         comments + "[server]\nlisteners = [{ address = \"127.0.0.1:8080\", bogus = 1 }]\n",
         {},
         "bogus",
         "unknown field `bogus`"},
        {"misspelt table header",
         comments + kServer + "[cahce]\nmax_memory = \"1 GiB\"\n",
         {},
         "cahce",
         "unknown field `cahce`"},
        {"value after a placeholder",
         comments +
             "[server]\nlisteners = [{ address = \"${CORVANE_TEST_ADDR}\", protocol = \"h9\" }]\n",
         {},
         "\"h9\"",
         "unknown variant `h9`"},
        {"key in a JSON fragment",
         std::string("include = \"c.json\"\n") + kServer,
         {"c.json", "{\n  \"server\": {\"bogus\": 1}\n}\n"},
         "\"bogus\"",
         "unknown field `bogus`"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto main = t.write("main.toml", c.main);
        // Removing conf.d keeps a fragment written by an earlier case from being included by a
        // later one, since each case rewrites main.toml in the same directory.
        std::filesystem::remove_all(t.path("conf.d"));
        if (c.fragment.first) t.write(c.fragment.first, c.fragment.second);
        // With a fragment the arrow must point into it, otherwise into main.toml.
        const auto written = c.fragment.first ? t.path(c.fragment.first) : main;
        const std::string err = error_of(load_config(main, true));
        // The message about the merged text stays as it was.
        EXPECT_THAT(err, HasSubstr("Failed to parse configuration: TOML parse error at line "));
        EXPECT_THAT(err, HasSubstr(c.message));
        // The arrow line must end the message and carry the path, line and column where `bad` was
        // written.
        EXPECT_THAT(err, ::testing::EndsWith("\n  --> " + place_of(written, c.bad))) << err;
    }
    ::unsetenv("CORVANE_TEST_ADDR");
}

TEST(LoadConfig, LoneJsonFilesReportTheirOwnPosition) {
    TempTree t;
    const auto json =
        t.write("c.json", "{\n  // note\n  \"server\": {\"listeners\": [], \"bogus\": 1}\n}\n");
    const std::string err = error_of(load_config(json, true));
    EXPECT_THAT(err, HasSubstr("Failed to parse configuration: " + json.string() + ":3:"));
    EXPECT_THAT(err, HasSubstr(": unknown field `bogus`, expected one of `listeners`"));
    EXPECT_THAT(err, ::testing::Not(HasSubstr("-->")));
}

TEST(LoadConfig, WarningsAreLoggedOnlyWhenTheLoadSucceeds) {
    TempTree t;
    // The include glob matches nothing, which is worth a warning but not an error; bad.toml has
    // the same glob but a `[server]` table without listeners.
    t.write("ok.toml", std::string("include = \"nothing/*.toml\"\n") + kServer);
    {
        WarnCapture capture;
        ASSERT_TRUE(load_config(t.path("ok.toml"), false));
        // Exactly one warning, the one about the empty glob, once the load succeeds.
        ASSERT_EQ(g_warnings.size(), 1u);
        EXPECT_THAT(g_warnings[0], HasSubstr("matched no files"));
    }
    t.write("bad.toml", "include = \"nothing/*.toml\"\n[server]\n");
    {
        WarnCapture capture;
        ASSERT_FALSE(load_config(t.path("bad.toml"), false));
        // The empty-glob warning is held back when the load fails.
        EXPECT_TRUE(g_warnings.empty());
    }
}

TEST(LoadConfig, AFailedLoadLeavesTheFilesAsTheyWere) {
    TempTree t;
    // "nowhere:1" makes the listener address fail after both files have been read.
    const std::string text =
        "include = \"x.toml\"\n[server]\nlisteners = [{address = \"nowhere:1\"}]\n";
    const auto main = t.write("main.toml", text);
    const auto inc = t.write("x.toml", "[admin]\nauth_token = \"s3cr3t\"\n");
    ASSERT_FALSE(load_config(main, true));
    EXPECT_EQ(slurp(main), text);
    EXPECT_EQ(slurp(inc), "[admin]\nauth_token = \"s3cr3t\"\n");
    // Only the two written files remain in the directory, so the failed load left nothing else
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.root()), {}), 2);
}

}  // namespace

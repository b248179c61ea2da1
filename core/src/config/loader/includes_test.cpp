/*
 * Tests resolve_includes against small trees built with TempTree: merge order, depth, cycle and
 * work limits, include warnings, error texts and the wrapping of per-site files. The glob matcher
 * and walker are also tested directly. Each load starts from a fresh LoadState at depth 0, so
 * loaded_files and include_warnings reflect that load only. The working directory, environment
 * variables and the event sink are process-wide, and each test that changes one restores it right
 * after its load.
 */
#include "config/loader/includes.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "config/loader/glob.hpp"
#include "config/loader/temp_tree_test_support.hpp"
#include "util/events.hpp"

using namespace corvane;
using namespace corvane::config;
using corvane::config::testing_support::TempTree;

namespace {

// Keeps the state beside the result, so tests can inspect loaded files and warnings even when the
// load failed.
struct Loaded {
    LoadState state;
    ConfigResult<Value> doc = Value::table();
};

// Runs resolve_includes from depth 0 with fresh state; default limits are the production
// LoadLimits.
Loaded load(const std::filesystem::path& p, LoadLimits limits = {}) {
    Loaded l;
    l.state.limits = limits;
    l.doc = resolve_includes(p, 0, l.state);
    return l;
}

// -1 stands for a missing table, a missing key or a non-integer value, and never equals a value
// these tests write.
int64_t int_at(const Value& doc, std::string_view table, std::string_view key) {
    const Value* t = doc.find(table);
    const Value* v = t ? t->find(key) : nullptr;
    return v && v->is_integer() ? v->as_int() : -1;
}

// Returns `<loaded>` on success, so an error-text comparison against an unexpectedly successful
// load still prints something readable.
std::string error_of(const Loaded& l) {
    return l.doc ? std::string("<loaded>") : l.doc.error().display();
}

TEST(Includes, RelativeGlobsDotFilesAndOverrideOrder) {
    TempTree t;
    t.write("main.toml", "include = \"conf.d/*.toml\"\n[a]\nx = 1\ny = 1\nz = 1\n");
    t.write("conf.d/10-first.toml", "[a]\ny = 2\n");
    t.write("conf.d/20-second.toml", "[a]\ny = 3\nz = 3\n");
    t.write("conf.d/.hidden.toml", "[a]\nh = 4\n");
    t.mkdir("conf.d/dir.toml");
    // The working directory plays no part in relative patterns.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path("/");
    Loaded l = load(t.path("main.toml"));
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(l.doc) << error_of(l);
    EXPECT_EQ(int_at(*l.doc, "a", "x"), 1);
    EXPECT_EQ(int_at(*l.doc, "a", "y"), 3);
    EXPECT_EQ(int_at(*l.doc, "a", "z"), 3);
    EXPECT_EQ(int_at(*l.doc, "a", "h"), 4);
    // The include key is taken out of the document, not merged into it.
    EXPECT_EQ(l.doc->find("include"), nullptr);
    ASSERT_EQ(l.state.loaded_files.size(), 4u);
    EXPECT_EQ(l.state.loaded_files[1].filename(), ".hidden.toml");
    EXPECT_EQ(l.state.loaded_files[3].filename(), "20-second.toml");
    EXPECT_TRUE(l.state.include_warnings.empty());
}

TEST(Includes, DepthLimitAllowsEightLevels) {
    TempTree t;
    for (int i = 0; i < 9; ++i)
        t.write("f" + std::to_string(i) + ".toml",
                "include = \"f" + std::to_string(i + 1) + ".toml\"\n");
    t.write("f9.toml", "[a]\nx = 9\n");
    // f1 .. f8 are levels 1 to 8: loading from f1 reaches f9 at level 8.
    Loaded ok = load(t.path("f1.toml"));
    ASSERT_TRUE(ok.doc) << error_of(ok);
    EXPECT_EQ(int_at(*ok.doc, "a", "x"), 9);
    // From f0, f9 sits at level 9, and `depth > 8` fails while naming the file that would have
    // been loaded.
    Loaded deep = load(t.path("f0.toml"));
    EXPECT_EQ(error_of(deep),
              "Configuration validation failed: Include depth limit (8) exceeded at '" +
                  t.path("f9.toml").string() + "'");
}

TEST(Includes, CyclesFailButDiamondsLoadTwice) {
    TempTree t;
    t.write("self.toml", "include = \"self.toml\"\n");
    t.write("a.toml", "include = \"b.toml\"\n");
    t.write("b.toml", "include = [\"a.toml\"]\n");
    // The file is still in loading_paths when its own pattern is expanded, so including itself is
    // a cycle.
    EXPECT_EQ(error_of(load(t.path("self.toml"))),
              "Configuration validation failed: Include cycle detected: '" +
                  t.path("self.toml").string() + "' is already being loaded");
    // a → b → a: the cycle is reported at the file met again, a.toml.
    EXPECT_EQ(error_of(load(t.path("a.toml"))),
              "Configuration validation failed: Include cycle detected: '" +
                  t.path("a.toml").string() + "' is already being loaded");

    t.write("top.toml", "include = [\"left.toml\", \"right.toml\"]\n");
    t.write("left.toml", "include = \"shared.toml\"\n");
    t.write("right.toml", "include = \"shared.toml\"\n");
    t.write("shared.toml", "[[backends]]\nname = \"b\"\n");
    // The loads are top, left, shared, right and shared: five in all. Each path leaves
    // loading_paths once its load finishes, so the second shared is no cycle, and its one backends
    // entry appears once per load.
    Loaded d = load(t.path("top.toml"));
    ASSERT_TRUE(d.doc) << error_of(d);
    EXPECT_EQ(d.doc->find("backends")->items().size(), 2u);
    EXPECT_EQ(d.state.loaded_files.size(), 5u);
}

// The limit is compared with the files already loaded before each new one. The full fan of 1 + 10
// × (1 + 10) = 111 loads therefore passes at a limit of exactly 111.
TEST(Includes, TotalWorkIsBounded) {
    TempTree t;
    // Each level includes the next ten times: 1 + 10 + 100 loads.
    for (int i = 0; i < 2; ++i) {
        std::string list = "include = [";
        for (int k = 0; k < 10; ++k) list += "\"l" + std::to_string(i + 1) + ".toml\", ";
        t.write("l" + std::to_string(i) + ".toml", list + "]\n");
    }
    t.write("l2.toml", "[a]\nx = 1\n");
    // The 101st load is the tenth l1.toml, the 106th an l2.toml.
    Loaded fan = load(t.path("l0.toml"), {.max_file_loads = 105});
    EXPECT_EQ(error_of(fan),
              "Configuration validation failed: Include limit exceeded at '" +
                  t.path("l2.toml").string() +
                  "': one configuration may load at most 105 files in all, a file included "
                  "several times counting each time");
    EXPECT_TRUE(load(t.path("l0.toml"), {.max_file_loads = 111}).doc);

    // The text of all files counts, after substitution.
    const std::string text_limit =
        "Configuration validation failed: Configuration text limit exceeded at '";
    const std::string text_rest =
        "': the files of one configuration may hold at most 100 bytes of text in all, with "
        "environment "
        "variables substituted";
    // main.toml holds 22 + 43 = 65 bytes and part.toml 63, 128 in all. part.toml fails against 100
    // (63 > 100 − 65) and fits under 130.
    t.write("main.toml", "include = \"part.toml\"\n# " + std::string(40, '.') + "\n");
    t.write("part.toml", "# " + std::string(60, '.') + "\n");
    EXPECT_EQ(error_of(load(t.path("main.toml"), {.max_text_bytes = 100})),
              text_limit + t.path("part.toml").string() + text_rest);
    EXPECT_TRUE(load(t.path("main.toml"), {.max_text_bytes = 130}).doc);
    ::setenv("CORVANE_TEST_BIG", std::string(30, 'x').c_str(), 1);
    t.write(
        "subst.toml",
        "a = \"${CORVANE_TEST_BIG}\"\nb = \"${CORVANE_TEST_BIG}\"\nc = \"${CORVANE_TEST_BIG}\"\n");
    Loaded grown = load(t.path("subst.toml"), {.max_text_bytes = 100});
    ::unsetenv("CORVANE_TEST_BIG");
    EXPECT_EQ(error_of(grown), text_limit + t.path("subst.toml").string() + text_rest);
}

// Top-level `include` and `tls` nulls are dropped before the shape check, but the same null one
// table down is refused.
TEST(Includes, JsonNullIncludeMeansNone) {
    TempTree t;
    t.write("shown.json", "{\"include\": null, \"a\": {\"x\": 1}, \"tls\": null}");
    Loaded l = load(t.path("shown.json"));
    ASSERT_TRUE(l.doc) << error_of(l);
    EXPECT_EQ(int_at(*l.doc, "a", "x"), 1);
    EXPECT_EQ(l.doc->find("include"), nullptr);
    EXPECT_EQ(l.doc->find("tls"), nullptr);
    t.write("nested.json", "{\"a\": {\"include\": null}}");
    EXPECT_NE(error_of(load(t.path("nested.json"))).find("invalid type: null"), std::string::npos);
}

TEST(Includes, PatternListsTypesAndWarnings) {
    TempTree t;
    t.write("one.toml", "[a]\nx = 1\n");
    t.write("two.toml", "[a]\nx = 2\n");
    // The non-string item is skipped, and two.toml, loaded last, supplies x = 2.
    t.write("mixed.toml", "include = [\"one.toml\", 5, \"two.toml\"]\n");
    Loaded mixed = load(t.path("mixed.toml"));
    ASSERT_TRUE(mixed.doc) << error_of(mixed);
    EXPECT_EQ(int_at(*mixed.doc, "a", "x"), 2);

    // A scalar that is not a string fails validation instead of being ignored.
    t.write("int.toml", "include = 5\n");
    EXPECT_EQ(error_of(load(t.path("int.toml"))),
              "Configuration validation failed: " + t.path("int.toml").string() +
                  ": `include` must be a string or array of strings");

    // An empty list has no pattern, so there is nothing to warn about.
    t.write("empty.toml", "include = []\n");
    Loaded empty = load(t.path("empty.toml"));
    ASSERT_TRUE(empty.doc);
    EXPECT_TRUE(empty.state.include_warnings.empty());

    // Two patterns that match nothing give two warnings in pattern order. The pattern is shown
    // escaped, while the looked-for path shows the joined text as is.
    t.write("none.toml", "include = [\"missing/*.toml\", \"q\\\"x.toml\"]\n");
    Loaded none = load(t.path("none.toml"));
    ASSERT_TRUE(none.doc) << error_of(none);
    ASSERT_EQ(none.state.include_warnings.size(), 2u);
    EXPECT_EQ(none.state.include_warnings[0],
              "include pattern \"missing/*.toml\" in " + t.path("none.toml").string() +
                  " matched no files (looked for " + t.path("missing/*.toml").string() +
                  "); nothing was included from it");
    EXPECT_EQ(none.state.include_warnings[1],
              "include pattern \"q\\\"x.toml\" in " + t.path("none.toml").string() +
                  " matched no files (looked for " + t.path("q\"x.toml").string() +
                  "); nothing was included from it");
}

TEST(Includes, TraversalPatternsAreRefused) {
    TempTree t;
    // Any `..` substring is refused, even inside a name such as `a..b.toml`, before the glob code
    // sees the pattern.
    for (const char* pattern : {"../x.toml", "conf.d/a..b.toml"}) {
        t.write("main.toml", std::string("include = \"") + pattern + "\"\n");
        EXPECT_EQ(error_of(load(t.path("main.toml"))),
                  std::string("Configuration validation failed: Include pattern '") + pattern +
                      "' contains '..' (directory traversal not allowed)");
    }
}

// Filled by capture while it is installed as the event sink; cleared by the test before use.
std::vector<std::string> g_warnings;
void capture(const events::Event& e) {
    if (e.level == events::Level::Warn) g_warnings.push_back(std::string(e.message));
}

// `[oops.toml` has an unclosed class, so that pattern is skipped with one warning event and adds
// no include warning. The next pattern still loads.
TEST(Includes, InvalidGlobIsSkippedWithAWarningEvent) {
    TempTree t;
    t.write("one.toml", "[a]\nx = 1\n");
    t.write("main.toml", "include = [\"[oops.toml\", \"one.toml\"]\n");
    g_warnings.clear();
    events::install_sink(capture, events::Level::Warn);
    Loaded l = load(t.path("main.toml"));
    // Removed before any assertion, so a failing check cannot leave the capturing sink installed
    // for later tests.
    events::install_sink(nullptr, events::Level::Warn);
    ASSERT_TRUE(l.doc) << error_of(l);
    EXPECT_EQ(int_at(*l.doc, "a", "x"), 1);
    EXPECT_EQ(g_warnings, std::vector<std::string>{"Invalid glob pattern, skipping"});
}

// An included file with a top-level `site` is wrapped as `{sites = [file]}` before its include
// patterns are read. Its `include` therefore ends up inside the entry and is not followed, and
// main's own entry stays first.
TEST(Includes, PerSiteFilesBecomeSiteEntries) {
    TempTree t;
    t.write("main.toml", "include = \"sites/*.toml\"\n[[sites]]\n[sites.site]\nname = \"first\"\n");
    t.write("sites/shop.toml",
            "include = \"ignored.toml\"\n[site]\nname = \"shop\"\n[cache]\nx = 1\n");
    Loaded l = load(t.path("main.toml"));
    ASSERT_TRUE(l.doc) << error_of(l);
    const auto& sites = l.doc->find("sites")->items();
    ASSERT_EQ(sites.size(), 2u);
    EXPECT_EQ(sites[1].find("site")->find("name")->as_string(), "shop");
    // The include key of a per-site file stays inside the entry.
    EXPECT_NE(sites[1].find("include"), nullptr);
    // Given as the root, the same file is not wrapped and its include is followed.
    Loaded root = load(t.path("sites/shop.toml"));
    ASSERT_TRUE(root.doc) << error_of(root);
    EXPECT_NE(root.doc->find("site"), nullptr);
    EXPECT_EQ(root.doc->find("sites"), nullptr);
    // As the root, ignored.toml is followed, matches nothing and gives the single warning.
    EXPECT_EQ(root.state.include_warnings.size(), 1u);
}

TEST(Includes, FileErrors) {
    TempTree t;
    // Canonicalisation reports a missing file as not found.
    EXPECT_EQ(error_of(load(t.path("absent.toml"))),
              "Configuration file not found: " + t.path("absent.toml").string());
    t.mkdir("dir.toml");
    EXPECT_EQ(
        error_of(load(t.path("dir.toml"))),
        "I/O error: configuration source must be a regular file: " + t.path("dir.toml").string());
    // The reader's UTF-8 error does not name the file, so the `-->` line is appended.
    t.write("bad.toml", "a = \"\xff\"\n");
    EXPECT_EQ(
        error_of(load(t.path("bad.toml"))),
        "I/O error: stream did not contain valid UTF-8\n  --> " + t.path("bad.toml").string());
    // An included file is named too: the error otherwise points only at the pattern.
    t.mkdir("conf.d");
    t.write("conf.d/bad.toml", "a = \"\xff\"\n");
    t.write("main.toml", "include = [\"conf.d/*.toml\"]\n");
    EXPECT_EQ(error_of(load(t.path("main.toml"))),
              "I/O error: stream did not contain valid UTF-8\n  --> " +
                  t.path("conf.d/bad.toml").string());
    // A null below the top level is refused as a parse error prefixed with the path. Only prefixes
    // are compared, since reader detail follows.
    t.write("null.json", "{\"a\": null}");
    EXPECT_EQ(error_of(load(t.path("null.json")))
                  .rfind("Failed to parse configuration: " + t.path("null.json").string() +
                             ": invalid type: null",
                         0),
              0u);
    t.write("two.json", "{} {}");
    EXPECT_EQ(error_of(load(t.path("two.json")))
                  .rfind("Failed to parse configuration: " + t.path("two.json").string() + ": ", 0),
              0u);
    t.write("syntax.toml", "a = \n");
    EXPECT_EQ(
        error_of(load(t.path("syntax.toml")))
            .rfind("Failed to parse configuration: " + t.path("syntax.toml").string() + ": ", 0),
        0u);
}

// The format comes from the canonical path, so link.json is parsed as TOML; as JSON, the `#`
// comment would fail. loaded_files records the link's target.
TEST(Includes, FormatFollowsTheLinkTarget) {
    TempTree t;
    t.write("real.toml", "[a]\nx = 1 # a TOML comment\n");
    t.symlink(t.path("real.toml").string(), "link.json");
    Loaded l = load(t.path("link.json"));
    ASSERT_TRUE(l.doc) << error_of(l);
    EXPECT_EQ(int_at(*l.doc, "a", "x"), 1);
    EXPECT_EQ(l.state.loaded_files[0], t.path("real.toml"));

    // JSONC accepts comments and trailing commas.
    t.write("c.jsonc", "{\n  // comment\n  \"a\": {\"y\": 2, \"x\": 3,},\n}\n");
    Loaded j = load(t.path("c.jsonc"));
    ASSERT_TRUE(j.doc) << error_of(j);
    EXPECT_EQ(int_at(*j.doc, "a", "x"), 3);
}

TEST(Glob, ComponentPatterns) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // `ä` is two UTF-8 bytes but one code point, so `?` matches it. `[]]` takes `]` as a member.
    // `*a*?` on `ba` leaves `?` with no character, so it fails.
    const Case cases[] = {
        {"*.toml", "a.toml", true},
        {"*.toml", ".hidden.toml", true},
        {"*.toml", "a.TOML", false},
        {"?.toml", "ä.toml", true},
        {"?.toml", "ab.toml", false},
        {"[ab]*", "b1", true},
        {"[!ab]*", "b1", false},
        {"[a-c]x", "cx", true},
        {"[]]", "]", true},
        {"a*b*c", "aXbYbc", true},
        {"a*b*c", "aXbYbd", false},
        {"*", "", true},
        {"a*", "a", true},
        {"*a*?", "ba", false},
        {"*?*", "x", true},
        // Needs time exponential in the number of stars when matched by
        // trying every split.
        {"*a*a*a*a*a*a*a*a*b.toml", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
         false},
        {"*a*a*a*a*a*a*a*a*b.toml", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab.toml",
         true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(glob_match_name(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    // Each bad pattern yields nullopt: an unclosed class, `**` joined to text and a reversed
    // range.
    for (const char* bad : {"[ab", "a**", "[z-a]"})
        EXPECT_FALSE(glob_match_name(bad, "x").has_value()) << bad;
}

// Taken as zero directories, `**` finds a/x.toml; as a/b it finds only y.txt, which does not
// match; as a/b/c it finds a/b/c/x.toml. The results are sorted because the walk has no order.
TEST(Glob, RecursiveComponent) {
    TempTree t;
    t.write("a/x.toml", "");
    t.write("a/b/c/x.toml", "");
    t.write("a/b/y.txt", "");
    std::vector<std::filesystem::path> found;
    ASSERT_FALSE(expand_glob(t.path("a/**/*.toml").string(), found));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found,
              (std::vector<std::filesystem::path>{t.path("a/b/c/x.toml"), t.path("a/x.toml")}));
}

// l1, l2, d/up and d/e/top each resolve to the root, an ancestor of their own path, so none is
// descended. Without that check, l1/l2/l1/x.toml would name the root's x.toml again. alias
// resolves to d, which is not on its path, and gives alias/e/f/x.toml, while its own alias/up is
// skipped in turn.
TEST(Glob, StarComponentsDoNotFollowLinksBackIntoTheirPath) {
    TempTree t;
    t.write("x.toml", "");
    t.write("d/e/f/x.toml", "");
    for (const char* link : {"l1", "l2", "d/up", "d/e/top"}) t.symlink(t.root().string(), link);
    t.symlink(t.path("d").string(), "alias");  // not on its own path: followed
    std::vector<std::filesystem::path> found;
    ASSERT_FALSE(expand_glob(t.path("*/*/*/x.toml").string(), found));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::filesystem::path>{t.path("alias/e/f/x.toml"),
                                                         t.path("d/e/f/x.toml")}));
}

}  // namespace

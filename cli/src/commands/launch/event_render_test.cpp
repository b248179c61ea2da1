#include "commands/launch/event_render.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "base/color.hpp"

namespace corvane::cli {
namespace {

class RenderLaunchEvent : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("NO_COLOR", "1", 1);
        ::unsetenv("CLICOLOR_FORCE");
        reset_color_decision();
    }
    void TearDown() override {
        ::unsetenv("NO_COLOR");
        ::unsetenv("CLICOLOR_FORCE");
        reset_color_decision();
    }
    static std::string render(std::string_view name, std::string_view data) {
        auto out = render_launch_event(name, data, "12:34:56");
        EXPECT_TRUE(out) << name << " " << data;
        return out ? *out : std::string();
    }
};

TEST_F(RenderLaunchEvent, EachEventPlain) {
    struct Case {
        const char* name;
        const char* data;
        std::string out;
    } cases[] = {
        {"started", R"({"total_urls":120})", "[12:34:56] ▶ Launch started (120 URLs)\n"},
        {"started", "{}", "[12:34:56] ▶ Launch started (null URLs)\n"},
        {"started", R"({"total_urls":"many"})", "[12:34:56] ▶ Launch started (\"many\" URLs)\n"},
        {"clearing_cache", "not json", "[12:34:56] → Clearing cache...\n"},
        {"cache_cleared", R"({"entries_removed":7,"bytes_freed":1536})",
         "[12:34:56] ✓ Cache cleared (7 entries, 1.5 KB bytes)\n"},
        {"cache_cleared", R"({"bytes_freed":-5})",
         "[12:34:56] ✓ Cache cleared (null entries, 0 B bytes)\n"},
        {"warming_started", R"({"total_urls":3})", "[12:34:56] ⚡ Warming 3 URLs...\n"},
        {"url_completed", "not json", ""},
        {"url_failed", R"({"url":"https://a/x","error":"timeout"})",
         "\n[12:34:56] ✗ Failed: https://a/x - timeout\n"},
        {"url_failed", R"({"url":5})", "\n[12:34:56] ✗ Failed: ? - Unknown error\n"},
        {"awaiting_approval", R"({"warmed_count":98,"failed_count":2})",
         "\n[12:34:56] ⏸ Warming complete - awaiting approval\n  → 98 warmed, 2 failed\n"
         "  Tip: Run 'corvane-cli launch complete' to go live\n"},
        {"completed", R"({"duration_seconds":61,"urls_warmed":98,"urls_failed":2})",
         "\n[12:34:56] ✓ Launch completed!\n  → Duration: 61s, Warmed: 98, Failed: 2\n"},
        {"aborted", R"({"reason":"operator"})", "\n[12:34:56] ✗ Launch aborted: operator\n"},
        {"aborted", R"({"reason":42})", "\n[12:34:56] ✗ Launch aborted: Unknown reason\n"},
        {"error", R"({"message":"disk full"})", "[12:34:56] ⚠ Error: disk full\n"},
        {"error", "[1]", "[12:34:56] ⚠ Error: Unknown error\n"},
        {"", "{}", "[12:34:56] ? : {}\n"},
        {"Started", "whatever", "[12:34:56] ? Started: whatever\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(render(c.name, c.data), c.out) << c.name << " " << c.data;
}

TEST_F(RenderLaunchEvent, ProgressRewritesOneLine) {
    const std::string bar13 = "[█████████████░░░░░░░░░░░░░░░░░]";
    EXPECT_EQ(render("progress", R"({"percent":45.0,"completed":45,"total":100})"),
              "\r[12:34:56] ↻ " + bar13 + " 45.0% (45/100)  ");
    EXPECT_EQ(render("progress", R"({"percent":45,"completed":45,"total":100,"failed":3})"),
              "\r[12:34:56] ↻ " + bar13 + " 45.0% (45/100)  3 failed");
    std::string full = "[";
    for (int i = 0; i < 30; ++i) full += "█";
    full += "]";
    EXPECT_EQ(render("progress", R"({"percent":130,"completed":5})"),
              "\r[12:34:56] ↻ " + full + " 130.0% (5/1)  ");
    std::string empty = "[";
    for (int i = 0; i < 30; ++i) empty += "░";
    empty += "]";
    EXPECT_EQ(render("progress", R"({"percent":-20})"),
              "\r[12:34:56] ↻ " + empty + " -20.0% (0/1)  ");
}

TEST_F(RenderLaunchEvent, DataThatIsNotJsonFailsAndPrintsNothing) {
    for (const char* name : {"error", "progress", "started"}) {
        auto out = render_launch_event(name, "{oops", "00:00:00");
        EXPECT_FALSE(out) << name;
    }
}

TEST_F(RenderLaunchEvent, TextFromTheStreamIsEscaped) {
    EXPECT_EQ(render("error", R"({"message":"a\u001b[2Jb\u202e"})"),
              "[12:34:56] ⚠ Error: a\\u{1b}[2Jb\\u{202e}\n");
    EXPECT_EQ(render("odd\x1b", "x\ny"), "[12:34:56] ? odd\\u{1b}: x\\u{a}y\n");
}

TEST_F(RenderLaunchEvent, ColoursWhenEnabled) {
    ::unsetenv("NO_COLOR");
    ::setenv("CLICOLOR_FORCE", "1", 1);
    reset_color_decision();
    EXPECT_EQ(render("completed", R"({"duration_seconds":1,"urls_warmed":2,"urls_failed":0})"),
              "\n\x1b[2m[12:34:56]\x1b[0m \x1b[1;32m✓\x1b[0m Launch completed!\n  \x1b[2m→\x1b[0m "
              "Duration: 1s, "
              "Warmed: \x1b[32m2\x1b[0m, Failed: 0\n");
    EXPECT_EQ(render("progress", R"({"percent":0,"completed":0,"total":2,"failed":1})"),
              "\r\x1b[2m[12:34:56]\x1b[0m \x1b[36m↻\x1b[0m "
              "\x1b[36m[░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░]\x1b[0m 0.0% (0/2)  "
              "\x1b[31m1 failed\x1b[0m");
}

}  // namespace
}  // namespace corvane::cli

#include "commands/launch/launch_reports.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "base/color.hpp"

namespace corvane::cli {
namespace {

class LaunchReports : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("NO_COLOR", "1", 1);
        reset_color_decision();
    }
    void TearDown() override {
        ::unsetenv("NO_COLOR");
        reset_color_decision();
    }
    static std::string cells(size_t full, size_t empty) {
        std::string s = "[";
        for (size_t i = 0; i < full; ++i) s += "█";
        for (size_t i = 0; i < empty; ++i) s += "░";
        return s + "]";
    }
};

TEST_F(LaunchReports, StatusBarIsTruncatedAndClamped) {
    struct Case {
        double percent;
        size_t full;
    } cases[] = {{37.5, 15},  {0, 0},    {2.49, 0}, {2.5, 1},
                 {99.99, 39}, {100, 40}, {130, 40}, {-5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(status_bar(c.percent, 40), cells(c.full, 40 - c.full)) << c.percent;
}

TEST_F(LaunchReports, ProgressBlockOnlyWithProgressAndFailedLineOnlyAboveZero) {
    LaunchStatusResponse s{true, "starting", admin::LaunchProgress{10, 4, 0, 130.0}, std::nullopt};
    const std::string report = launch_status_report(s);
    EXPECT_NE(report.find("  " + cells(40, 0) + " 130.0%\n\n  Completed: 4 / 10\n\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("Failed:"), std::string::npos);
    EXPECT_EQ(report.find("Started:"), std::string::npos);
}

TEST_F(LaunchReports, CompleteAndAbortAnswers) {
    EXPECT_EQ(launch_complete_report({true, "Live", 10, 2, std::nullopt}),
              "\nOK Live\n  → 10 URLs warmed\n  → 2 URLs failed\n\n");
    EXPECT_EQ(launch_complete_report({true, "Live", std::nullopt, std::nullopt, std::nullopt}),
              "\nOK Live\n\n");
    EXPECT_EQ(launch_complete_report({false, "not yet\x1b[2J", 10, 2, 5}),
              "ERROR not yet\\u{1b}[2J\n\n");
    EXPECT_EQ(launch_abort_report({false, "none"}), "ERROR none\n\n");
    EXPECT_EQ(aborting_line(std::nullopt), "Aborting launch mode: Manual abort via CLI\n");
}

}  // namespace
}  // namespace corvane::cli

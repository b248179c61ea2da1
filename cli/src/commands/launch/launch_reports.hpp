#pragma once
// The texts the launch sub-commands print, built from their answers. Text
// that came from the admin API is escaped for the terminal.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/launch/launch_records.hpp"

namespace corvane::cli {

std::string launch_status_report(const LaunchStatusResponse& status);

// The line printed before the complete request is sent.
std::string completing_line();
std::string launch_complete_report(const LaunchCompleteResponse& answer);

// The line printed before the abort request is sent (`reason` as given).
std::string aborting_line(const std::optional<std::string>& reason);
std::string launch_abort_report(const LaunchAbortResponse& answer);

// The lines of `launch start`: one per source read, the summary before the
// request, and the outcome. The sitemap URL is shown redacted (`shown_url`).
std::string urls_read_line(size_t count, std::string_view path);
std::string fetching_sitemap_line(std::string_view url);
std::string sitemap_parsed_line(size_t count);
std::string launch_start_summary(size_t total, std::optional<bool> auto_complete);
std::string launch_start_report(const LaunchStartResponse& answer);

// "[", n green cells and `width` - n dim cells, "]" with n = percent/100*width
// truncated and clamped to 0..width.
std::string status_bar(double percent, size_t width);

}  // namespace corvane::cli

#include "commands/launch/launch_reports.hpp"

#include <cstdio>

#include "base/color.hpp"
#include "base/text.hpp"
#include "util/url_redaction.hpp"

namespace corvane::cli {

namespace {
std::string repeat(std::string_view cell, size_t n) {
    std::string out;
    out.reserve(cell.size() * n);
    for (size_t i = 0; i < n; ++i) out += cell;
    return out;
}

std::string heading(std::string_view title, std::string_view rule_cell) {
    return paint(title, sgr::bold) + "\n" + repeat(rule_cell, 50) + "\n";
}

std::string labelled(std::string_view label, std::string_view value) {
    return "  " + paint(label, sgr::dim) + " " + std::string(value) + "\n";
}

std::string arrow(std::string_view rest) {
    return "  " + paint("→", sgr::dim) + " " + std::string(rest) + "\n";
}

std::string outcome(bool success, std::string_view message) {
    return (success ? paint("OK", sgr::bold_green) : paint("ERROR", sgr::bold_red)) + " " +
           std::string(message) + "\n";
}

std::string state_text(const std::string& state) {
    const std::string shown = escape_control_chars(state);
    if (state == "awaiting_approval") return paint(shown, sgr::bold_cyan);
    if (state == "inactive" || state == "disabled") return paint(shown, sgr::dim);
    if (state == "starting" || state == "warming") return paint(shown, sgr::yellow);
    if (state == "aborted") return paint(shown, sgr::red);
    return shown;
}

std::string fixed1(double value) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.1f", value);
    return buf;
}
}  // namespace

std::string status_bar(double percent, size_t width) {
    const double cells = percent / 100.0 * double(width);
    const size_t n = cells >= double(width) ? width : cells > 0.0 ? size_t(cells) : 0;
    return "[" + paint(repeat("█", n), sgr::green) + paint(repeat("░", width - n), sgr::dim) + "]";
}

std::string launch_status_report(const LaunchStatusResponse& s) {
    std::string out = "\n" + heading("Launch Mode Status", "═");
    out += labelled("State:", state_text(s.state));
    out += labelled("Active:", s.active ? paint("Yes", sgr::green) : paint("No", sgr::dim));
    if (s.started_at) out += labelled("Started:", escape_control_chars(*s.started_at));
    if (s.progress) {
        const auto& p = *s.progress;
        out += "\n" + heading("Progress", "─");
        out += "  " + status_bar(p.percent, 40) + " " + fixed1(p.percent) + "%\n\n";
        out += labelled("Completed:", paint(std::to_string(p.completed), sgr::green) + " / " +
                                          std::to_string(p.total));
        if (p.failed > 0) out += labelled("Failed:", paint(std::to_string(p.failed), sgr::red));
    }
    return out + "\n";
}

std::string completing_line() { return paint("Completing launch mode...", sgr::dim) + "\n"; }

std::string launch_complete_report(const LaunchCompleteResponse& a) {
    const std::string message = escape_control_chars(a.message);
    if (!a.success) return outcome(false, message) + "\n";
    std::string out = "\n" + outcome(true, message);
    if (a.urls_warmed)
        out += arrow(paint(std::to_string(*a.urls_warmed), sgr::green) + " URLs warmed");
    if (a.urls_failed && *a.urls_failed > 0)
        out += arrow(paint(std::to_string(*a.urls_failed), sgr::red) + " URLs failed");
    if (a.duration_seconds) out += arrow(std::to_string(*a.duration_seconds) + "s duration");
    return out + "\n";
}

std::string aborting_line(const std::optional<std::string>& reason) {
    return paint("Aborting launch mode:", sgr::dim) + " " +
           (reason ? *reason : "Manual abort via CLI") + "\n";
}

std::string launch_abort_report(const LaunchAbortResponse& a) {
    return outcome(a.success, escape_control_chars(a.message)) + "\n";
}

std::string urls_read_line(size_t count, std::string_view path) {
    return "  " + paint("✓", sgr::green) + " Read " + std::to_string(count) + " URLs from " +
           std::string(path) + "\n";
}

std::string fetching_sitemap_line(std::string_view url) {
    return arrow("Fetching sitemap: " + shown_url(url));
}

std::string sitemap_parsed_line(size_t count) {
    return "  " + paint("✓", sgr::green) + " Parsed " + std::to_string(count) +
           " URLs from sitemap\n";
}

std::string launch_start_summary(size_t total, std::optional<bool> auto_complete) {
    std::string out = "\n" + heading("Starting Launch Mode", "═");
    out += labelled("Total URLs:", std::to_string(total));
    out += labelled("Auto-complete:", !auto_complete   ? "Server default"
                                      : *auto_complete ? "Yes"
                                                       : "No");
    return out + "\n";
}

std::string launch_start_report(const LaunchStartResponse& a) {
    if (!a.success) return outcome(false, escape_control_chars(a.message)) + "\n";
    return outcome(true, "Launch mode started successfully") +
           arrow(std::to_string(a.total_urls) + " URLs queued for warming") + "\n  " +
           paint("Tip:", sgr::cyan) + " Use 'corvane-cli launch watch' to monitor progress\n\n";
}

}  // namespace corvane::cli

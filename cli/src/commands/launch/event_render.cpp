#include "commands/launch/event_render.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "base/color.hpp"
#include "base/text.hpp"
#include "config/engine/json_reader.hpp"
#include "config/engine/writers.hpp"

namespace corvane::cli {

namespace {
using config::Value;

const Value* member(const Value& data, std::string_view key) {
    return data.is_table() ? data.find(key) : nullptr;
}

// A key written out as JSON text ("null" when absent), safe for the terminal.
std::string json_field(const Value& data, std::string_view key) {
    const Value* v = member(data, key);
    return escape_control_chars(v ? config::write_json(*v, config::JsonStyle::Compact) : "null");
}

std::string string_field(const Value& data, std::string_view key, std::string_view fallback) {
    const Value* v = member(data, key);
    return escape_control_chars(v && v->is_string() ? std::string_view(v->as_string()) : fallback);
}

uint64_t unsigned_field(const Value& data, std::string_view key, uint64_t fallback) {
    const Value* v = member(data, key);
    if (!v || !v->is_integer() || v->negative()) return fallback;
    return v->as_uint();
}

double number_field(const Value& data, std::string_view key, double fallback) {
    const Value* v = member(data, key);
    if (!v) return fallback;
    if (v->is_float()) return v->as_float();
    if (v->is_integer()) return v->negative() ? double(v->as_int()) : double(v->as_uint());
    return fallback;
}

std::string fixed1(double value) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.1f", value);
    return buf;
}

std::string repeat(std::string_view cell, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += cell;
    return out;
}

std::string progress_bar(double percent) {
    const double cells = percent / 100.0 * 30.0;
    const size_t n = cells >= 30.0 ? 30 : cells > 0.0 ? size_t(cells) : 0;
    return paint("[" + repeat("█", n) + repeat("░", 30 - n) + "]", sgr::cyan);
}

std::string progress_line(const std::string& stamp, const Value& data) {
    const double percent = number_field(data, "percent", 0);
    const uint64_t completed = unsigned_field(data, "completed", 0);
    const uint64_t total = unsigned_field(data, "total", 1);
    const uint64_t failed = unsigned_field(data, "failed", 0);
    std::string out = "\r" + stamp + " " + paint("↻", sgr::cyan) + " " + progress_bar(percent) +
                      " " + fixed1(percent) + "% (" + std::to_string(completed) + "/" +
                      std::to_string(total) + ")  ";
    if (failed > 0) out += paint(std::to_string(failed) + " failed", sgr::red);
    return out;
}
}  // namespace

std::string local_clock_text() {
    static const bool tz_read = (tzset(), true);
    (void)tz_read;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
    return buf;
}

Result<std::string> render_launch_event(std::string_view name, std::string_view data_text,
                                        std::string_view clock) {
    const std::string stamp = paint("[" + std::string(clock) + "]", sgr::dim);
    const auto line = [&](std::string_view icon, const std::string& text) {
        return stamp + " " + std::string(icon) + " " + text + "\n";
    };
    // Events whose data is never looked at.
    if (name == "url_completed") return std::string();
    if (name == "clearing_cache") return line(paint("→", sgr::yellow), "Clearing cache...");
    static constexpr std::string_view kKnown[] = {"started",   "cache_cleared", "warming_started",
                                                  "progress",  "url_failed",    "awaiting_approval",
                                                  "completed", "aborted",       "error"};
    if (std::find(std::begin(kKnown), std::end(kKnown), name) == std::end(kKnown))
        return line(paint("?", sgr::dim),
                    escape_control_chars(name) + ": " + escape_control_chars(data_text));

    auto parsed = config::parse_json(data_text);
    if (!parsed) return fail(parsed.error().text());
    const Value& data = *parsed;

    if (name == "started")
        return line(paint("▶", sgr::bold_green),
                    "Launch started (" + json_field(data, "total_urls") + " URLs)");
    if (name == "cache_cleared")
        return line(paint("✓", sgr::green),
                    "Cache cleared (" + json_field(data, "entries_removed") + " entries, " +
                        format_bytes(unsigned_field(data, "bytes_freed", 0)) + " bytes)");
    if (name == "warming_started")
        return line(paint("⚡", sgr::yellow),
                    "Warming " + json_field(data, "total_urls") + " URLs...");
    if (name == "progress") return progress_line(stamp, data);
    if (name == "url_failed")
        return "\n" +
               line(paint("✗", sgr::red), "Failed: " + string_field(data, "url", "?") + " - " +
                                              string_field(data, "error", "Unknown error"));
    if (name == "awaiting_approval")
        return "\n" + line(paint("⏸", sgr::bold_cyan), "Warming complete - awaiting approval") +
               "  " + paint("→", sgr::dim) + " " +
               paint(json_field(data, "warmed_count"), sgr::green) + " warmed, " +
               json_field(data, "failed_count") + " failed\n  " + paint("Tip:", sgr::cyan) +
               " Run 'corvane-cli launch complete' to go live\n";
    if (name == "completed")
        return "\n" + line(paint("✓", sgr::bold_green), "Launch completed!") + "  " +
               paint("→", sgr::dim) + " Duration: " + json_field(data, "duration_seconds") +
               "s, Warmed: " + paint(json_field(data, "urls_warmed"), sgr::green) +
               ", Failed: " + json_field(data, "urls_failed") + "\n";
    if (name == "aborted")
        return "\n" + line(paint("✗", sgr::bold_red),
                           "Launch aborted: " + string_field(data, "reason", "Unknown reason"));
    return line(paint("⚠", sgr::red), "Error: " + string_field(data, "message", "Unknown error"));
}

}  // namespace corvane::cli

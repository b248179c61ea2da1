// The report of `admin status`: cache statistics and the admin API's health.
#include "base/color.hpp"
#include "base/text.hpp"
#include "commands/admin/report_text.hpp"
#include "commands/admin/reports.hpp"

namespace corvane::cli::admin {

namespace {
std::string right12(std::string_view text) { return align_right(text, 12); }
}  // namespace

std::string format_admin_status(const CacheStats& s, bool healthy) {
    const std::string rule_heavy = repeat("═", 40) + "\n";
    const std::string rule_light = repeat("─", 40) + "\n";
    std::string out = "\n" + bold_line("Corvane Server Status") + rule_heavy + "\n";
    out += label_line(
        "Status:", healthy ? paint("HEALTHY", sgr::bold_green) : paint("UNHEALTHY", sgr::bold_red));
    out += "\n" + bold_line("Cache Statistics") + rule_light;
    out += label_line("Entries:", right12(std::to_string(s.entries)));
    out += label_line("Memory Used:", right12(format_bytes(s.memory_used)));
    out += label_line("Max Memory:", right12(format_bytes(s.max_memory)));
    out += label_line("Usage:", paint(fixed(s.memory_usage_percent, 1, 11) + "%", sgr::cyan));
    out += "\n";
    out += label_line("Evictions:", right12(std::to_string(s.evictions)));
    out += label_line("Evicted Bytes:", right12(format_bytes(s.evicted_bytes)));
    if (s.compressions_total != 0) {
        out += "\n" + bold_line("Compression") + rule_light;
        out += label_line("Resident:", right12(std::to_string(s.current_compressed_entries)));
        out += label_line("Ops (total):", right12(std::to_string(s.compressions_total)));
        out += label_line("Ratio:", fixed(s.compression_ratio, 2, 11) + "x");
        out += label_line("Saved:",
                          paint(right12(format_bytes(s.compression_bytes_saved)), sgr::green));
    }
    out += "\n";
    return out;
}

}  // namespace corvane::cli::admin

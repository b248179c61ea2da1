// The table of `admin ban.list`.
#include "base/color.hpp"
#include "base/text.hpp"
#include "commands/admin/report_text.hpp"
#include "commands/admin/reports.hpp"

namespace corvane::cli::admin {

std::string age_text(uint64_t s) {
    if (s < 60) return std::to_string(s) + "s";
    if (s < 3600) return std::to_string(s / 60) + "m";
    if (s < 86400) return std::to_string(s / 3600) + "h";
    return std::to_string(s / 86400) + "d";
}

std::string format_ban_table(const BanListResponse& a) {
    std::string out = table_head("Active Bans (Soft Purges)",
                                 paint(std::to_string(a.total), sgr::bold) + " total, " +
                                     paint(std::to_string(a.active), sgr::green) + " active");
    if (a.bans.empty()) return out + "  " + paint("No active bans", sgr::dim) + "\n\n";
    out += "  " + paint(align_left("TYPE", 10), sgr::dim) + " " +
           paint(align_left("PATTERN", 30), sgr::dim) + " " +
           paint(align_right("AFFECTED", 10), sgr::dim) + " " +
           paint(align_right("AGE", 12), sgr::dim) + " " +
           paint(align_right("STATUS", 8), sgr::dim) + "\n";
    out += "  " + repeat("─", 75) + "\n";
    for (const BanEntry& b : a.bans) {
        const std::string status = b.active ? paint(align_right("active", 8), sgr::green)
                                            : paint(align_right("expired", 8), sgr::red);
        out += "  " + align_left(escape_control_chars(b.ban_type), 10) + " " +
               align_left(truncate_with_ellipsis(escape_control_chars(b.pattern), 28), 30) + " " +
               align_right(std::to_string(b.affected), 10) + " " +
               align_right(age_text(b.age_secs), 12) + " " + status + "\n";
    }
    out += "\n";
    return out;
}

}  // namespace corvane::cli::admin

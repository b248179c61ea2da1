// The results of `admin cache.clear` and `admin snapshot`.
#include "base/color.hpp"
#include "base/text.hpp"
#include "commands/admin/report_text.hpp"
#include "commands/admin/reports.hpp"

namespace corvane::cli::admin {

std::string format_cache_cleared(const CacheClearResponse& a) {
    return paint("OK", sgr::bold_green) + " Cleared " + std::to_string(a.entries_removed) +
           " entries, freed " + format_bytes(a.bytes_freed) + "\n";
}

std::string format_snapshot(const SnapshotResponse& a) {
    std::string out;
    if (a.success) {
        out = paint("OK", sgr::bold_green) + " Cache snapshot created\n";
        if (a.path) out += label_line("Path:", escape_control_chars(*a.path));
        if (a.entry_count) out += label_line("Entries:", std::to_string(*a.entry_count));
        if (a.file_size) out += label_line("Size:", format_bytes(*a.file_size));
        if (a.duration_ms) out += label_line("Duration:", std::to_string(*a.duration_ms) + "ms");
        if (a.compressed.value_or(false))
            out += label_line("Compressed:", paint("Yes", sgr::green));
    } else {
        out = paint("ERROR", sgr::bold_red) + " Snapshot failed: " +
              (a.error ? escape_control_chars(*a.error) : std::string("Unknown error")) + "\n";
    }
    out += "\n";
    return out;
}

}  // namespace corvane::cli::admin

#pragma once
// The error-level tail of the proxy's log file for the support bundle: the
// last 8 MiB of the file are scanned, and the last lines that carry the
// ERROR level (a JSON `"level":"ERROR"` field, or " ERROR " in a text line)
// are kept, at most 512 KiB of them counting each line's length plus one,
// and each is written with its secrets hidden (`redact_log_line`).
//
//   auto tail = error_log_tail("/var/log/corvane/corvane.log");
//   // "# error-level tail of /var/log/... (scanned last 8388608 bytes)\n<lines>\n"
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvane::cli::bundle {

inline constexpr uint64_t kMaxLogScan = 8 * 1024 * 1024;
inline constexpr size_t kMaxErrorTail = 512 * 1024;

struct LogTail {
    std::string text;
};
struct LogTailFailure {
    std::string reason;  // "{path}: {error}"
};

std::variant<LogTail, LogTailFailure> error_log_tail(const std::string& path);

// Whether a log line is at the ERROR level.
bool is_error_line(std::string_view line);

// The last error lines of `text` (split at line feeds, a carriage return
// before a line feed dropped) whose lengths plus one add up to at most
// `budget` bytes, in file order.
std::vector<std::string_view> last_error_lines(std::string_view text, size_t budget);

}  // namespace corvane::cli::bundle

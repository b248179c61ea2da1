#include "commands/bundle/error_log_tail.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "commands/bundle/log_line_redaction.hpp"
#include "util/core_error.hpp"
#include "util/utf8.hpp"

namespace corvane::cli::bundle {
namespace {

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool is_error_line(std::string_view line) {
    return line.find("\"level\":\"ERROR\"") != std::string_view::npos ||
           line.find(" ERROR ") != std::string_view::npos;
}

std::vector<std::string_view> last_error_lines(std::string_view text, size_t budget) {
    std::vector<std::string_view> kept;
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        std::string_view line = text.substr(start, lf == std::string_view::npos ? lf : lf - start);
        if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (is_error_line(line)) kept.push_back(line);
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    size_t total = 0, first = kept.size();
    while (first > 0 && total + kept[first - 1].size() + 1 <= budget)
        total += kept[--first].size() + 1;
    kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(first));
    return kept;
}

std::variant<LogTail, LogTailFailure> error_log_tail(const std::string& path) {
    auto failure = [&](std::string error) { return LogTailFailure{path + ": " + error}; };
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return failure(io_error_text(errno));
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) return failure(io_error_text(errno));
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    const uint64_t offset = size > kMaxLogScan ? size - kMaxLogScan : 0;
    if (::lseek(file.fd, static_cast<off_t>(offset), SEEK_SET) < 0)
        return failure(io_error_text(errno));
    std::string bytes;
    bytes.resize(static_cast<size_t>(std::min(size, kMaxLogScan)));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failure(io_error_text(errno));
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    // A scan that starts inside the file may start inside a character: its
    // continuation bytes are not the file's fault.
    std::string_view text = bytes;
    for (int i = 0; i < 3 && offset > 0 && !text.empty() &&
                    (static_cast<unsigned char>(text[0]) & 0xC0) == 0x80;
         ++i)
        text.remove_prefix(1);
    if (!utf8::valid(text)) return failure("stream did not contain valid UTF-8");

    std::string out = "# error-level tail of " + path + " (scanned last " +
                      std::to_string(std::min(size, kMaxLogScan)) + " bytes)\n";
    const auto lines = last_error_lines(text, kMaxErrorTail);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += redact_log_line(lines[i]);
    }
    out += '\n';
    return LogTail{std::move(out)};
}

}  // namespace corvane::cli::bundle

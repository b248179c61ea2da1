#include "commands/launch/url_list.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "util/core_error.hpp"
#include "util/unicode_space.hpp"
#include "util/utf8.hpp"

namespace corvane::cli {

namespace {
void add_entry(std::vector<std::string>& out, std::string_view raw, bool skip_comments) {
    const std::string_view item = trim_unicode_whitespace(raw);
    if (item.empty() || (skip_comments && item.front() == '#')) return;
    out.emplace_back(item);
}

Error validation_failure(const std::string& path, Error cause) {
    return std::move(cause).context("URLs file validation failed: " + path);
}

std::string too_large_text(const std::string& path, std::string_view size, uint64_t max_bytes) {
    return "File '" + path + "' is too large: " + std::string(size) + " bytes (max: " + std::to_string(max_bytes) +
           " bytes = " + std::to_string(max_bytes / (1024 * 1024)) +
           " MB).\nConsider splitting the file or using a smaller dataset.";
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};
}  // namespace

std::vector<std::string> parse_url_lines(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (next != end && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        add_entry(out, line, true);
        start = next;
    }
    return out;
}

std::vector<std::string> parse_inline_urls(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        add_entry(out, text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start),
                  false);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

Result<std::vector<std::string>> read_url_file(const std::string& path, uint64_t max_bytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return validation_failure(path, Error(io_error_text(errno)).context("Failed to get metadata for file: " + path));
    if (static_cast<uint64_t>(st.st_size) > max_bytes)
        return validation_failure(path, Error(too_large_text(path, std::to_string(st.st_size), max_bytes)));

    const auto read_failure = [&](std::string cause) {
        return Error(std::move(cause)).context("Failed to read URLs file: " + path);
    };
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return read_failure(io_error_text(errno));
    // A pipe or device reports no size: the read stops one byte past the limit.
    std::string text;
    char buf[64 * 1024];
    while (true) {
        const uint64_t room = max_bytes + 1 - text.size();
        const ssize_t n = ::read(fd.get(), buf, static_cast<size_t>(std::min<uint64_t>(sizeof buf, room)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return read_failure(io_error_text(errno));
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        if (text.size() > max_bytes)
            return validation_failure(path, Error(too_large_text(path, "more than " + std::to_string(max_bytes),
                                                                 max_bytes)));
    }
    if (!utf8::valid(text)) return read_failure("stream did not contain valid UTF-8");
    return parse_url_lines(text);
}

}  // namespace corvane::cli

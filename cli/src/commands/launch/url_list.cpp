#include "commands/launch/url_list.hpp"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "config/engine/value.hpp"
#include "util/core_error.hpp"
#include "util/unicode_space.hpp"
#include "util/utf8.hpp"

namespace corvane::cli {

namespace {
constexpr size_t kBlockBytes = 1 << 20;

void add_entry(std::vector<std::string>& out, std::string_view raw, bool skip_comments) {
    const std::string_view item = trim_unicode_whitespace(raw);
    if (item.empty() || (skip_comments && item.front() == '#')) return;
    out.emplace_back(item);
}

// Calls `each` with the URL of every line of `text` that holds one. With
// `last_is_whole` false, a last line without its line feed is left alone and
// its offset returned (the rest of it is still to come).
template <class Each>
size_t for_each_url_line(std::string_view text, bool last_is_whole, Each&& each) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos && !last_is_whole) return start;
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (next != end && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view item = trim_unicode_whitespace(line);
        if (!item.empty() && item.front() != '#') each(item);
        start = next;
    }
    return text.size();
}

Error validation_failure(const std::string& path, Error cause) {
    return std::move(cause).context("URLs file validation failed: " + path);
}

std::string too_large_text(const std::string& path, std::string_view size, uint64_t max_bytes) {
    return "File '" + path + "' is too large: " + std::string(size) +
           " bytes (max: " + std::to_string(max_bytes) +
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

void UrlList::add(std::string_view url) {
    if (blocks_.empty() || blocks_.back().size() + url.size() > kBlockBytes) {
        blocks_.emplace_back();
        // Later blocks are whole blocks; the first grows with need, so a
        // short list costs about its own size.
        if (blocks_.size() > 1) blocks_.back().reserve(std::max(kBlockBytes, url.size()));
    }
    std::string& block = blocks_.back();
    const size_t need = block.size() + url.size();
    if (need > block.capacity())
        block.reserve(std::max(need, std::min(kBlockBytes, 2 * block.capacity())));
    block.append(url);
    lengths_.push_back(uint32_t(url.size()));
    bytes_ += url.size();
}

void UrlList::for_each(const std::function<void(std::string_view)>& each) const {
    size_t block = 0;
    size_t at = 0;
    for (uint32_t length : lengths_) {
        while (at + length > blocks_[block].size()) {
            ++block;
            at = 0;
        }
        each(std::string_view(blocks_[block]).substr(at, length));
        at += length;
    }
}

std::vector<std::string> UrlList::to_vector() const {
    std::vector<std::string> out;
    out.reserve(size());
    for_each([&](std::string_view url) { out.emplace_back(url); });
    return out;
}

std::string UrlList::take_start_body(std::optional<bool> auto_complete) {
    std::string body = "{\"urls\":[";
    body.reserve(bytes_ + 3 * lengths_.size() + 64);
    size_t block = 0;
    size_t at = 0;
    for (size_t i = 0; i < lengths_.size(); ++i) {
        while (at + lengths_[i] > blocks_[block].size()) {
            // Written: released, and its pages handed back to the system
            // every few blocks (freed heap blocks would stay resident).
            std::string().swap(blocks_[block]);
            if (++block % 8 == 0) ::malloc_trim(0);
            at = 0;
        }
        if (i) body += ',';
        body += '"';
        config::append_escaped(body, std::string_view(blocks_[block]).substr(at, lengths_[i]),
                               config::EscapeStyle::Json);
        body += '"';
        at += lengths_[i];
    }
    body += ']';
    if (auto_complete)
        body += *auto_complete ? ",\"auto_complete\":true" : ",\"auto_complete\":false";
    body += '}';
    *this = UrlList();
    return body;
}

std::vector<std::string> parse_url_lines(std::string_view text) {
    std::vector<std::string> out;
    for_each_url_line(text, true, [&](std::string_view url) { out.emplace_back(url); });
    return out;
}

std::vector<std::string> parse_inline_urls(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        add_entry(out,
                  text.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                     : comma - start),
                  false);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

Result<UrlList> read_url_file(const std::string& path, uint64_t max_bytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return validation_failure(
            path, Error(io_error_text(errno)).context("Failed to get metadata for file: " + path));
    if (static_cast<uint64_t>(st.st_size) > max_bytes)
        return validation_failure(
            path, Error(too_large_text(path, std::to_string(st.st_size), max_bytes)));

    const auto read_failure = [&](std::string cause) {
        return Error(std::move(cause)).context("Failed to read URLs file: " + path);
    };
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return read_failure(io_error_text(errno));
    // A pipe or device reports no size: the read stops one byte past the
    // limit. The text is read a piece at a time; a line cut by the end of a
    // piece waits in `pending` for the rest of it.
    UrlList urls;
    std::string pending;
    uint64_t total = 0;
    bool valid_utf8 = true;
    char buf[64 * 1024];
    const auto take_lines = [&](bool at_end) {
        const size_t used =
            for_each_url_line(pending, at_end, [&](std::string_view url) { urls.add(url); });
        pending.erase(0, used);
    };
    while (true) {
        const uint64_t room = max_bytes + 1 - total;
        const ssize_t n =
            ::read(fd.get(), buf, static_cast<size_t>(std::min<uint64_t>(sizeof buf, room)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return read_failure(io_error_text(errno));
        }
        if (n == 0) break;
        total += uint64_t(n);
        if (total > max_bytes)
            return validation_failure(
                path,
                Error(too_large_text(path, "more than " + std::to_string(max_bytes), max_bytes)));
        // Lines end at a line feed, which no UTF-8 sequence holds: each whole
        // line is checked on its own.
        const std::string_view piece(buf, size_t(n));
        const size_t piece_lf = piece.rfind('\n');
        const size_t last_lf = pending.size() + piece_lf;
        pending.append(piece);
        if (piece_lf == std::string_view::npos) continue;
        if (valid_utf8 && !utf8::valid(std::string_view(pending).substr(0, last_lf + 1)))
            valid_utf8 = false;
        if (valid_utf8)
            take_lines(false);
        else
            pending.clear();
    }
    if (!valid_utf8 || !utf8::valid(pending))
        return read_failure("stream did not contain valid UTF-8");
    take_lines(true);
    return urls;
}

}  // namespace corvane::cli

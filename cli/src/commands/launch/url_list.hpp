#pragma once
// The URL lists of `launch start` given by the operator: a URL file (one URL
// per line) and the inline comma-separated list.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/error.hpp"

namespace corvane::cli {

inline constexpr uint64_t kMaxUrlFileBytes = 104'857'600;

// A list of URLs held compactly: their texts back to back in blocks of about
// a mebibyte, and their lengths. A file of millions of URLs costs about its
// own size, and becomes the start request's body block by block, each block
// released once written.
class UrlList {
  public:
    void add(std::string_view url);
    size_t size() const { return lengths_.size(); }
    bool empty() const { return lengths_.empty(); }
    // Calls `each` with every URL, in order.
    void for_each(const std::function<void(std::string_view)>& each) const;
    std::vector<std::string> to_vector() const;
    // {"urls":[...]}, with "auto_complete" when it is given, in the compact
    // JSON form; the list is left empty.
    std::string take_start_body(std::optional<bool> auto_complete);

  private:
    std::vector<std::string> blocks_;
    std::vector<uint32_t> lengths_;
    uint64_t bytes_ = 0;
};

// Lines end at "\n" (a "\r" before it is dropped); each line is trimmed of
// Unicode white space; empty lines and lines starting with "#" are skipped.
std::vector<std::string> parse_url_lines(std::string_view text);

// The text split at commas, each piece trimmed; empty pieces skipped.
std::vector<std::string> parse_inline_urls(std::string_view text);

// Reads and parses a URL file, a piece at a time (the whole text is never
// held). The size is checked against the metadata before anything is read,
// and the read itself stops one byte past `max_bytes`, so pipes and devices
// are held to the same limit. The text must be UTF-8.
Result<UrlList> read_url_file(const std::string& path, uint64_t max_bytes = kMaxUrlFileBytes);

}  // namespace corvane::cli

#pragma once
// The URL lists of `launch start` given by the operator: a URL file (one URL
// per line) and the inline comma-separated list.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/error.hpp"

namespace corvane::cli {

inline constexpr uint64_t kMaxUrlFileBytes = 104'857'600;

// Lines end at "\n" (a "\r" before it is dropped); each line is trimmed of
// Unicode white space; empty lines and lines starting with "#" are skipped.
std::vector<std::string> parse_url_lines(std::string_view text);

// The text split at commas, each piece trimmed; empty pieces skipped.
std::vector<std::string> parse_inline_urls(std::string_view text);

// Reads and parses a URL file. The size is checked against the metadata before
// anything is read, and the read itself stops one byte past `max_bytes`, so
// pipes and devices are held to the same limit. The text must be UTF-8.
Result<std::vector<std::string>> read_url_file(const std::string& path, uint64_t max_bytes = kMaxUrlFileBytes);

}  // namespace corvane::cli

#pragma once
#include <cstddef>
#include <string_view>

namespace corvane::cli {

// How much of a byte string decodes as UTF-8.
struct Utf8Prefix {
    size_t valid = 0;         // length of the longest valid prefix
    bool incomplete = false;  // the rest is the start of a character that more bytes may complete
};

Utf8Prefix utf8_valid_prefix(std::string_view bytes);

}  // namespace corvane::cli

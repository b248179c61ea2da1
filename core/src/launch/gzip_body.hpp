#pragma once
// Decompression of gzip sitemap bodies with a cap on the decompressed size.
#include <cstddef>
#include <string>
#include <string_view>

#include "util/error.hpp"

namespace corvane::launch {

// True when `body` starts with the gzip magic bytes 0x1f 0x8b.
bool looks_like_gzip(std::string_view body);

// Decompresses every gzip member of `body`, asking the decompressor for at
// most `max_bytes` + 1 bytes. Fails with "sitemap gzip decode failed: {}" on
// corrupt or truncated data and with "decompressed sitemap exceeds {}-byte cap"
// when the text is longer than `max_bytes`.
Result<std::string> gunzip_capped(std::string_view body, size_t max_bytes);

}  // namespace corvane::launch

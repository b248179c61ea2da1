#pragma once
// Fetches one sitemap document over HTTP(S): redirects followed by hand (each
// hop checked, resolved and pinned again), the body read within its cap,
// gzip bodies decompressed within the same cap, the text checked as UTF-8.
#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <string>

#include "launch/fetch_guard.hpp"
#include "util/error.hpp"

namespace corvane::launch {

// The document text, or an error whose message says why not (one line, the
// texts listed with each step).
boost::asio::awaitable<Result<std::string>> fetch_sitemap_document(
    std::string url, FetchGuard guard, size_t max_bytes,
    AddressPolicy policy = AddressPolicy::system());

// "invalid utf-8 sequence of {n} bytes from index {i}" or "incomplete utf-8
// byte sequence from index {i}" for the first bad sequence; none when valid.
std::optional<std::string> utf8_error_text(std::string_view text);

}  // namespace corvane::launch

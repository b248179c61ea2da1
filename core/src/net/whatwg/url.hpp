#pragma once
// URLs as the WHATWG URL Standard reads and writes them: one parser for every
// URL the program takes in (admin URL, inspect, sitemap URLs and redirects,
// proxies), relative references resolved against a base.
//
//   auto url = whatwg::parse("HTTP://0x7f000001:80/a/../b?q#f");
//   if (!url) ...                       // url.error().message(): "host-missing", "port-invalid",
//   ... url->href();                        // "http://127.0.0.1/b?q#f" auto next =
//   whatwg::parse("/c", &*url);  // "http://127.0.0.1/c"
//
// A failure's message is the Standard's name of the validation error that
// ended parsing ("missing-scheme-non-relative-URL", "IPv4-out-of-range-part").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/whatwg/host.hpp"
#include "util/error.hpp"

namespace corvane::net::whatwg {

struct Url {
    std::string scheme;    // lower case, without ":"
    std::string username;  // percent-encoded
    std::string password;  // percent-encoded
    std::optional<Host> host;
    std::optional<uint16_t> port;            // absent when it equals the scheme's default
    std::vector<std::string> path;           // segments, percent-encoded
    std::optional<std::string> opaque_path;  // "mailto:a@b": the path is one opaque string
    std::optional<std::string> query;        // without "?"
    std::optional<std::string> fragment;     // without "#"

    bool is_special() const;
    bool includes_credentials() const { return !username.empty() || !password.empty(); }

    // The URL serializer.
    std::string href(bool exclude_fragment = false) const;
    // The parts as the URL API names them.
    std::string protocol() const { return scheme + ":"; }
    std::string hostname() const { return host ? host->serialize() : std::string(); }
    std::string host_and_port() const;
    std::string port_text() const { return port ? std::to_string(*port) : std::string(); }
    std::string pathname() const;
    std::string search() const;  // "" or "?" and the query (an empty query reads "")
    std::string hash() const;    // likewise with "#"
};

// The default port of a special scheme ("ftp" 21, "http" and "ws" 80,
// "https" and "wss" 443); none for "file" and every other scheme.
std::optional<uint16_t> default_port(std::string_view scheme);
bool is_special_scheme(std::string_view scheme);

// Parses `input` (UTF-8; invalid sequences read as U+FFFD), resolving it
// against `base` when it is relative.
Result<Url> parse(std::string_view input, const Url* base = nullptr);

}  // namespace corvane::net::whatwg

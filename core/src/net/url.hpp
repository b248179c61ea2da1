#pragma once
// The parts of an absolute http:// or https:// URL that a request needs.
#include <cstdint>
#include <string>
#include <string_view>

#include "util/error.hpp"

namespace corvane::net {

struct Target {
    std::string scheme;  // "http" or "https"
    std::string host;    // ASCII lower case (IDNA-mapped); an IPv6 address without brackets
    uint16_t port = 0;   // the explicit port, else the scheme's default
    bool host_is_ip = false;
    std::string path_and_query;  // origin-form request target, at least "/"
    std::string user;            // percent-decoded user information (proxy URLs)
    std::string password;

    bool is_https() const { return scheme == "https"; }
    // host:port for Host headers and CONNECT: IPv6 in brackets, the port only
    // when it is not the scheme's default (always with `with_port`).
    std::string authority(bool with_port = false) const;
    // The URL without user information or fragment.
    std::string to_string() const;
};

// Parses an absolute http or https URL by the URL Standard (net/whatwg/url.hpp).
// Failure: "invalid URL: {url}" caused by the parser's failure name.
Result<Target> parse_target(std::string_view url);

}  // namespace corvane::net

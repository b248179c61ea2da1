/*
 * Serializes a Url back to text and derives the URL API's parts from its fields. It also
 * classifies schemes by their default port.
 */
#include "net/whatwg/url.hpp"

namespace corvane::net::whatwg {

std::optional<uint16_t> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

bool is_special_scheme(std::string_view scheme) {
    // Special schemes are "file" plus every scheme that default_port knows, so a scheme added
    // there also becomes special.
    return scheme == "file" || default_port(scheme).has_value();
}

bool Url::is_special() const { return is_special_scheme(scheme); }

std::string Url::host_and_port() const {
    if (!host) return {};
    return port ? host->serialize() + ":" + std::to_string(*port) : host->serialize();
}

std::string Url::pathname() const {
    if (opaque_path) return *opaque_path;
    std::string out;
    // Each segment gets a leading "/": ["a", ""] reads "/a/", and an empty path reads "".
    for (const std::string& segment : path) out += "/" + segment;
    return out;
}

std::string Url::search() const { return query && !query->empty() ? "?" + *query : std::string(); }

std::string Url::hash() const {
    return fragment && !fragment->empty() ? "#" + *fragment : std::string();
}

std::string Url::href(bool exclude_fragment) const {
    std::string out = scheme + ":";
    if (host) {
        out += "//";
        if (includes_credentials()) {
            out += username;
            if (!password.empty()) out += ":" + password;
            out += "@";
        }
        out += host_and_port();
    } else if (!opaque_path && path.size() > 1 && path[0].empty()) {
        // Keeps "web+demo:/.//not-a-host/" from reading back with a host.
        out += "/.";
    }
    out += pathname();
    // A present but empty query or fragment still writes its delimiter, unlike search() and
    // hash().
    if (query) out += "?" + *query;
    if (!exclude_fragment && fragment) out += "#" + *fragment;
    return out;
}

}  // namespace corvane::net::whatwg

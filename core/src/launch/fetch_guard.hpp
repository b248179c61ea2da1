#pragma once
// The address guard of sitemap fetches: which hosts are guarded, resolving a
// guarded host to addresses that are all public, and checking the peer an
// answer actually came from.
#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/error.hpp"
#include "util/ip_addr.hpp"

namespace corvane::launch {

struct FetchGuard {
    // Hosts ("name" or "name:port") exempt from the guard.
    std::vector<std::string> allowed_hosts;
    // When false nothing is guarded.
    bool block_reserved = true;
};

// How addresses are judged and names looked up. Tests replace these to reach
// servers on loopback; the program always uses the defaults.
struct AddressPolicy {
    std::function<bool(const IpAddr&)> is_reserved;
    // The addresses of a name in the resolver's order; nullopt when the
    // resolver fails.
    std::function<boost::asio::awaitable<std::optional<std::vector<IpAddr>>>(std::string name)>
        lookup;

    static AddressPolicy system();
};

// True when an entry equals `host`, or `host`:`port` when a port is given
// (ASCII letters compared without case).
bool host_is_allowed(const std::vector<std::string>& allowed_hosts, std::string_view host,
                     std::optional<uint16_t> port);

// The addresses of `host` (as the URL writes it, an IPv6 literal in brackets)
// when every one of them is public. An address literal is judged without a
// lookup. Fails with "{host} resolves to a private/reserved address" or
// "{host} could not be resolved".
boost::asio::awaitable<Result<std::vector<IpAddr>>> resolve_public_addresses(
    std::string host, const AddressPolicy& policy);

// The judgement of a lookup's answer (nullopt: the resolver failed).
Result<std::vector<IpAddr>> screen_addresses(std::string_view host,
                                             std::optional<std::vector<IpAddr>> found,
                                             const AddressPolicy& policy);

// Passes unless `peer` (an address, optionally with a port: "a.b.c.d:p",
// "[v6]:p") is reserved; an empty peer passes. Fails with
// "{host} connected to a private/reserved peer {peer}".
Result<void> check_peer(std::string_view host, std::string_view peer, const AddressPolicy& policy);

// Whether `error` is the guard refusing a private or reserved address (one
// of the two failures above that name it), not a failure of the fetch itself.
bool is_guard_refusal(const Error& error);

}  // namespace corvane::launch

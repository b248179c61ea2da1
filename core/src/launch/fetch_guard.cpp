#include "launch/fetch_guard.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "launch/reserved_address.hpp"
#include "launch/sitemap_url.hpp"
#include "util/ascii_case.hpp"

namespace corvane::launch {

namespace asio = boost::asio;

namespace {
// A blocking lookup that the resolver runs on its own background thread, so
// the fetching task only waits for it.
asio::awaitable<std::optional<std::vector<IpAddr>>> system_lookup(std::string name) {
    asio::ip::tcp::resolver resolver(co_await asio::this_coro::executor);
    auto [ec, results] =
        co_await resolver.async_resolve(name, "", asio::as_tuple(asio::use_awaitable));
    if (ec) co_return std::nullopt;
    std::vector<IpAddr> out;
    for (const auto& entry : results) {
        const auto addr = entry.endpoint().address();
        IpAddr ip;
        if (addr.is_v4()) {
            const auto bytes = addr.to_v4().to_bytes();
            ip = IpAddr::v4_from(bytes[0], bytes[1], bytes[2], bytes[3]);
        } else {
            ip.v6 = true;
            const auto bytes = addr.to_v6().to_bytes();
            std::copy(bytes.begin(), bytes.end(), ip.octets.begin());
        }
        out.push_back(ip);
    }
    co_return out;
}

constexpr std::string_view kReserved = "private/reserved";

Error reserved_failure(std::string_view host) {
    return Error(std::string(host) + " resolves to a " + std::string(kReserved) + " address");
}

// The address part of a peer text: "a.b.c.d", "a.b.c.d:p", "v6", "[v6]:p".
std::optional<IpAddr> peer_ip(std::string_view peer) {
    auto address = HostPort::parse(peer);
    if (!address) return std::nullopt;
    return address->ip;
}
}  // namespace

AddressPolicy AddressPolicy::system() {
    return AddressPolicy{&is_reserved_address, &system_lookup};
}

bool host_is_allowed(const std::vector<std::string>& allowed_hosts, std::string_view host,
                     std::optional<uint16_t> port) {
    const std::string with_port =
        port ? std::string(host) + ":" + std::to_string(*port) : std::string();
    for (const auto& entry : allowed_hosts) {
        if (ascii::equal_ignoring_case(entry, host)) return true;
        if (port && ascii::equal_ignoring_case(entry, with_port)) return true;
    }
    return false;
}

Result<std::vector<IpAddr>> screen_addresses(std::string_view host,
                                             std::optional<std::vector<IpAddr>> found,
                                             const AddressPolicy& policy) {
    if (!found) return fail(std::string(host) + " could not be resolved");
    for (const auto& ip : *found)
        if (policy.is_reserved(ip)) return reserved_failure(host);
    if (found->empty()) return fail(std::string(host) + " could not be resolved");
    return std::move(*found);
}

asio::awaitable<Result<std::vector<IpAddr>>> resolve_public_addresses(std::string host,
                                                                      const AddressPolicy& policy) {
    const std::string_view bare = unbracketed_host(host);
    if (auto literal = IpAddr::parse(bare)) {
        if (policy.is_reserved(*literal)) co_return reserved_failure(host);
        co_return std::vector<IpAddr>{*literal};
    }
    auto found = co_await policy.lookup(std::string(bare));
    co_return screen_addresses(host, std::move(found), policy);
}

Result<void> check_peer(std::string_view host, std::string_view peer, const AddressPolicy& policy) {
    if (peer.empty()) return {};
    const auto ip = peer_ip(peer);
    if (ip && !policy.is_reserved(*ip)) return {};
    // An address the client reports but that cannot be read is not trusted.
    return fail(std::string(host) + " connected to a " + std::string(kReserved) + " peer " +
                std::string(peer));
}

bool is_guard_refusal(const Error& error) {
    for (const std::string& message : error.chain())
        if (message.find(kReserved) != std::string::npos) return true;
    return false;
}

}  // namespace corvane::launch

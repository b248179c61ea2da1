#pragma once
// `[[directors]]` (and a site's `[[sites.directors]]`): named groups of
// backends with the strategy by which the proxy spreads requests over them.
// A director names its members by backend `name`; nothing here compares names.
//
//   for (const DirectorConfig& d : config.directors)
//       if (const auto* hash = std::get_if<HashStrategy>(&d.strategy))
//           if (const auto* header = std::get_if<HashOnHeader>(&hash->key))
//               use(header->value);                       // the header name
//
// A list field of `std::vector<DirectorConfig>` reads and writes the whole
// list (`directors = []` when empty, `[[directors]]` elements otherwise).
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/engine/newtype.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

// What a hash strategy hashes: the client address, a request header or a
// cookie (by name), or the URL.
struct HashOnClientIp {
    friend bool operator==(const HashOnClientIp&, const HashOnClientIp&) = default;
};
struct HashOnHeader : Newtype<std::string> {};
struct HashOnCookie : Newtype<std::string> {};
struct HashOnUrl {
    friend bool operator==(const HashOnUrl&, const HashOnUrl&) = default;
};
using HashKey = std::variant<HashOnClientIp, HashOnHeader, HashOnCookie, HashOnUrl>;

struct RoundRobinStrategy {
    friend bool operator==(const RoundRobinStrategy&, const RoundRobinStrategy&) = default;
};
struct RandomStrategy {
    friend bool operator==(const RandomStrategy&, const RandomStrategy&) = default;
};
struct HashStrategy {
    HashKey key;

    friend bool operator==(const HashStrategy&, const HashStrategy&) = default;
    static const Record<HashStrategy>& record();
};
struct FallbackStrategy {
    friend bool operator==(const FallbackStrategy&, const FallbackStrategy&) = default;
};
using DirectorStrategy =
    std::variant<RoundRobinStrategy, RandomStrategy, HashStrategy, FallbackStrategy>;

// The configuration names of the variants ("round_robin", "hash"; "client_ip",
// "header", ...), as read and written.
std::string_view variant_name(const DirectorStrategy& strategy);
std::string_view variant_name(const HashKey& key);

struct DirectorConfig {
    std::string name;
    std::vector<std::string> backends;  // backend names, as written
    DirectorStrategy strategy;          // round_robin when not given

    static const Record<DirectorConfig>& record();
};

}  // namespace corvane::config

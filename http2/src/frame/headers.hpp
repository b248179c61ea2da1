#pragma once
// HEADERS and PUSH_PROMISE records, with their decoded header block, and the
// stream dependency of PRIORITY and prioritised HEADERS.
#include <cstdint>
#include <optional>
#include <string_view>

#include "bytes/bytes.hpp"
#include "frame/debug_fmt.hpp"
#include "frame/head.hpp"
#include "frame/stream_id.hpp"
#include "http/header_map.hpp"
#include "http/method.hpp"

namespace corvane::h2 {

// The priority fields (5 bytes on the wire).
struct StreamDependency {
    StreamId dependency_id;
    uint8_t weight = 0;  // the octet as received (RFC weight minus one)
    bool is_exclusive = false;

    // Reads the 5 bytes at `p`.
    static StreamDependency parse(const uint8_t* p);
    friend bool operator==(const StreamDependency&, const StreamDependency&) = default;
};
void debug_fmt(DebugOut& out, const StreamDependency& dep);

// The pseudo-header fields of a block.
struct Pseudo {
    std::optional<Method> method;
    std::optional<Bytes> scheme;
    std::optional<Bytes> authority;
    std::optional<Bytes> path;
    std::optional<Bytes> protocol;  // extended CONNECT (RFC 8441)
    std::optional<uint16_t> status;

    // A request's pseudo-headers. CONNECT without `protocol` keeps no scheme
    // and no path; otherwise the path is `path_and_query`, or "*" for OPTIONS
    // and "/" for any other method when it is empty.
    static Pseudo request(Method method, std::optional<std::string_view> scheme,
                          std::optional<std::string_view> authority,
                          std::string_view path_and_query,
                          std::optional<std::string_view> protocol = std::nullopt);
    static Pseudo response(uint16_t status);
    void set_scheme(std::string_view scheme) { this->scheme = Bytes::copy_from(scheme); }
    bool empty() const { return !method && !scheme && !authority && !path && !protocol && !status; }
};

// The decoded header block of a HEADERS or PUSH_PROMISE frame.
struct HeaderBlock {
    HeaderMap fields;  // regular fields in arrival order
    Pseudo pseudo;
    size_t field_size = 0;      // sum of the sizes of the stored regular fields
    bool is_over_size = false;  // over the header-list limit, or refused by the map; never cleared
};

struct Headers {
    StreamId stream_id;
    std::optional<StreamDependency> stream_dep;
    HeaderBlock header_block;
    uint8_t flags = flags::END_HEADERS;

    // A frame to send: END_HEADERS, no dependency, field_size summed over the map.
    static Headers make(StreamId id, Pseudo pseudo, HeaderMap fields);
    // Trailers: no pseudo-headers, END_STREAM | END_HEADERS.
    static Headers trailers(StreamId id, HeaderMap fields);

    bool is_end_headers() const { return (flags & flags::END_HEADERS) != 0; }
    void set_end_headers() { flags |= flags::END_HEADERS; }
    bool is_end_stream() const { return (flags & flags::END_STREAM) != 0; }
    void set_end_stream() { flags |= flags::END_STREAM; }
    // A status from 100 to 199.
    bool is_informational() const;
};
void debug_fmt(DebugOut& out, const Headers& frame);

struct PushPromise {
    StreamId stream_id;
    StreamId promised_id;
    HeaderBlock header_block;
    uint8_t flags = flags::END_HEADERS;

    bool is_end_headers() const { return (flags & flags::END_HEADERS) != 0; }
    void set_end_headers() { flags |= flags::END_HEADERS; }
};
void debug_fmt(DebugOut& out, const PushPromise& frame);

// The size of a regular field: name + value + 32.
constexpr size_t field_entry_size(size_t name_len, size_t value_len) {
    return name_len + value_len + 32;
}

}  // namespace corvane::h2

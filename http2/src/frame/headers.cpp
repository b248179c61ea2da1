#include "frame/headers.hpp"

namespace corvane::h2 {

StreamDependency StreamDependency::parse(const uint8_t* p) {
    return StreamDependency{StreamId::from_wire(p), p[4], (p[0] & 0x80) != 0};
}

void debug_fmt(DebugOut& out, const StreamDependency& dep) {
    DebugStruct(out, "StreamDependency")
        .field("dependency_id", dep.dependency_id)
        .field("weight", dep.weight)
        .field("is_exclusive", dep.is_exclusive);
}

Pseudo Pseudo::request(Method method, std::optional<std::string_view> scheme,
                       std::optional<std::string_view> authority, std::string_view path_and_query,
                       std::optional<std::string_view> protocol) {
    Pseudo p;
    bool bare_connect = method.is_connect() && !protocol;
    if (!bare_connect) {
        if (!path_and_query.empty()) {
            p.path = Bytes::copy_from(path_and_query);
        } else {
            p.path = Bytes::from_static(method == Method::options() ? "*" : "/");
        }
        if (scheme) p.set_scheme(*scheme);
    }
    if (protocol) p.protocol = Bytes::copy_from(*protocol);
    if (authority) p.authority = Bytes::copy_from(*authority);
    p.method = std::move(method);
    return p;
}

Pseudo Pseudo::response(uint16_t status) {
    Pseudo p;
    p.status = status;
    return p;
}

Headers Headers::make(StreamId id, Pseudo pseudo, HeaderMap fields) {
    Headers h;
    h.stream_id = id;
    h.header_block.pseudo = std::move(pseudo);
    size_t size = 0;
    fields.for_each_in_arrival_order([&](std::string_view name, const HeaderValue& v) {
        size += field_entry_size(name.size(), v.bytes.size());
    });
    h.header_block.fields = std::move(fields);
    h.header_block.field_size = size;
    h.flags = flags::END_HEADERS;
    return h;
}

Headers Headers::trailers(StreamId id, HeaderMap fields) {
    Headers h = make(id, Pseudo{}, std::move(fields));
    h.flags = flags::END_STREAM | flags::END_HEADERS;
    return h;
}

bool Headers::is_informational() const {
    const auto& status = header_block.pseudo.status;
    return status && *status >= 100 && *status <= 199;
}

void debug_fmt(DebugOut& out, const Headers& frame) {
    DebugStruct s(out, "Headers");
    s.field("stream_id", frame.stream_id).field("flags", HeadersFlags{frame.flags});
    if (const auto& protocol = frame.header_block.pseudo.protocol)
        s.field("protocol", ByteString{protocol->span()});
    if (frame.stream_dep) s.field("stream_dep", *frame.stream_dep);
}

void debug_fmt(DebugOut& out, const PushPromise& frame) {
    DebugStruct(out, "PushPromise")
        .field("stream_id", frame.stream_id)
        .field("promised_id", frame.promised_id)
        .field("flags", PushPromiseFlags{frame.flags});
}

}  // namespace corvane::h2

// The server role's request head checks: which heads pass, in which order the
// checks refuse, and the URI assembled from what passes.
#include "proto/server/request_checks.hpp"

#include <gtest/gtest.h>

namespace corvane::h2 {
namespace {

struct Case {
    const char* name;
    std::optional<std::string> method, scheme, authority, path, protocol;
    std::optional<uint16_t> status;
    std::optional<std::string> uri;  // nullopt: refused
};

Pseudo pseudo_of(const Case& c) {
    Pseudo p;
    if (c.method) p.method = Method::from_text(*c.method);
    auto bytes = [](const std::optional<std::string>& s) {
        return s ? std::optional<Bytes>(Bytes::copy_from(std::string_view(*s))) : std::nullopt;
    };
    p.scheme = bytes(c.scheme);
    p.authority = bytes(c.authority);
    p.path = bytes(c.path);
    p.protocol = bytes(c.protocol);
    p.status = c.status;
    return p;
}

TEST(ServerRequest, ChecksInOrderAndTheAssembledUri) {
    using S = std::optional<std::string>;
    const S none;
    const Case cases[] = {
        {"plain GET", "GET", "https", "a.test", "/x?q", none, {}, "https://a.test/x?q"},
        {"CONNECT with authority only",
         "CONNECT",
         none,
         "a.test:443",
         none,
         none,
         {},
         "a.test:443"},
        {"CONNECT with :scheme", "CONNECT", "https", "a.test:443", "/x", none, {}, none},
        {"CONNECT with :path", "CONNECT", none, "a.test:443", "/x", none, {}, none},
        {"extended CONNECT without path",
         "CONNECT",
         "https",
         "a.test",
         none,
         "websocket",
         {},
         none},
        {"extended CONNECT",
         "CONNECT",
         "https",
         "a.test",
         "/chat",
         "websocket",
         {},
         "https://a.test/chat"},
        {"scheme dropped without authority", "GET", "http", none, "/x", none, {}, "/x"},
        {"empty path", "GET", "http", "a.test", "", none, {}, none},
        {"no path reaches assembly", "GET", "http", "a.test", none, none, {}, none},
        {"no method", none, "http", "a.test", "/", none, {}, none},
        {":protocol on GET", "GET", "http", "a.test", "/", "websocket", {}, none},
        {":status on a request", "GET", "http", "a.test", "/", none, 200, none},
        {"missing scheme", "GET", none, "a.test", "/", none, {}, none},
        {"malformed authority", "GET", "http", "a b", "/", none, {}, none},
        {"userinfo in authority", "GET", "http", "u@a.test", "/", none, {}, none},
        {"malformed scheme", "GET", "1http", "a.test", "/", none, {}, none},
        {"malformed path", "GET", "http", "a.test", "x y", none, {}, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderMap fields;
        fields.append("accept", "*/*");
        auto r = build_server_request(pseudo_of(c), fields, StreamId(3));
        if (!c.uri) {
            ASSERT_TRUE(std::holds_alternative<ProtoError>(r));
            EXPECT_EQ(std::get<ProtoError>(r),
                      ProtoError::reset(StreamId(3), Reason::PROTOCOL_ERROR, Initiator::Library));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<ServerRequest>(r));
        const auto& req = std::get<ServerRequest>(r);
        EXPECT_EQ(req.uri, *c.uri);
        EXPECT_EQ(req.headers, fields);
        EXPECT_EQ(req.protocol, c.protocol);
    }
}

}  // namespace
}  // namespace corvane::h2

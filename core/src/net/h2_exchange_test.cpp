// The request head as the HTTP/2 engine takes it, and the client's errors
// for the engine's.
#include "net/h2_exchange.hpp"

#include <gtest/gtest.h>

namespace corvane::net {
namespace {

namespace http = boost::beast::http;

TEST(H2Request, NamesLowerCasedHopByHopDroppedAndTargetFromTheUrl) {
    auto target = parse_target("https://Example.test:8443/a/b?c=1");
    ASSERT_TRUE(target);
    http::request_header<> wire;
    wire.method(http::verb::post);
    // This target is never used: the path and query come from the parsed URL.
    wire.target("/ignored");
    for (auto [name, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Host", "example.test:8443"},
             {"Connection", "keep-alive"},
             {"Keep-Alive", "5"},
             {"Proxy-Connection", "x"},
             {"Transfer-Encoding", "chunked"},
             {"Upgrade", "h2c"},
             {"TE", "gzip"},
             {"Content-Type", "application/json"},
             {"Authorization", "Bearer t"},
             {"X-Multi", "1"},
             {"x-multi", "2"}})
        wire.insert(name, value);
    h2::Request req = h2_request(wire, *target);
    EXPECT_EQ(req.method.as_str(), "POST");
    EXPECT_EQ(req.scheme, "https");
    // The host is lower-cased here, and the port is kept.
    EXPECT_EQ(req.authority, "example.test:8443");
    EXPECT_EQ(req.path_and_query, "/a/b?c=1");
    std::vector<std::string> seen;
    req.headers.for_each_in_arrival_order([&](std::string_view n, const h2::HeaderValue& v) {
        seen.push_back(std::string(n) + ": " + std::string(v.view()) +
                       (v.sensitive ? " (sensitive)" : ""));
    });
    // Host, the five hop-by-hop fields and "TE: gzip" are all dropped. Authorization is marked
    // sensitive. Both X-Multi fields stay in arrival order under one lower-cased name.
    EXPECT_EQ(seen, (std::vector<std::string>{"content-type: application/json",
                                              "authorization: Bearer t (sensitive)", "x-multi: 1",
                                              "x-multi: 2"}));

    // Kept, because the value is compared lower-cased against "trailers".
    wire.set("TE", "Trailers");
    EXPECT_NE(h2_request(wire, *target).headers.get("te"), nullptr);
}

TEST(H2Request, EngineErrorsBecomeTransportErrorsOrCauses) {
    // An Io error becomes a chain of one link that holds only the transport's text.
    Error io = h2_client_error(h2::Error::from(h2::io_error(h2::IoErrorKind::UnexpectedEof)));
    EXPECT_EQ(io.chain(), std::vector<std::string>{"unexpected end of file"});
    // A protocol GOAWAY becomes "http2 error", caused by the engine's display text, which includes
    // the debug data.
    Error calm = h2_client_error(h2::Error::from(
        h2::ProtoError::go_away(h2::Bytes::from_static("too_many_data_frames"),
                                h2::Reason::ENHANCE_YOUR_CALM, h2::Initiator::Library)));
    EXPECT_EQ(calm.chain(),
              (std::vector<std::string>{"http2 error",
                                        "connection error detected: detected excessive load "
                                        "generating behavior (b\"too_many_data_frames\")"}));
}

}  // namespace
}  // namespace corvane::net

// The core over the real codec: bytes out, decoded again by a peer's reader.
#include "proto/connection/codec_writer.hpp"

#include <gtest/gtest.h>

#include "proto/testing/peer.hpp"

namespace corvane::h2::testing {
namespace {

struct BytesTransport : Transport {
    Wire out;
    size_t max_per_write = SIZE_MAX;
    bool is_write_vectored() const override { return false; }
    IoPoll write(ByteSlice b) override {
        const size_t n = std::min(max_per_write, b.size());
        out.insert(out.end(), b.begin(), b.begin() + n);
        return IoPoll::ready(n);
    }
    IoPoll write_vectored(std::span<const ByteSlice> s) override { return write(s[0]); }
    IoPoll flush() override { return IoPoll::ready(); }
    IoPoll shutdown() override { return IoPoll::ready(); }
};

// Decodes what the client wrote, as the server would (after the preface).
Lines decode(const Wire& bytes) {
    FramedRead peer;
    peer.feed(bytes);
    Lines out;
    for (;;) {
        auto r = peer.next();
        if (auto* f = std::get_if<Frame>(&r)) {
            out.push_back(describe(*f));
        } else {
            break;
        }
    }
    return out;
}

TEST(CodecWriter, RequestBodySplitOnTheWire) {
    BytesTransport t;
    t.max_per_write = 1000;  // partial writes
    MemoryTransport preface;
    auto r = client_handshake(preface, std::make_unique<CodecWriter>(t),
                              HandshakeConfig::client_defaults());
    auto& hs = std::get<ClientHandshake>(r);
    CountingWaiter conn_w;
    hs.connection->feed(settings({}));
    hs.connection->feed(settings_ack());
    auto rs = hs.send_request.send_request(get_request("POST"), false);
    auto& req = std::get<RequestStreams>(rs);
    req.body.reserve_capacity(40000);
    ASSERT_FALSE(req.body.send_data(Bytes(std::vector<uint8_t>(40000, 'b')), true));
    for (int i = 0; i < 5; ++i) hs.connection->poll(&conn_w);
    EXPECT_EQ(decode(t.out), (Lines{"SETTINGS EnablePush=0 InitialWindowSize=2097152 "
                                    "MaxFrameSize=16384 MaxHeaderListSize=16384",
                                    "SETTINGS ack", "WINDOW_UPDATE 0 5177345", "HEADERS 1",
                                    "DATA 1 16384", "DATA 1 16384", "DATA 1 7232 es"}));
}

}  // namespace
}  // namespace corvane::h2::testing
